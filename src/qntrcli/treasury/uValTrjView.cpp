/*
 * Gives the base viewer the card provider and the caption and field pairs in display order.
 * Amount, surcharge and final amount are three fields of the record, so the final amount is shown
 * as received, not worked out here.
 */
#include "qntrcli/treasury/uValTrjView.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

TdlgValTrjView::TdlgValTrjView(QWidget* owner)
    : TdlgCustomValorView(owner, QStringLiteral("prTarjeta"),
                          {
          {"Tarjeta :", "TRJ_DESCRIPCION"},
          {"Tipo :", "TARJETA_TIPO"},
          {"Nº Tarjeta :", "NRO_TRJ"},
          {"Titular :", "TITULAR"},
          {"Fecha :", "FECHA"},
          {"Lote :", "LOTE"},
          {"Cupón :", "CUPON"},
          {"Cant. Cuotas :", "CANT_CUOTAS"},
          {"Importe :", "IMP_TRJ"},
          {"Recargo :", "PORC_INT"},
          {"Importe final :", "IMPORTE"},
          {"Moneda :", "MONEDA"},
          {"Estado actual :", "VAL_ESTADO"},
          {"Nota :", "NOTA"}})
{
}

#include "moc_uValTrjView.cpp"
