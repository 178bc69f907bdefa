/*
 * Connects the vouchers library to the rest of the program at start-up. Window classes are
 * registered so that they can be opened by name, the voucher viewers register themselves through
 * their own functions, and callbacks are stored in the service objects of other modules, which can
 * then open vouchers, logs and filters without including these headers. Nothing is shown here: the
 * lambdas create their dialogs when called. The definition frame is wrapped in a small adapter so
 * that the accounting side sees just an interface.
 */
#include "qntrcli/vouchers/VouchersMenuActions.h"

#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/core/uCbteFiltroService.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/files/ProcessServices.h"
#include "qntrcli/files/uPrcLog.h"
#include "qntrcli/vouchers/uBzoPropDefEdit.h"
#include "qntrcli/vouchers/uCbtesAnulacion.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uFrameCbteDef.h"
#include "qntrcli/vouchers/uCliCbtes.h"
#include "qntrcli/vouchers/uCliCbtesCAE.h"
#include "qntrcli/fiscal/uCliCbteCAESendPDF.h"
#include "qntrcli/vouchers/uCbteFiltro.h"
#include "qntrcli/vouchers/uCbtesLib.h"
#include "qntrcli/vouchers/uCliCuentaCte.h"
#include "qntrcli/vouchers/uCliCtaCte.h"
#include "qntrcli/vouchers/uCliPresups.h"
#include "qntrcli/vouchers/uCbteCtrlFecs.h"
#include "qntrcli/vouchers/uCbteDefConfigs.h"
#include "qntrcli/vouchers/uCbteDefs.h"
#include "qntrcli/vouchers/uTalonarios.h"
#include "vcl/ModalResult.h"
#include "qntrcli/vouchers/uCustomCbteView.h"
#include "qntrcli/vouchers/uCliCbteViews.h"
#include "qntrcli/vouchers/uCliCreditViews.h"
#include "qntrcli/vouchers/uEmpCbteViews.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uCliCbteLiqView.h"
#include "qntrcli/vouchers/uProvCbteViews.h"
#include "qntrcli/vouchers/uBcoCbteViews.h"
#include "qntrcli/vouchers/uEmpCbteLiqViews.h"

namespace VouchersMenuActionsUnit {

// The definition frame lent to the accounting windows.
class CbteDefsForCbl : public ICblCbteDefs
{
public:
    // The frame is created under Parent and this class never deletes it, so the adapter must not
    // be used once that parent has destroyed it. OnlyPrcDefs is set here, ahead of any OpenByPrc.
    explicit CbteDefsForCbl(QWidget* Parent) : m_frame(new TfrmCbteDef(Parent)) { m_frame->OnlyPrcDefs = true; }
    QWidget* Widget() override { return m_frame; }
    void OpenByPrc(int PrcID) override
    {
        // The tree is expanded after opening, when the definitions of PrcID have been loaded.
        m_frame->OpenByPrc(PrcID);
        m_frame->ExpandAll(true);
    }
    Variant SelectedIds() override { return m_frame->GetSelectedIds(); }
    void SelectAll(bool Mark) override { m_frame->SelectAll(Mark); }
    void ExpandAll(bool Expand) override { m_frame->ExpandAll(Expand); }
    void SetReadOnly(bool ReadOnly) override { m_frame->SetReadOnly(ReadOnly); }
    void Close() override { m_frame->CloseData(); }

private:
    TfrmCbteDef* m_frame;
};

} // namespace VouchersMenuActionsUnit

void RegisterVouchersMenuActions()
{
    RegisterWindowClass<TwndCliCbtes>();
    RegisterWindowClass<TwndCliCbtesUsr>();
    RegisterWindowClass<TwndCliCbtesCaptacion>();
    RegisterWindowClass<TwndCliCbtesCAE>();
    // The mail dialog takes a list of vouchers, so the single id is wrapped in an array of one.
    CbteViewServices().SendMailCbte = [](int CbteID) { ShowCliCbteCAESendPDF(Variant::arrayOf({CbteID})); };
    CbteViewServices().ViewPrcLog = [](int PrcLogID) { TdlgPrcLog::ViewPrcLog(PrcLogID); };
    // The call inside the lambda reaches the free function ShowCbte, not the service member of the
    // same name being assigned, so it does not call itself.
    ProcessServices().ShowCbte = [](int CbteID, int BzoID, int CbteTipoID, int CbteDefID) {
        ShowCbte(CbteID, BzoID, CbteTipoID, CbteDefID);
    };
    ProcessServices().ViewBzoPropDef = [] { ExecuteView<TdlgBzoPropDefEdit>(); };
    // True only when the dialog closes with mrOk. Conditions is passed by reference for the dialog
    // to fill, so a caller should use it only after a true result.
    SetCbteFiltroRunner([](const VariantArray& Params, Variant& Conditions) {
        return CreateUnownedForm<TdlgCbteFiltro>()->ShowWithParams(Params, Conditions) == mrOk;
    });
    RegisterWindowClass<TwndTalonarios>();
    RegisterWindowClass<TwndCbteDefs>();
    RegisterWindowClass<TwndCbteDefConfigs>();
    RegisterWindowClass<TwndCbteCtrlFec>();
    RegisterWindowClass<TwndCbtesAnulacion>();
    RegisterCliCbteViews();
    RegisterCliCreditViews();
    RegisterEmpCbteViews();
    RegisterCliCbteLiqView();
    RegisterProvCbteViews();
    RegisterBcoCbteViews();
    RegisterEmpCbteLiqViews();
    RegisterCustomCbteViews();
    // The accounting windows open a voucher's viewer through this.
    SetCblCbteLinks({ShowCbteFromDataSet, [](int CbteID, const QString& Pregunta, TFBClientDataSet& List) {
                         // The link has three arguments and AnularCbte is given a fourth here, so
                         // each annulment started from accounting runs with that flag set to true.
                         return AnularCbte(CbteID, Pregunta, List, true);
                     },
                     [](QWidget* Parent) -> std::unique_ptr<ICblCbteDefs> {
                         // The caller owns the adapter, while the frame inside it stays with
                         // Parent; dropping the adapter leaves the widget in place.
                         return std::make_unique<VouchersMenuActionsUnit::CbteDefsForCbl>(Parent);
                     }});
    RegisterWindowClass<TwndCbtesLib>();
    RegisterWindowClass<TdlgCliCuentaCte>();
    RegisterCliCuentaCte();
    RegisterWindowClass<TwndCliCtaCte>();
    RegisterWindowClass<TdlgCliPresups>();
}
