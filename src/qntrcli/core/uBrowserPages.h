#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class GridTableView;
class TDataSource;
class TForm;
class TPageControl;
class TTabSheet;

// The pages a browser adds after its own: a page of its page control laid out
// top to bottom without margins, and a grid that fills it.
TTabSheet* AddBrowserPage(TForm& form, const QString& name, TPageControl* pages, const QString& caption);

enum class TPageGridEdit { ReadOnly, Editable };
GridTableView* AddPageGrid(TForm& form, const QString& name, TTabSheet* page, TDataSource* source,
                           TPageGridEdit edit = TPageGridEdit::ReadOnly);

// Columns by field name and caption (UTF-8).
void AddCaptionedColumns(GridTableView& grid, std::initializer_list<std::pair<const char*, const char*>> columns);
