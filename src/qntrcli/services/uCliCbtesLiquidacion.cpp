/*
 * Lists customer liquidations and starts the work that can be done on the current row. The base
 * window owns the list; BeforeQuery narrows it, and addActions ties the commands to their handlers
 * and to the row states that enable them. The handlers check for a row again, since they are
 * public and can be called without going through an action's enabled state. Debit commands first
 * ask the server for the scheduled date and then open TdlgCliCbtesLiqDebAut, while inserting and
 * editing refresh the list when their dialog succeeds.
 */
#include "qntrcli/services/uCliCbtesLiquidacion.h"

#include "common/FormatStrings.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/files/uOutputFiles.h"
#include "qntrcli/services/uCliCbteLiqEdit.h"
#include "qntrcli/services/uCliCbteLiqEditBase.h"
#include "qntrcli/services/uCliCbteLiquidacion.h"
#include "qntrcli/services/uCliCbtesLiqDebAut.h"
#include "qntrcli/services/uCliPagoService.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QScopeGuard>

namespace CliCbtesLiquidacionUnit {

// Used both to issue a new liquidation and to pick the reports offered in the navigation bar.
constexpr int LiquidationProcess = 53;
constexpr int LiquidationDefinition = 48;
// Sent as the list's BZO_ID parameter.
constexpr int Members = 1;

// The grid's columns in their order, then the fields the window only reads.
const TwndCustomCbtesLiquidacion::ListField Fields[] = {
    {"CBTE_ID", ftInteger, 0, "CID", true},
    {"BZO_ID", ftSmallint, 0, "BzoID", false},
    {"FEC_EMISION", ftDate, 0, "Emisión", true},
    {"FEC_IMPUT", ftDate, 0, "Período", true},
    {"FEC_VENC", ftDate, 0, "Vencimiento", true},
    {"COD_CBTE", ftString, 5, "Cód.", false},
    {"CBTE_DSCR", ftString, 50, "Comprobante", true},
    {"CBTE_CLASIF", ftString, 50, "Clasificación", false},
    {"CBTE_EST_ID", ftSmallint, 0, "EstID", false},
    {"CBTE_ESTADO", ftString, 30, "Estado", true},
    {"CBTE_PTOVTA", ftSmallint, 0, "Pto. Vta.", true},
    {"CBTE_NRO", ftInteger, 0, "Número", true},
    {"CBTE_LETRA", ftString, 1, "Letra", true},
    {"IMPORTE", ftBCD, 0, "Importe", true},
    {"SALDO", ftBCD, 0, "Saldo", true},
    {"COD_CLI", ftString, 15, "Cód. Cli.", true},
    {"RZ_SOC", ftString, 170, "Razón Social", true},
    {"NOM_FANTASIA", ftString, 110, "Nom. Fantasía", true},
    {"CONV_CLI", ftString, 50, "Convenio", false},
    {"TAL_ID", ftSmallint, 0, "TalID", false},
    {"USR_NAME", ftString, 50, "Usuario", false},
    {"NOTA", ftMemo, 0, "Nota", false},
    {"IMP_DOCUMENTADO", ftBCD, 0, "Imp. Documentado", false},
    {"CBTEDEF_ID", ftSmallint, 0, "", false},
    {"CBTETIPO_ID", ftSmallint, 0, "", false},
    {"CONV_CLI_ID", ftInteger, 0, "", false},
    {"CONV_CLI_PAGO_DIGITAL", ftString, 1, "", false},
    {"CUENTA", ftString, 90, "", false},
    {"FEC_ALTA", ftDateTime, 0, "", false},
};

} // namespace CliCbtesLiquidacionUnit

