/*
 * Fits the named columns of a filled grid to their texts. Names the grid lacks and hidden columns
 * are passed over, and an empty grid is left alone because it has no texts to measure.
 */
#include "qntrcli/vouchers/CbteListNameColumns.h"

#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QString>

void FitNameColumnsToRows(GridTableView& Grid, std::initializer_list<const char*> FieldNames)
{
    if (Grid.DataController()->rowCount() == 0)
        return;
    for (const char* name : FieldNames) {
        const int column = Grid.ColumnByFieldName(QLatin1String(name));
        // A width the clerk chose, or a layout restored, stays.
        if (column >= 0 && !Grid.isColumnHidden(column) && Grid.Columns().at(column).defaultWidth)
            Grid.ApplyBestFit(column);
    }
}
