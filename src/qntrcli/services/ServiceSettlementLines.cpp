/*
 * Holds the grid layout, tax recalculation, concept dialogs and search that the service settlement
 * dialogs share. Apart from the grid and the sum, the functions work on the current line of MDC's
 * tbCbteLiqSrv, so the cursor must be on the intended line before EditLine. Amounts posted from
 * the grid and amounts confirmed in a dialog both end in CalcLiqSrvImptos, with a different
 * argument for each.
 */
#include "qntrcli/services/ServiceSettlementLines.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/uEmpCbteLiqSrvDet.h"
#include "qntrcli/services/uEmpCbteLiqSrvDetNew.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

namespace ServiceSettlementLines {

void SetUpGrid(GridTableView& Grid, bool AmountEditable)
{
    using LiqDialogParts::Column;
    GridColumn amount = Column("IMPORTE", QStringLiteral("Importe neto"), true, TcxSummaryKind::skSum);
    amount.editable = AmountEditable;
    QList<GridColumn> columns{
        Column("RZ_SOC", QStringLiteral("Razón Social")),
        Column("CUIT", QStringLiteral("C.U.I.T.")),
        Column("IVA_CLASIF", QStringLiteral("Cond. I.V.A.")),
        Column("TEXTO", QStringLiteral("Texto"), true, TcxSummaryKind::skCount),
        Column("PER_REL_RZ_SOC", QStringLiteral("Titular")),
        amount,
        Column("MONTO_IMPTOS", QStringLiteral("Monto Imptos.")),
        Column("IMPORTE_TOTAL", QStringLiteral("Importe Total")),
    };
    for (const auto& [hidden, caption] :
         {std::pair{"CLI_ID", "CliID"}, std::pair{"IVA_CLASIF_ID", "IvaClasifID"}, std::pair{"ART_ID", "ArtID"},
          std::pair{"COD_ART", "Cód. Art."}, std::pair{"DESCRIPCION", "Artículo"},
          std::pair{"ART_DSCR_EDIT", "Edita texto"}, std::pair{"PER_REL_ID", "PerRelID"},
          std::pair{"CLI_SERV_ID", ""}, std::pair{"NRO_SERVICIO", "Nº Servicio"}, std::pair{"ART_CATEG", ""}})
        columns.append(Column(hidden, QString::fromUtf8(caption), false));
    Grid.SetColumns(columns);
    Grid.SetFooterVisible(true);
    Grid.SetMultiSelect(true);
    // Edited as a plain number: the shown form does not read back.
    if (TField* edited = Grid.DataSet() ? Grid.DataSet()->FindField(QStringLiteral("IMPORTE")) : nullptr) {
        // Four plain decimals, so 1234.5 is edited as 1234.5000. A grid without a dataset, or one
        // lacking IMPORTE, keeps its formats untouched.
        edited->SetEditFormat(QStringLiteral("0.0000"));
        // The taxes and the total keep four decimals but read as money, as
        // the net amount does, not as bare numbers (210, 3,5).
        for (const char* sum : {"MONTO_IMPTOS", "IMPORTE_TOTAL"})
            if (TField* field = Grid.DataSet()->FindField(QString::fromLatin1(sum)))
                field->SetDisplayFormat(edited->DisplayFormat());
    }
}

Currency Total(TFBClientDataSet& Lines)
{
    // Sums the total with taxes, unlike the rental version, which sums the net IMPORTE.
    return Lines.Active() ? Lines.SumField(QStringLiteral("IMPORTE_TOTAL")) : Currency();
}

// Passes false where EditLine passes true: here the taxes are to follow the amount just typed,
// while there the values accepted in the dialog are kept.
void AmountPosted() { MDC().CalcLiqSrvImptos(false); }

bool EditLine(RentSettlementLines::TPostWatch& Watch)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteLiqSrv;
    // Stays in force until the function returns, so neither the pending post nor the dialog's own
    // posts run the watch's callback.
    const RentSettlementLines::TPostWatch::Suspend quiet(Watch);
    if (ParamSys().UsaLiqServIVAManual) {
        if (TdlgEmpCbteLiqSrvDetNew::EditConcepto() != mrOk)
            return false;
    } else {
        // An amount typed in the grid and not posted yet brings its taxes along first.
        if (lines.IsEditing()) {
            // With the watch suspended this post triggers no recalculation, so the two calls after
            // it do that work before the dialog opens on the line.
            lines.Post();
            TdlgEmpCbteLiqSrvDet::RecalcImpuestos();
            mdc.CalcLiqSrvImptos(true);
        }
        // Cancelling skips the final recalculation, but an amount pending in the grid has already
        // been posted by then.
        if (TdlgEmpCbteLiqSrvDet::EditConcepto() != mrOk)
            return false;
    }
    mdc.CalcLiqSrvImptos(true);
    return true;
}

bool FindServicio(const QString& Number)
{
    TFBClientDataSet& lines = *MDC().tbCbteLiqSrv;
    // A closed list is reported to the clerk just as a number not found is.
    if (lines.Active() && lines.Locate(QStringLiteral("NRO_SERVICIO"), Number))
        return true;
    MsgInfo(QStringLiteral("El número de servicio no ha sido encontrado."));
    return false;
}

} // namespace ServiceSettlementLines