// tbCbtesCli and dsCbtesCli are other names for the base window's own list and source, not a
// second pair. The parameters are created here without values: BeforeQuery fills those of the list
// and FormCreate that of the reports, both finding them by name.
TwndCliCbtesLiquidacion::TwndCliCbtesLiquidacion(QWidget* owner)
    : TwndCustomCbtesLiquidacion(owner, QStringLiteral("tbCbtesCli"), QStringLiteral("dsCbtesCli"),
                                 QStringLiteral("prCbtesCliUsr"), CliCbtesLiquidacionUnit::Fields, 80)
    , tbCbtesCli(List())
    , dsCbtesCli(ListSource())
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , cbReportes(CreateComponent<TLookupComboBox>(QStringLiteral("cbReportes")))
    , acGenerateFile(CreateAction(QStringLiteral("acGenerateFile"), QStringLiteral("Generar Archivo")))
    , acDebAgendar(CreateAction(QStringLiteral("acDebAgendar"), QStringLiteral("Agendar Debitos")))
    , acDebAnular(CreateAction(QStringLiteral("acDebAnular"), QStringLiteral("Cancelar Debitos")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Vista Previa")))
{
    tbCbtesCli->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    tbCbtesCli->Params().CreateParam(ftSmallint, QStringLiteral("USR_ID"), TParamType::Input);
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(QStringLiteral("prReportes"));
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    auto* reports = CreateComponent<TDataSource>(QStringLiteral("dsReportes"));
    reports->SetDataSet(tbReportes);
    cbReportes->SetListSource(reports);
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    addActions();
}

// Called last in the constructor, when the actions and the report box it places in the navigation
// bar exist.
void TwndCliCbtesLiquidacion::addActions()
{
    acInsert()->SetOnExecute([this](TAction&) { acInsertExecute(); });
    acEdit()->SetOnExecute([this](TAction&) { acEditExecute(); });
    acEdit()->SetOnUpdate([this](TAction& action) {
        const int state = rowInt("CBTE_EST_ID");
        // The same two states are tested again in acEditExecute; a change to one test has to be
        // made in both.
        action.SetEnabled(hasRows() && (state == 11 || state == 13));
    });
    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            ShowCbteFromDataSet(*tbCbtesCli);
    });
    acPrint->SetOnExecute([this](TAction&) { acPrintExecute(); });
    acGenerateFile->SetOnExecute([this](TAction&) { acGenerateFileExecute(); });
    acGenerateFile->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows()); });
    acCbteAnular->SetOnExecute([this](TAction&) { acCbteAnularExecute(); });
    acDebAgendar->SetOnExecute([this](TAction&) { acDebAgendarExecute(); });
    // Scheduling needs an agreement marked "S" for digital payment and a voucher outside states 0,
    // 9 and 12. hasRows comes first so that the field is read on an existing row.
    acDebAgendar->SetOnUpdate([this](TAction& action) {
        const int state = rowInt("CBTE_EST_ID");
        action.SetEnabled(hasRows() && tbCbtesCli->FieldByName(QStringLiteral("CONV_CLI_PAGO_DIGITAL"))->AsString() == u"S"
                          && state != 0 && state != 9 && state != 12);
    });
    acDebAnular->SetOnExecute([this](TAction&) { acDebAnularExecute(); });
    // No state is tested here, so a row in state 9 with "S" has scheduling disabled and cancelling
    // enabled. Whether there is still something to cancel is decided in the handler, from the
    // scheduled date.
    acDebAnular->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(hasRows()
                          && tbCbtesCli->FieldByName(QStringLiteral("CONV_CLI_PAGO_DIGITAL"))->AsString() == u"S");
    });

    AddNavGroups({acCbteAnular, acGenerateFile, acDebAgendar, acDebAnular});
    TNavBarGroup* listings = nbNavBar()->AddGroup(QStringLiteral("Listados"));
    InsertComponent(listings, QStringLiteral("nbListados"));
    AddNavGroupFields(listings)->addRow(QStringLiteral("Reporte :"), cbReportes);
    listings->AddLink(acPrint);
}

// The process number has to be set before the reports are opened, and the box refreshed after
// that, so that it offers the reports of this process. Both debit commands are hidden when no
// digital-payment provider is configured.
void TwndCliCbtesLiquidacion::FormCreate()
{
    TwndCustomCbtesLiquidacion::FormCreate();
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(CliCbtesLiquidacionUnit::LiquidationProcess);
    tbReportes->Open();
    cbReportes->RefreshList();
    const bool digitalPayment = ParamSys().ApiPagoDigitalID > 0;
    acDebAgendar->SetVisible(digitalPayment);
    acDebAnular->SetVisible(digitalPayment);
}

void TwndCliCbtesLiquidacion::FormClose(TCloseAction& Action)
{
    TwndCustomCbtesLiquidacion::FormClose(Action);
    tbReportes->Close();
}

// The user is read from the session at each query instead of being kept from the window's
// creation. The definition is a condition on the view and not a parameter, so its name carries the
// view's prefix.
void TwndCliCbtesLiquidacion::BeforeQuery()
{
    using namespace CliCbtesLiquidacionUnit;
    tbCbtesCli->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(Members);
    tbCbtesCli->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(::UserSession().UsrID);
    tbCbtesCli->AddCondition(QStringLiteral("VW_CBTES.CBTEDEF_ID"), LiquidationDefinition, coEqual, false);
}

void TwndCliCbtesLiquidacion::acInsertExecute()
{
    // The list is refreshed only if it is already open; issuing a voucher does not by itself run a
    // first query.
    if (TdlgCliCbteLiquidacion::NewCbte(CliCbtesLiquidacionUnit::LiquidationProcess) == 1 && tbCbtesCli->Active())
        acRefresh()->Execute();
}

