/*
 * Shows a value by passing the shared viewer a provider name and four caption and field pairs,
 * nothing more.
 */
#include "qntrcli/treasury/uValGenView.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

TdlgValGenView::TdlgValGenView(QWidget* owner)
    : TdlgCustomValorView(owner, QStringLiteral("prValGen"),
                          {
          {"Importe :", "IMPORTE"},
          {"Fecha :", "FECHA"},
          {"Moneda :", "MONEDA"},
          {"Nota :", "NOTA"}})
{
}

#include "moc_uValGenView.cpp"
