/*
 * Picks one of three shared menus by what lies under the mouse and opens it there. A qualifying
 * mouse-up gets the single manager, creating it if needed, whose constructor has already built the
 * menus; the hit test then decides between footer, header and row.
 */
#include "vcl/grid/TreeListPopupMenuManager.h"

#include "vcl/grid/GridTreeListView.h"
#include "vcl/grid/TreeListFooterPopupMenu.h"
#include "vcl/grid/TreeListHeaderPopupMenu.h"
#include "vcl/grid/TreeListRowPopupMenu.h"

#include <QCursor>

TcxTreeListPopupMenuManager::TcxTreeListPopupMenuManager()
    : m_header(std::make_unique<TcxTreeListHeaderPopupMenu>()),
      m_footer(std::make_unique<TcxTreeListFooterPopupMenu>()), m_row(std::make_unique<TcxTreeListRowPopupMenu>())
{
    m_header->BuildMenu();
    m_footer->BuildMenu();
    m_row->BuildMenu();
}

// Defined here because the header only forward-declares the menu classes, and unique_ptr needs the
// complete types to delete them.
TcxTreeListPopupMenuManager::~TcxTreeListPopupMenuManager() = default;

TcxTreeListPopupMenuManager* TcxTreeListPopupMenuManager::AccessInstance(int request)
{
    return TcxPopupMenuInstance<TcxTreeListPopupMenuManager>::Access(request);
}

void TcxTreeListPopupMenuManager::ShowTreeListMenu(GridTreeListView& treeList, const QPoint& globalPosition)
{
    // A tree list with a nonzero tag gets no menu from here.
    if (treeList.Tag() != 0)
        return;
    const GridTreeListView::HitInfo hit = treeList.HitTest(treeList.mapFromGlobal(globalPosition));
    if (hit.code == GridTreeListView::htFooterCell) {
        // The tree must be set before PopupAt, since the menu's HasView and its actions depend on
        // it.
        m_footer->TreeList = &treeList;
        m_footer->PopupAt(hit.column, globalPosition);
    } else if (hit.code != GridTreeListView::htColumnHeader) {
        m_row->TreeList = &treeList;
        m_row->PopupAt(hit.column, globalPosition);
    } else {
        m_header->TreeList = &treeList;
        m_header->PopupAt(hit.column, globalPosition);
    }
}

void TreeListMouseUp(GridTreeListView& treeList, Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    if (IsMenuClick(button, shift))
        TcxTreeListPopupMenuManager::AccessInstance(1)->ShowTreeListMenu(treeList, QCursor::pos());
}
