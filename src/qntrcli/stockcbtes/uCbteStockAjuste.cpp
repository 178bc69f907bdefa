/*
 * Only sets the caption; the deposit, lines, totals and saving come from the base dialog.
 */
#include "qntrcli/stockcbtes/uCbteStockAjuste.h"

TdlgCbteStockAjuste::TdlgCbteStockAjuste(QWidget* owner) : TdlgCustomCbteStockMov(owner) {}

void TdlgCbteStockAjuste::FormCreate()
{
    TdlgCustomCbteStockMov::FormCreate();
    SetCaption(QStringLiteral("Ajustes de Stock"));
}

#include "moc_uCbteStockAjuste.cpp"
