/*
 * Presents a grid as a GridExportSource and hands it to the export functions, which write text,
 * HTML or Excel, or fill the clipboard. The exports first load the remaining records and take them
 * all, while copying takes just the selected rows. Both leave out rows that have no dataset
 * position, such as group rows, and both follow the columns as shown on screen.
 */
#include "vcl/grid/GridExport.h"

#include "midas/Field.h"
#include "vcl/grid/GridExportSource.h"
#include "vcl/grid/GridSummary.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <optional>
#include <vector>

namespace GridExportUnit {

// The model's rows that are records, after fetching them all.
std::vector<int> RecordRows(GridTableView& grid)
{
    DataSetTableModel* model = grid.DataController();
    // The model loads its rows in steps, and rowCount covers only those loaded so far; without
    // this loop the export would stop at the last row fetched.
    while (model->canFetchMore({}))
        model->fetchMore({});
    std::vector<int> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->PositionOfRow(row) >= 0)
            rows.push_back(row);
    }
    return rows;
}

// The chosen rows of a grid, its visible columns in the order the clerk put them.
class GridRows : public GridExportSource
{
public:
    // Rows and columns are fixed here as model numbers, so the object must be used before the
    // model's rows change. If column 3 of four was dragged to the front and column 1 is hidden,
    // m_columns holds 3, 0, 2, and export column 1 reads model column 0.
    GridRows(GridTableView& grid, std::vector<int> rows) : m_grid(grid), m_rows(std::move(rows))
    {
        const QHeaderView* header = grid.horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!grid.isColumnHidden(column))
                m_columns.push_back(column);
        }
    }

    QString Title() const override { return m_grid.objectName(); }
    int ColumnCount() const override { return int(m_columns.size()); }
    QString Caption(int column) const override
    {
        return model()->headerData(m_columns[size_t(column)], Qt::Horizontal).toString();
    }
    int RowCount() const override { return int(m_rows.size()); }
    QString Text(int row, int column) const override
    {
        return model()->data(model()->index(m_rows[size_t(row)], m_columns[size_t(column)])).toString();
    }
    bool IsNumberColumn(int column) const override
    {
        // A column bound to no field has none to ask and is exported as text; otherwise a column
        // is numeric if its type can be summed.
        const TField* field = model()->FieldOf(m_columns[size_t(column)]);
        return field && SummaryKindAllowed(field->DataType(), TcxSummaryKind::skSum);
    }
    // For columns IsNumberColumn accepts, which have a field. The value is read with the dataset
    // placed on the row's record, and a null field gives no value, so it stays distinct from zero.
    std::optional<double> Number(int row, int column) const override
    {
        const TField* field = model()->FieldOf(m_columns[size_t(column)]);
        const int position = model()->PositionOfRow(m_rows[size_t(row)]);
        return m_grid.DataSet()->withRecord(position, [field]() -> std::optional<double> {
            if (field->IsNull())
                return std::nullopt;
            return field->AsFloat();
        });
    }

private:
    DataSetTableModel* model() const { return m_grid.DataController(); }

    GridTableView& m_grid;
    std::vector<int> m_rows;
    std::vector<int> m_columns;
};

} // namespace GridExportUnit

QString GridAsText(GridTableView& grid)
{
    using namespace GridExportUnit;
    return ExportSourceAsText(GridRows(grid, RecordRows(grid)), QStringLiteral(","), true);
}

void ExportGridToText(const QString& fileName, GridTableView& grid)
{
    using namespace GridExportUnit;
    ExportSourceToText(fileName, GridRows(grid, RecordRows(grid)));
}

void ExportGridToHTML(const QString& fileName, GridTableView& grid)
{
    using namespace GridExportUnit;
    ExportSourceToHTML(fileName, GridRows(grid, RecordRows(grid)));
}

void ExportGridToExcel(const QString& fileName, GridTableView& grid)
{
    using namespace GridExportUnit;
    ExportSourceToExcel(fileName, GridRows(grid, RecordRows(grid)));
}

void ExportGridAs(int tag, const QString& fileName, GridTableView& grid)
{
    using namespace GridExportUnit;
    ExportSourceAs(tag, fileName, GridRows(grid, RecordRows(grid)));
}

void CopyGridSelection(GridTableView& grid)
{
    using namespace GridExportUnit;
    std::vector<int> rows;
    const DataSetTableModel* model = grid.DataController();
    for (const QModelIndex& index : grid.selectionModel()->selectedRows()) {
        if (model->PositionOfRow(index.row()) >= 0)
            rows.push_back(index.row());
    }
    // The selection lists its rows in no promised order; sorting puts the copied lines in the
    // order the grid shows them.
    std::sort(rows.begin(), rows.end());
    QApplication::clipboard()->setText(ExportSourceAsText(GridRows(grid, rows), QStringLiteral("\t"), false));
}
