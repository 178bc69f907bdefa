/*
 * Shows one cheque by handing the shared value viewer a provider name and a list of caption and
 * field pairs. The work this class adds itself is in BeforeShow, which changes the beneficiary row
 * to suit the kind of cheque.
 */
#include "qntrcli/treasury/uValChqView.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

TdlgValChqView::TdlgValChqView(QWidget* owner)
    : TdlgCustomValorView(owner, QStringLiteral("prCheque"),
                          {
          {"Nº Cheque :", "NRO_CHQ"},
          {"Importe :", "IMPORTE"},
          {"Moneda :", "MONEDA"},
          {"Fec. Emisión :", "FEC_EMISION"},
          {"Fec. Cobro :", "FECHA"},
          {"Fec. Venc. :", "FEC_CD"},
          {"Estado actual :", "VAL_ESTADO"},
          {"C.U.I.T. :", "CUIT"},
          {"Banco :", "RZ_SOC"},
          {"Sucursal :", "BCO_NRO_SUC"},
          {"Nº Cta. :", "BCO_NRO_CTA"},
          {"C.P. :", "CP"},
          {"Hs. Clearing :", "HS_CLERING"},
          {"De 3ros.", "CHQ_3ROS"},
          {"Diferido", "CHQ_DIF"},
          {"A la Orden", "A_LA_ORDEN"},
          {"Beneficiario :", "BENEF_CHQ"},
          {"Nota :", "NOTA"}})
{
}

void TdlgValChqView::BeforeShow()
{
    // The base runs first because the test below reads tbValor. Type 2 swaps the payee for the
    // drawer; other types and an empty result keep the row.
    TdlgCustomValorView::BeforeShow();
    // A received cheque names who drew it; an own one whom it pays.
    if (!tbValor->IsEmpty() && tbValor->FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger() == 2)
        ShowHeaderField(QStringLiteral("BENEF_CHQ"), QStringLiteral("Librador :"), QStringLiteral("LIBRADOR_CHQ"));
}

#include "moc_uValChqView.cpp"