void TwndCliCbtesLiquidacion::acEditExecute()
{
    // Only drafts and confirmed liquidations are worked again.
    const int state = rowInt("CBTE_EST_ID");
    if (!hasRows() || (state != 11 && state != 13))
        return;
    // Grouped editing is the default: it serves liquidations without an agreement and agreements
    // that cannot be found. Agreement 0 therefore opens TdlgCliCbteLiqEdit, while an existing
    // agreement whose IMPUT_AGRUPADA is "N" opens TdlgCliCbteLiqEditBase.
    bool grouped = true;
    const int agreement = rowInt("CONV_CLI_ID");
    if (agreement > 0) {
        TMDO& mdo = RequireModule<TMDO>();
        mdo.OpenConvenio(agreement);
        // Closes the agreement at the end of this block, before either editor opens, and also if
        // reading the field throws.
        const auto close = qScopeGuard([&mdo] { mdo.CloseConvenio(); });
        grouped = mdo.tbConvenio->IsEmpty()
                  || mdo.tbConvenio->FieldByName(QStringLiteral("IMPUT_AGRUPADA"))->AsString() == u"S";
    }
    const int liquidation = rowInt("CBTE_ID");
    const int result = grouped ? TdlgCliCbteLiqEdit::EditCbte(liquidation) : TdlgCliCbteLiqEditBase::EditCbte(liquidation);
    if (result == mrOk)
        acRefresh()->Execute();
}

// Does nothing, without a message, when no report is chosen or the list is empty. The report
// receives the row's voucher and its issue date.
void TwndCliCbtesLiquidacion::acPrintExecute()
{
    const Variant chosen = cbReportes->EditValue();
    if (chosen.isEmptyOrNull() || !hasRows())
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("CBTE_LIQ_ID"), rowInt("CBTE_ID"));
    variables.SetValue(QStringLiteral("FEC_DESDE"), tbCbtesCli->FieldByName(QStringLiteral("FEC_EMISION"))->Value());
    MDR().RunSysReport(chosen.toInt(), variables);
}

void TwndCliCbtesLiquidacion::acGenerateFileExecute()
{
    if (hasRows())
        GenerateConvFiles(rowInt("CBTE_ID"));
}

void TwndCliCbtesLiquidacion::acCbteAnularExecute()
{
    if (!hasRows())
        return;
    // The number is taken before AnularCbte receives the list, so the debits cancelled afterwards
    // belong to the voucher that was asked about, wherever the list stands by then.
    const int liquidation = rowInt("CBTE_ID");
    // The debits are cancelled only after the annulment reports success; when it returns false
    // they are left as they were.
    if (AnularCbte(liquidation, QStringLiteral("¿ Anula el comprobante: %1 ?").arg(CbteDscrNro()), *tbCbtesCli, true))
        TCliPagoService(ParamSys().ApiPagoDigitalID, liquidation).CancelarDebitosLiquidacion();
}

void TwndCliCbtesLiquidacion::acDebAgendarExecute()
{
    if (!hasRows())
        return;
    const int liquidation = rowInt("CBTE_ID");
    // A date above 0 means debits are already scheduled, and the dialog then shows it locked;
    // otherwise the dialog proposes one. The three parameters go by position: liquidation, cancel,
    // date.
    const TDateTime scheduled = MDC().GetDebitoAutFecha(liquidation);
    Execute<TdlgCliCbtesLiqDebAut>({liquidation, false, scheduled});
}

// Refuses in two steps before the dialog opens: first when no date is scheduled, then when that
// date has been reached. An equal time counts as reached, so debits scheduled for the 10th at
// midnight can be cancelled up to the end of the 9th.
void TwndCliCbtesLiquidacion::acDebAnularExecute()
{
    if (!hasRows())
        return;
    const int liquidation = rowInt("CBTE_ID");
    const TDateTime scheduled = MDC().GetDebitoAutFecha(liquidation);
    if (scheduled.value() <= 0) {
        MsgInfo(QStringLiteral("La liquidación no tiene débitos automáticos agendados"));
        return;
    }
    // The server's clock decides, not this computer's.
    if (scheduled.toMSecs() <= MD().FetchServerDate().toMSecs()) {
        MsgInfo(QStringLiteral("No se pueden cancelar débitos automáticos cumplida la fecha agendada [%1]\n"
                               "La liquidación tiene débitos automáticos en proceso de cobro")
                    .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), scheduled)));
        return;
    }
    Execute<TdlgCliCbtesLiqDebAut>({liquidation, true, scheduled});
}

#include "moc_uCliCbtesLiquidacion.cpp"
