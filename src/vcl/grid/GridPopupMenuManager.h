#pragma once

#include "vcl/grid/GridPrintConfig.h"

#include <QPoint>
#include <Qt>

#include <memory>

class GridTableView;
class TcxGridFooterPopupMenu;
class TcxGridHeaderPopupMenu;
class TcxGridRowPopupMenu;

// The three grid menus of the program, made on the first right click and
// kept until the program ends.
class TcxGridPopupMenuManager
{
public:
    TcxGridPopupMenuManager();
    ~TcxGridPopupMenuManager();

    // 0 returns the instance (or nullptr), 1 makes it when missing and
    // returns it, 2 frees it; any other request raises.
    static TcxGridPopupMenuManager* AccessInstance(int request);

    // The menu for what lies at the point of the grid (global coordinates).
    void ShowGridMenu(GridTableView& grid, const TPrintConfig& config, const QPoint& globalPosition);

    TcxGridHeaderPopupMenu& HeaderMenu() { return *m_header; }
    TcxGridFooterPopupMenu& FooterMenu() { return *m_footer; }
    TcxGridRowPopupMenu& RowMenu() { return *m_row; }

private:
    std::unique_ptr<TcxGridHeaderPopupMenu> m_header;
    std::unique_ptr<TcxGridFooterPopupMenu> m_footer;
    std::unique_ptr<TcxGridRowPopupMenu> m_row;
};

// A grid's mouse-up: the right button released with no modifier key shows
// the menu for what is under the mouse.
void GridMouseUp(GridTableView& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift);
void GridMouseUpCfg(GridTableView& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                    const TPrintConfig& config);
// The hit code at the mouse; double-click handlers act only on a data cell.
int GridHitCode(const GridTableView& grid);
bool GridHitOnCell(const GridTableView& grid);
