/*
 * Chooses and opens the menu that fits the part of the grid under the mouse. A mouse-up goes from
 * GridMouseUp, which supplies an initial print configuration, to GridMouseUpCfg, which filters the
 * click and fetches the shared manager, and on to ShowGridMenu. As the menus serve every grid,
 * each branch there sets the target grid and any mode before PopupAt, which updates the items.
 */
#include "vcl/grid/GridPopupMenuManager.h"

#include "vcl/grid/GridFooterPopupMenu.h"
#include "vcl/grid/GridHeaderPopupMenu.h"
#include "vcl/grid/GridRowPopupMenu.h"
#include "vcl/grid/GridTableView.h"

#include <QCursor>

TcxGridPopupMenuManager::TcxGridPopupMenuManager()
    : m_header(std::make_unique<TcxGridHeaderPopupMenu>()), m_footer(std::make_unique<TcxGridFooterPopupMenu>()),
      m_row(std::make_unique<TcxGridRowPopupMenu>())
{
    // The items are added once, here, so every later popup only has to update them.
    m_header->BuildMenu();
    m_footer->BuildMenu();
    m_row->BuildMenu();
}

TcxGridPopupMenuManager::~TcxGridPopupMenuManager() = default;

TcxGridPopupMenuManager* TcxGridPopupMenuManager::AccessInstance(int request)
{
    return TcxPopupMenuInstance<TcxGridPopupMenuManager>::Access(request);
}

void TcxGridPopupMenuManager::ShowGridMenu(GridTableView& grid, const TPrintConfig& config,
                                           const QPoint& globalPosition)
{
    // A grid whose Tag is not 0 shows none of these menus.
    if (grid.Tag() != 0)
        return;
    // HitTest gets the point in the grid's own coordinates, while the menus open at the global
    // one.
    const GridTableView::HitInfo hit = grid.HitTest(grid.mapFromGlobal(globalPosition));
    if (hit.code == GridTableView::htColumnHeader && hit.column >= 0) {
        m_header->Grid = &grid;
        m_header->PopupAt(hit.column, globalPosition);
    } else if ((hit.code == GridTableView::htFooter || hit.code == GridTableView::htFooterCell) && hit.column >= 0) {
        m_footer->Grid = &grid;
        // One menu serves both kinds of footer, so the flag is set each time; otherwise the last
        // popup's value would remain.
        m_footer->GroupFooterMode = false;
        m_footer->PopupAt(hit.column, globalPosition);
    } else if ((hit.code == GridTableView::htGroupFooter || hit.code == GridTableView::htGroupFooterCell) &&
               hit.column >= 0) {
        m_footer->Grid = &grid;
        m_footer->GroupFooterMode = true;
        m_footer->PopupAt(hit.column, globalPosition);
    } else {
        // Header and footer hits without a column end up here too, so the column passed on may be
        // negative.
        m_row->Grid = &grid;
        m_row->PrintConfig = config;
        m_row->PopupAt(hit.column, globalPosition);
    }
}

void GridMouseUp(GridTableView& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    TPrintConfig config;
    InitPrintConfig(config);
    GridMouseUpCfg(grid, button, shift, config);
}

void GridMouseUpCfg(GridTableView& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                    const TPrintConfig& config)
{
    if (!IsMenuClick(button, shift))
        return;
    // Request 1 makes the manager if it is missing, so the result is never null.
    TcxGridPopupMenuManager::AccessInstance(1)->ShowGridMenu(grid, config, QCursor::pos());
}

// Tests where the mouse is at the moment of the call, not where an earlier event took place.
int GridHitCode(const GridTableView& grid) { return grid.HitTest(grid.mapFromGlobal(QCursor::pos())).code; }

bool GridHitOnCell(const GridTableView& grid) { return GridHitCode(grid) == GridTableView::htCell; }
