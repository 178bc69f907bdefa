/*
 * Lists card coupons by configuring the shared values window: the constructor names the dataset
 * and provider and sets the grid's columns, and FormCreate adds the caption, the read-only mode
 * and the legend of states.
 */
#include "qntrcli/treasury/uValTarjetas.h"

#include "midas/FBSnap.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/grid/GridTableView.h"

TwndValTarjetas::TwndValTarjetas(QWidget* owner)
    : TwndCustomValores(owner, QStringLiteral("tbCupones"), QStringLiteral("prCupones"), true)
{
    // Each pair is a field name and the caption it gets. The name has to match the coupon data;
    // the caption is only what the user reads.
    grdBrowser()->SetColumns(CaptionedColumns({
        {"VAL_TRJ_ID", "Id."},        {"TRJ_ID", "Tarjeta Id."},     {"TRJ_DESCRIPCION", "Tarjeta"},
        {"TARJETA_TIPO", "Tipo"},     {"NRO_TRJ", "N° Tarjeta"},     {"CANT_CUOTAS", "Cuotas"},
        {"LOTE", "Lote"},             {"CUPON", "Cupón"},            {"FECHA", "Fecha"},
        {"IMP_TRJ", "Importe"},       {"PORC_INT", "Porc. Rgo."},    {"IMPORTE", "Imp. Final"},
        {"VAL_TIPO_ID", "Tipo Valor Id."}, {"VAL_EST_ID", "Est."},   {"COD_VALTIPO", "Cód. Tipo Valor"},
        {"VAL_TIPO", "Tipo Valor"},   {"MONEDA", "Moneda"},          {"VAL_ESTADO", "Estado actual"},
        {"TITULAR", "Titular"},       {"VAL_ID", "Val.ID"},          {"NOTA", "Nota"},
        {"CBTE_ID", "CID"},
    }));
}

void TwndValTarjetas::FormCreate()
{
    // The base goes first so that the settings below are applied after its own.
    TwndCustomValores::FormCreate();
    SetCaption(QStringLiteral("Vista de Cupones"));
    SetReadOnly(true);
    AddLegend({{"En Cartera", "b"}, {"Liquidado", "blue"}, {"Anulado", "s"}, {"Rechazado", "red"}, {"Emitido", ""}});
}

#include "moc_uValTarjetas.cpp"
