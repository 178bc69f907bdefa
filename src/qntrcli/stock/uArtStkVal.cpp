/*
 * Opens the inventory card for the article and deposit of the batch that is double-clicked in the
 * valuation grid.
 */
#include "qntrcli/stock/uArtStkVal.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/uArtStkView.h"
#include "vcl/grid/GridTableView.h"

TwndArtStkVal::TwndArtStkVal(QWidget* owner) : TwndCustomArtStock(owner, QStringLiteral("Valorización de Inventarios"))
{
}

void TwndArtStkVal::FormCreate()
{
    TwndCustomArtStock::FormCreate();
    connect(tvStockVal, &QAbstractItemView::doubleClicked, this, [this] {
        // On a closed or empty set there is no batch to read the two keys from.
        if (tbStockVal->Active() && !tbStockVal->IsEmpty())
            TdlgArtStkView::ViewStock(tbStockVal->FieldByName(QStringLiteral("ART_ID"))->AsInteger(),
                                      tbStockVal->FieldByName(QStringLiteral("DEP_ID"))->AsInteger());
    });
}

#include "moc_uArtStkVal.cpp"
