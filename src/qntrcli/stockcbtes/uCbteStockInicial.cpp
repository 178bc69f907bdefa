/*
 * Differs from its base in the caption alone; lines and movements are handled there.
 */
#include "qntrcli/stockcbtes/uCbteStockInicial.h"

TdlgCbteStockInicial::TdlgCbteStockInicial(QWidget* owner) : TdlgCustomCbteStockMov(owner) {}

void TdlgCbteStockInicial::FormCreate()
{
    TdlgCustomCbteStockMov::FormCreate();
    SetCaption(QStringLiteral("Stock Inicial"));
}

#include "moc_uCbteStockInicial.cpp"
