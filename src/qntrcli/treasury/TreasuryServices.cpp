#include "qntrcli/treasury/TreasuryServices.h"

#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/treasury/ValoresFrameHandle.h"
#include "qntrcli/treasury/uFrameBzoCta.h"
#include "qntrcli/treasury/uFrameCuenta.h"

namespace TreasuryServicesUnit {

class TreasuryServices : public IBzoCtaServices, public IValoresFrameServices
{
public:
    TfrmCustomBzoCta* CreateBzoCtaFrame(QWidget* Parent) override { return new TfrmBzoCta(Parent); }
    TfrmCustomCuenta* CreateCuentaFrame(QWidget* Parent) override { return new TfrmCuenta(Parent); }
    IValoresFrame* CreateValoresFrame(QWidget* Parent) override { return NewValoresFrameHandle(Parent); }
};

} // namespace TreasuryServicesUnit

void RegisterTreasuryServices()
{
    static TreasuryServicesUnit::TreasuryServices services;
    SetBzoCtaServices(&services);
    SetValoresFrameServices(&services);
}
