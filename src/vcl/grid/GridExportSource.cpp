/*
 * Turns the rows and columns of a GridExportSource into separated text, an HTML table or a
 * spreadsheet. The text and HTML exports build the whole document in memory and encode it as UTF-8
 * before a shared helper writes it out, while the spreadsheet is filled cell by cell and saved by
 * XlsWriter. The source is read only through its interface, with row and column indexes starting
 * at zero.
 */
#include "vcl/grid/GridExportSource.h"

#include "common/Exceptions.h"
#include "vcl/grid/XlsWriter.h"

#include <QSaveFile>
#include <QStringList>

namespace GridExportSourceUnit {

// A value holding the separator, a quote or a line break goes in quotes
// (quotes doubled), so that "$ 10,00" stays one column.
QString Quoted(const QString& value, const QString& separator)
{
    // Only the separator in use matters: "10,00" is quoted in comma separated text but stays plain
    // when the separator is a tab.
    if (!value.contains(separator) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
        !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
    // doubled too: 5" x 3 becomes "5"" x 3".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void Write(const QString& fileName, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // export leaves an existing file as it was. Without the Text flag the CR LF endings go out
    // unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw Exception(QStringLiteral("No se puede escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

} // namespace GridExportSourceUnit

QString ExportSourceAsText(const GridExportSource& source, const QString& separator, bool withCaptions)
{
    using GridExportSourceUnit::Quoted;
    QString text;
    // Captions and data rows share this lambda, so both are quoted and joined alike; the caller
    // passes a function giving the text of a column.
    const auto line = [&](const auto& cellText) {
        QStringList cells;
        for (int column = 0; column < source.ColumnCount(); ++column)
            cells.append(Quoted(cellText(column), separator));
        text += cells.join(separator) + QStringLiteral("\r\n");
    };
    if (withCaptions)
        line([&](int column) { return source.Caption(column); });
    for (int row = 0; row < source.RowCount(); ++row)
        line([&](int column) { return source.Text(row, column); });
    return text;
}

void ExportSourceToText(const QString& fileName, const GridExportSource& source)
{
    GridExportSourceUnit::Write(fileName, ExportSourceAsText(source, QStringLiteral(","), true).toUtf8());
}

void ExportSourceToHTML(const QString& fileName, const GridExportSource& source)
{
    // The charset declared here must match the toUtf8 call at the end. Title, captions and texts
    // are escaped, so "A<B" is written as "A&lt;B" and cannot break the markup.
    QString html = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>") +
                   source.Title().toHtmlEscaped() +
                   QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\">\r\n<tr>");
    for (int column = 0; column < source.ColumnCount(); ++column)
        html += QStringLiteral("<th>") + source.Caption(column).toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\r\n");
    for (int row = 0; row < source.RowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < source.ColumnCount(); ++column)
            html += QStringLiteral("<td>") + source.Text(row, column).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\r\n");
    }
    html += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    GridExportSourceUnit::Write(fileName, html.toUtf8());
}

void ExportSourceAs(int tag, const QString& fileName, const GridExportSource& source)
{
    // A tag other than 1 or 2 falls through to the text export.
    if (tag == 1)
        ExportSourceToExcel(fileName, source);
    else if (tag == 2)
        ExportSourceToHTML(fileName, source);
    else
        ExportSourceToText(fileName, source);
}

void ExportSourceToExcel(const QString& fileName, const GridExportSource& source)
{
    XlsWriter sheet;
    for (int column = 0; column < source.ColumnCount(); ++column)
        sheet.AddText(0, column, source.Caption(column));
    // Captions take sheet row 0, so data row 0 lands in sheet row 1.
    for (int row = 0; row < source.RowCount(); ++row) {
        for (int column = 0; column < source.ColumnCount(); ++column) {
            if (source.IsNumberColumn(column)) {
                // A null number adds no cell, rather than a zero that would count in an average.
                if (const std::optional<double> number = source.Number(row, column))
                    sheet.AddNumber(row + 1, column, *number);
                continue;
            }
            const QString text = source.Text(row, column);
            if (!text.isEmpty())
                sheet.AddText(row + 1, column, text);
        }
    }
    sheet.Save(fileName);
}
