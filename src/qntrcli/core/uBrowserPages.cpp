/*
 * Builds a browser's extra pages in three steps: a page with its layout, a grid bound to a data
 * source inside it, then the grid's columns. The steps go in that order, since the grid is placed
 * through the page's layout.
 */
#include "qntrcli/core/uBrowserPages.h"

#include "vcl/Form.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>

TTabSheet* AddBrowserPage(TForm& form, const QString& name, TPageControl* pages, const QString& caption)
{
    auto* sheet = form.CreateComponent<TTabSheet>(name, pages, caption);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    return sheet;
}

// The page must already have a layout, as those from AddBrowserPage do, because page->layout() is
// used without a test.
GridTableView* AddPageGrid(TForm& form, const QString& name, TTabSheet* page, TDataSource* source,
                           TPageGridEdit edit)
{
    auto* grid = form.CreateComponent<GridTableView>(name, page);
    grid->SetDataSource(source);
    if (edit == TPageGridEdit::ReadOnly)
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page->layout()->addWidget(grid);
    return grid;
}

void AddCaptionedColumns(GridTableView& grid, std::initializer_list<std::pair<const char*, const char*>> columns)
{
    for (const auto& [field, caption] : columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grid.AddColumn(column);
    }
}
