#pragma once

#include <QString>

#include <optional>

// The rows of a view as its exports read them: the shown columns in the
// clerk's order and the texts shown, every row (groups and nodes expanded).
class GridExportSource
{
public:
    virtual ~GridExportSource() = default;

    // The name the view goes by (the HTML page's title).
    virtual QString Title() const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString Caption(int column) const = 0;
    virtual int RowCount() const = 0;
    virtual QString Text(int row, int column) const = 0;
    // A column of numbers goes to a spreadsheet as numbers (for its sums).
    virtual bool IsNumberColumn(int column) const = 0;
    // The number of a cell of such a column; none for a null value.
    virtual std::optional<double> Number(int row, int column) const = 0;
};

// Captions (withCaptions) and rows joined by separator, one line each (CR LF);
// a value holding the separator, a quote or a line break is quoted.
QString ExportSourceAsText(const GridExportSource& source, const QString& separator, bool withCaptions);
// Raise, in Spanish, when the file cannot be written.
void ExportSourceToText(const QString& fileName, const GridExportSource& source);
void ExportSourceToHTML(const QString& fileName, const GridExportSource& source);
void ExportSourceToExcel(const QString& fileName, const GridExportSource& source);
// The export a row menu's item asks for: tag 1 a spreadsheet, 2 a web page,
// 3 a text file.
void ExportSourceAs(int tag, const QString& fileName, const GridExportSource& source);
