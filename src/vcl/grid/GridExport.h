#pragma once

#include <QString>

class GridTableView;

// A grid's rows as the clerk sees them (visible columns in their order, the
// texts shown, groups expanded), written out or copied. Every row is read,
// not only the ones the view has fetched.

// Captions and rows, separated by ",", one line each (CR LF); a value
// holding a separator, quote or line break is quoted.
QString GridAsText(GridTableView& grid);
void ExportGridToText(const QString& fileName, GridTableView& grid);
void ExportGridToHTML(const QString& fileName, GridTableView& grid);
// Numbers go as numbers, everything else as the text shown.
void ExportGridToExcel(const QString& fileName, GridTableView& grid);
// One of the three by the row menu's tag (ExportSourceAs).
void ExportGridAs(int tag, const QString& fileName, GridTableView& grid);
// The selected rows, tab separated (quoted as above), to the clipboard.
void CopyGridSelection(GridTableView& grid);
