#include "qntrcli/purchases/ProvCbteGrids.h"

#include "vcl/grid/GridTableView.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QString>

void FitVoucherDescription(GridTableView& Grid)
{
    Grid.ApplyBestFit(Grid.ColumnByFieldName(QStringLiteral("CbteDscr")));
    // The grid shares its room among the other columns when it is resized:
    // the same size again makes them give up what the description took.
    QResizeEvent resize(Grid.size(), Grid.size());
    QCoreApplication::sendEvent(&Grid, &resize);
}
