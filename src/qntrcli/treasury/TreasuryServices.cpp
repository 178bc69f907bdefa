/*
 * Connects the treasury frames and dialogs to the registries other modules use, so those modules
 * can open them without including their headers. One object serves both frame interfaces, and each
 * viewer dialog is registered under a text name with a callback that runs it for a given id. Both
 * functions have to run before anything asks for these services or viewers.
 */
#include "qntrcli/treasury/TreasuryServices.h"

#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/files/ProcessServices.h"
#include "qntrcli/treasury/uValEstEvol.h"
#include "qntrcli/treasury/ValoresFrameHandle.h"
#include "qntrcli/treasury/uFrameBzoCta.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uValChqView.h"
#include "qntrcli/treasury/uValDepBancView.h"
#include "qntrcli/treasury/uValGenView.h"
#include "qntrcli/treasury/uValRetView.h"
#include "qntrcli/treasury/uValTrfView.h"
#include "qntrcli/treasury/uValTrjView.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"

namespace TreasuryServicesUnit {

class TreasuryServices : public IBzoCtaServices, public IValoresFrameServices
{
public:
    TfrmCustomBzoCta* CreateBzoCtaFrame(QWidget* Parent) override { return new TfrmBzoCta(Parent); }
    TfrmCustomCuenta* CreateCuentaFrame(QWidget* Parent) override { return new TfrmCuenta(Parent); }
    IValoresFrame* CreateValoresFrame(QWidget* Parent) override { return NewValoresFrameHandle(Parent); }
};

template <class Viewer>
void registerViewer(const char* Name)
{
    // The lambda captures nothing, since the dialog class comes from the template argument, so the
    // callback stays valid after this call returns.
    RegisterValorView(QString::fromLatin1(Name), [](int ValID) { Execute<Viewer>({ValID}); });
}

} // namespace TreasuryServicesUnit

void RegisterTreasuryServices()
{
    using namespace TreasuryServicesUnit;
    // Static because the setters below receive its address; an ordinary local would be gone when
    // this function returns.
    static TreasuryServices services;
    SetBzoCtaServices(&services);
    SetValoresFrameServices(&services);
    ProcessServices().ViewValEstEvol = [](int ValEstEvolID) { Execute<TdlgValEstEvol>({ValEstEvolID}); };
}

void RegisterValorViews()
{
    using namespace TreasuryServicesUnit;
    // The names are plain strings the compiler does not check against the class beside them, so
    // renaming a dialog means changing both.
    registerViewer<TdlgValChqView>("TdlgValChqView");
    registerViewer<TdlgValTrjView>("TdlgValTrjView");
    registerViewer<TdlgValDepBancView>("TdlgValDepBancView");
    registerViewer<TdlgValTrfView>("TdlgValTrfView");
    registerViewer<TdlgValRetView>("TdlgValRetView");
    registerViewer<TdlgValGenView>("TdlgValGenView");
}
