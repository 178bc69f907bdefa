/*
 * Lists provider liquidations in the base class's browser and adds issuing, draft editing,
 * viewing, annulling and reprinting. The constructor passes the dataset name, source name and
 * column table to the base, then ties each action to a handler here. Apart from issuing, the
 * handlers work on the current row of tbCbtesProv and do nothing when there is none. The two
 * dialogs answer mrOk when something changed, and only then is the list queried again.
 */
#include "qntrcli/purchases/uProvCbtesLiquidacion.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/purchases/uProvCbteLiqEdit.h"
#include "qntrcli/purchases/uProvCbteLiquidacion.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

namespace ProvCbtesLiquidacionUnit {

constexpr int LiquidationProcess = 54;
// The one CBTE_EST_ID value that acEditExecute lets through to the payments dialog.
constexpr int Draft = 11;

// The grid's columns in their order, then the fields the window only reads.
const TwndCustomCbtesLiquidacion::ListField Fields[] = {
    {"CBTE_ID", ftInteger, 0, "CID", false},
    {"BZO_ID", ftSmallint, 0, "BzoID", false},
    {"FEC_EMISION", ftDate, 0, "Fec. Emisión", true},
    {"FEC_IMPUT", ftDate, 0, "Fec. Imput.", true},
    {"FEC_VENC", ftDate, 0, "Fec. Venc.", true},
    {"CBTETIPO_ID", ftSmallint, 0, "CbteTipoID", false},
    {"CBTEDEF_ID", ftSmallint, 0, "CbteDefID", false},
    {"COD_CBTE", ftString, 5, "Cód. Cbte.", false},
    {"CBTE_DSCR", ftString, 50, "Comprobante", true},
    {"CBTE_CLASIF", ftString, 50, "Clasificación", false},
    {"CBTE_EST_ID", ftSmallint, 0, "EstID", false},
    {"CBTE_ESTADO", ftString, 30, "Estado", true},
    {"CBTE_PTOVTA", ftSmallint, 0, "Pto. Vta.", true},
    {"CBTE_NRO", ftInteger, 0, "Número", true},
    {"CBTE_LETRA", ftString, 1, "Letra", true},
    {"IMPORTE", ftBCD, 0, "Importe", true},
    {"SALDO", ftBCD, 0, "Saldo", true},
    {"ImpComision", ftBCD, 0, "Comisión", true},
    {"PorcComision", ftFloat, 0, "Porc. Comisión", true},
    {"ImpRecargo", ftBCD, 0, "Recargo", true},
    {"COD_PROV", ftString, 15, "Cód. Prov.", true},
    {"RZ_SOC", ftString, 170, "Razón Social", true},
    {"NOM_FANTASIA", ftString, 110, "Nombre Fantasía", true},
    {"CONV_PROV", ftString, 50, "Convenio", false},
    {"USR_NAME", ftString, 50, "Usuario", false},
    {"COND_VTA", ftString, 50, "", false},
    {"CONV_PROV_ID", ftSmallint, 0, "", false},
    {"IMP_SOLICITADO", ftBCD, 0, "", false},
    {"IMP_DOCUMENTADO", ftBCD, 0, "", false},
};

} // namespace ProvCbtesLiquidacionUnit

// The base is constructed before the members, so List() and ListSource() already return its
// dataset and source. tbCbtesProv and dsCbtesProv are second names for those objects, not new
// ones.
TwndProvCbtesLiquidacion::TwndProvCbtesLiquidacion(QWidget* owner)
    : TwndCustomCbtesLiquidacion(owner, QStringLiteral("tbCbtesProv"), QStringLiteral("dsCbtesProv"),
                                 QStringLiteral("prCbtesProvLiq"), ProvCbtesLiquidacionUnit::Fields, 75)
    , tbCbtesProv(List())
    , dsCbtesProv(ListSource())
    , acRePrint(CreateAction(QStringLiteral("acRePrint"), QStringLiteral("Reimpresión")))
{
    tbCbtesProv->Params().CreateParam(ftSmallint, QStringLiteral("BZO_ID"), TParamType::Input);
    tbCbtesProv->Params().CreateParam(ftSmallint, QStringLiteral("CBTETIPO_ID"), TParamType::Input);
    acInsert()->SetOnExecute([this](TAction&) { acInsertExecute(); });
    acEdit()->SetOnExecute([this](TAction&) { acEditExecute(); });
    acView()->SetOnExecute([this](TAction&) {
        if (hasRows())
            ShowCbteFromDataSet(*tbCbtesProv);
    });
    acCbteAnular->SetOnExecute([this](TAction&) { acCbteAnularExecute(); });
    acRePrint->SetOnExecute([this](TAction&) { acRePrintExecute(); });
    // Reprinting is offered only while the grid itself is on view. The handler checks for rows
    // again, so running it without a current row does nothing.
    acRePrint->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows() && grdBrowser()->isVisible()); });
    AddNavGroups({acCbteAnular, acRePrint});
}

// Every row at once.
void TwndProvCbtesLiquidacion::BeforeQuery() { tbCbtesProv->SetFetchOnDemand(false); }

// The refresh also needs an open list: if the clerk has not queried yet, issuing a liquidation
// does not start a query on its own.
void TwndProvCbtesLiquidacion::acInsertExecute()
{
    if (TdlgProvCbteLiquidacion::NewCbte(ProvCbtesLiquidacionUnit::LiquidationProcess) == mrOk && tbCbtesProv->Active())
        acRefresh()->Execute();
}

// A row in any state other than 11 is left alone without a message.
void TwndProvCbtesLiquidacion::acEditExecute()
{
    // Only drafts are worked again: a final liquidation's payments took effect.
    if (!hasRows() || rowInt("CBTE_EST_ID") != ProvCbtesLiquidacionUnit::Draft)
        return;
    if (TdlgProvCbteLiqEdit::EditCbte(rowInt("CBTE_ID")) == mrOk)
        acRefresh()->Execute();
}

// The question names the provider by NOM_FANTASIA and falls back to RZ_SOC only when that field is
// null. An empty text that is not null would be shown as it is.
void TwndProvCbtesLiquidacion::acCbteAnularExecute()
{
    if (!hasRows())
        return;
    const TField* fantasy = tbCbtesProv->FieldByName(QStringLiteral("NOM_FANTASIA"));
    const QString holder =
        fantasy->IsNull() ? tbCbtesProv->FieldByName(QStringLiteral("RZ_SOC"))->AsString() : fantasy->AsString();
    AnularCbte(rowInt("CBTE_ID"), QStringLiteral("¿ Anula el comprobante: %1  de %2 ?").arg(CbteDscrNro(), holder),
               *tbCbtesProv, true);
}

// ReportServices() can return null, and then nothing is printed.
void TwndProvCbtesLiquidacion::acRePrintExecute()
{
    if (hasRows())
        if (IReportServices* reports = ReportServices())
            reports->PrintCbteReports(rowInt("CBTE_ID"), false);
}

#include "moc_uProvCbtesLiquidacion.cpp"
