#pragma once

#include <QString>

class GridTableView;
class TForm;

// The clerk's grid layouts, one ".gcf" file per grid in his own folder:
// the columns (order, width, visibility, sorting, grouping, summaries) and
// the view's switches, under the section "<form>.<view>: <view class>".

// "<form>.<view>: TcxGridDBTableView" for the grid's form and its view's name
// ("wndUsuarios.tvBrowser: TcxGridDBTableView").
QString GridLayoutSection(const GridTableView& grid);
// folder + "<form>-<grid>.gcf".
QString GridLayoutFileName(const QString& folder, const QString& formName, const QString& gridName);

// A missing file leaves the layout as designed.
void LoadViewLayout(GridTableView& view, const QString& fileName, const QString& section);
// Rewrites the view's sections of the file, keeping the others.
void SaveViewLayout(GridTableView& view, const QString& fileName, const QString& section);
// An empty section is the view's own.
void LoadGridLayout(GridTableView& grid, const QString& fileName, const QString& section);
void SaveGridLayout(GridTableView& grid, const QString& fileName, const QString& section);

// Every grid the form owns that is bound to data.
void LoadGridLayouts(TForm& form, const QString& folder);
void SaveGridLayouts(TForm& form, const QString& folder);
