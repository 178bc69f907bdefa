/*
 * Lists the bank liquidations and starts new ones, filtering by a definition id that is looked up
 * from process 105. FormCreate fills the date boxes, switches editing and deletion off and stores
 * that id; AddConditions only reads it, so FormCreate must have run before the list is queried.
 */
#include "qntrcli/treasury/uBcoCbtesLiquidacion.h"

#include "common/Conversions.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/treasury/uBcoCbteLiquidacion.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

namespace BcoCbtesLiquidacionUnit {

constexpr int LiquidationPrc = 105;

} // namespace BcoCbtesLiquidacionUnit

TwndBcoCbtesLiquidacion::TwndBcoCbtesLiquidacion(QWidget* owner)
    : TwndCustomBcoCbtes(owner, QStringLiteral("prCbtesBanco"))
{
    grdBrowser()->SetColumns(CaptionedColumns(
        {{"CBTE_ID", "CID"}, {"CbteDscr", "Descripción"}, {"FEC_EMISION", "Fec. Emisión"},
         {"FEC_IMPUT", "Fec. Imput."}, {"CBTE_ESTADO", "Estado"}, {"CBTE_PTOVTA", "Pto. Vta."},
         {"CBTE_NRO", "Número"}, {"CBTE_LETRA", "Letra"}, {"RZ_SOC", "Banco"}, {"IMPORTE", "Importe"},
         {"USR_NAME", "Usuario"}}));
    acInsert()->SetOnExecute([this](TAction&) {
        if (TdlgBcoCbteLiquidacion::NewLiquidacion(BcoCbtesLiquidacionUnit::LiquidationPrc) == mrOk
            && tbCbtes->Active())
            tbCbtes->Reopen(true);
    });
}

void TwndBcoCbtesLiquidacion::FormCreate()
{
    TwndCustomBcoCbtes::FormCreate();
    SetCaption(QStringLiteral("Liquidación Bancaria"));
    SetAllowEdit(false);
    SetAllowDelete(false);
    // The day comes from the server, so a wrong clock on the workstation does not shift the
    // period. Both boxes start with the same day.
    const QString today = DateToStr(MD().GetServerDate());
    edDesde->setText(today);
    edHasta->setText(today);
    // Until this line runs the field holds -1, which is what AddConditions would filter by.
    m_cbteDefID = GetCbteService().GetPrcCbteDefId(BcoCbtesLiquidacionUnit::LiquidationPrc);
}

// Only the liquidations: the definition of their process.
void TwndBcoCbtesLiquidacion::AddConditions()
{
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTEDEF_ID"), m_cbteDefID, coEqual, true);
}

#include "moc_uBcoCbtesLiquidacion.cpp"
