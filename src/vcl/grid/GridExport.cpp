#include "GridExport.h"

#include "Exceptions.h"
#include "Field.h"
#include "GridSummary.h"
#include "GridTableView.h"
#include "XlsWriter.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace GridExportUnit {

// The visible columns in the order the clerk put them.
std::vector<int> ShownColumns(const GridTableView& grid)
{
    std::vector<int> columns;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!grid.isColumnHidden(column))
            columns.push_back(column);
    }
    return columns;
}

// The model's rows that are records, after fetching them all.
std::vector<int> RecordRows(GridTableView& grid)
{
    DataSetTableModel* model = grid.DataController();
    while (model->canFetchMore({}))
        model->fetchMore({});
    std::vector<int> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->PositionOfRow(row) >= 0)
            rows.push_back(row);
    }
    return rows;
}

QString Caption(const GridTableView& grid, int column)
{
    return grid.DataController()->headerData(column, Qt::Horizontal).toString();
}

QString Cell(const GridTableView& grid, int row, int column)
{
    const DataSetTableModel* model = grid.DataController();
    return model->data(model->index(row, column)).toString();
}

// A value holding the separator, a quote or a line break goes in quotes
// (quotes doubled), so that "$ 10,00" stays one column.
QString Quoted(const QString& value, const QString& separator)
{
    if (!value.contains(separator) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
        !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Lines(GridTableView& grid, const std::vector<int>& rows, const QString& separator, bool withCaptions)
{
    const std::vector<int> columns = ShownColumns(grid);
    QString text;
    const auto line = [&](const auto& cellText) {
        QStringList cells;
        for (int column : columns)
            cells.append(Quoted(cellText(column), separator));
        text += cells.join(separator) + QStringLiteral("\r\n");
    };
    if (withCaptions)
        line([&](int column) { return Caption(grid, column); });
    for (int row : rows)
        line([&](int column) { return Cell(grid, row, column); });
    return text;
}

void Write(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw Exception(QStringLiteral("No se puede escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

} // namespace GridExportUnit

QString GridAsText(GridTableView& grid)
{
    using namespace GridExportUnit;
    return Lines(grid, RecordRows(grid), QStringLiteral(","), true);
}

void ExportGridToText(const QString& fileName, GridTableView& grid)
{
    GridExportUnit::Write(fileName, GridAsText(grid).toUtf8());
}

void ExportGridToHTML(const QString& fileName, GridTableView& grid)
{
    using namespace GridExportUnit;
    const std::vector<int> columns = ShownColumns(grid);
    QString html = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>") +
                   grid.objectName().toHtmlEscaped() +
                   QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\">\r\n<tr>");
    for (int column : columns)
        html += QStringLiteral("<th>") + Caption(grid, column).toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\r\n");
    for (int row : RecordRows(grid)) {
        html += QStringLiteral("<tr>");
        for (int column : columns)
            html += QStringLiteral("<td>") + Cell(grid, row, column).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\r\n");
    }
    html += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    Write(fileName, html.toUtf8());
}

void ExportGridToExcel(const QString& fileName, GridTableView& grid)
{
    using namespace GridExportUnit;
    const std::vector<int> columns = ShownColumns(grid);
    const std::vector<int> rows = RecordRows(grid);
    DataSetTableModel* model = grid.DataController();
    TClientDataSet* dataSet = grid.DataSet();
    XlsWriter sheet;
    for (int c = 0; c < int(columns.size()); ++c)
        sheet.AddText(0, c, Caption(grid, columns[size_t(c)]));
    for (int r = 0; r < int(rows.size()); ++r) {
        const int position = model->PositionOfRow(rows[size_t(r)]);
        for (int c = 0; c < int(columns.size()); ++c) {
            const int column = columns[size_t(c)];
            const TField* field = model->FieldOf(column);
            // A number stays a number for the spreadsheet's sums.
            if (field && SummaryKindAllowed(field->DataType(), TcxSummaryKind::skSum)) {
                const auto number = dataSet->withRecord(position, [field]() -> std::optional<double> {
                    if (field->IsNull())
                        return std::nullopt;
                    return field->AsFloat();
                });
                if (number)
                    sheet.AddNumber(r + 1, c, *number);
                continue;
            }
            const QString text = Cell(grid, rows[size_t(r)], column);
            if (!text.isEmpty())
                sheet.AddText(r + 1, c, text);
        }
    }
    sheet.Save(fileName);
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
    std::sort(rows.begin(), rows.end());
    QApplication::clipboard()->setText(Lines(grid, rows, QStringLiteral("\t"), false));
}
