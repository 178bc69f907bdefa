/*
 * Reads and replaces the two view styles of a grid, which are kept in its GridItemDelegate and
 * nowhere else here. Each setter hands the other style back unchanged to apply, which also colours
 * the viewport. On a grid with another kind of delegate the setters do nothing and the getters
 * return an empty style.
 */
#include "vcl/grid/GridStyles.h"

#include "vcl/grid/GridItemDelegate.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QPalette>

namespace GridStylesUnit {

GridItemDelegate* delegateOf(const GridTableView& Grid)
{
    return qobject_cast<GridItemDelegate*>(Grid.itemDelegate());
}

void apply(GridTableView& Grid, const GridCellStyle& Background, const GridCellStyle& Content)
{
    GridItemDelegate* delegate = delegateOf(Grid);
    if (!delegate)
        return;
    delegate->SetStyles(Background, Content);
    // Taken from the application's palette, not the viewport's, which may still hold the colour of
    // an earlier style; an empty style thus undoes it.
    const QColor base = QApplication::palette(&Grid).color(QPalette::Base);
    QPalette colours = Grid.viewport()->palette();
    colours.setColor(QPalette::Base, Background.background.value_or(base));
    Grid.viewport()->setPalette(colours);
    Grid.viewport()->update();
}

} // namespace GridStylesUnit

void SetGridBackgroundStyle(GridTableView& Grid, const GridCellStyle& Style)
{
    GridStylesUnit::apply(Grid, Style, GridContentStyle(Grid));
}

void SetGridContentStyle(GridTableView& Grid, const GridCellStyle& Style)
{
    GridStylesUnit::apply(Grid, GridBackgroundStyle(Grid), Style);
}

GridCellStyle GridBackgroundStyle(const GridTableView& Grid)
{
    const GridItemDelegate* delegate = GridStylesUnit::delegateOf(Grid);
    return delegate ? delegate->BackgroundStyle() : GridCellStyle{};
}

GridCellStyle GridContentStyle(const GridTableView& Grid)
{
    const GridItemDelegate* delegate = GridStylesUnit::delegateOf(Grid);
    return delegate ? delegate->ContentStyle() : GridCellStyle{};
}
