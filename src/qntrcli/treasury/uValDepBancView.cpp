/*
 * Shows one bank deposit by passing a provider name and five caption and field pairs to the shared
 * value viewer, with no behaviour added.
 */
#include "qntrcli/treasury/uValDepBancView.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

TdlgValDepBancView::TdlgValDepBancView(QWidget* owner)
    : TdlgCustomValorView(owner, QStringLiteral("prValDepBanc"),
                          {
          {"Importe :", "IMPORTE"},
          {"Fecha :", "FECHA"},
          {"Estado actual :", "VAL_ESTADO"},
          {"Moneda :", "MONEDA"},
          {"Nota :", "NOTA"}})
{
}

#include "moc_uValDepBancView.cpp"
