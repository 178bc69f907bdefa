/*
 * Turns on automatic column widths for the grid, then makes the CbteDscr column follow its
 * contents instead.
 */
#include "qntrcli/purchases/ProvCbteGrids.h"

#include "vcl/grid/GridTableView.h"

#include <QHeaderView>
#include <QString>

void FitVoucherDescription(GridTableView& Grid)
{
    Grid.SetColumnAutoWidth(true);
    Grid.horizontalHeader()->setSectionResizeMode(Grid.ColumnByFieldName(QStringLiteral("CbteDscr")),
                                                  QHeaderView::ResizeToContents);
}
