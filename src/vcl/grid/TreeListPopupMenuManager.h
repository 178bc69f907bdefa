#pragma once

#include <QPoint>
#include <Qt>

#include <memory>

class GridTreeListView;
class TcxTreeListFooterPopupMenu;
class TcxTreeListHeaderPopupMenu;
class TcxTreeListRowPopupMenu;

// The three tree-list menus of the program, made on the first right click on
// a tree list and kept until the program ends.
class TcxTreeListPopupMenuManager
{
public:
    TcxTreeListPopupMenuManager();
    ~TcxTreeListPopupMenuManager();

    // 0 returns the instance (or nullptr), 1 makes it when missing and
    // returns it, 2 frees it; any other request raises.
    static TcxTreeListPopupMenuManager* AccessInstance(int request);

    // The menu for what lies at the point of the tree (global coordinates).
    void ShowTreeListMenu(GridTreeListView& treeList, const QPoint& globalPosition);

    TcxTreeListHeaderPopupMenu& HeaderMenu() { return *m_header; }
    TcxTreeListFooterPopupMenu& FooterMenu() { return *m_footer; }
    TcxTreeListRowPopupMenu& RowMenu() { return *m_row; }

private:
    std::unique_ptr<TcxTreeListHeaderPopupMenu> m_header;
    std::unique_ptr<TcxTreeListFooterPopupMenu> m_footer;
    std::unique_ptr<TcxTreeListRowPopupMenu> m_row;
};

// A tree list's mouse-up: the right button released with no modifier key
// shows the menu for what is under the mouse.
void TreeListMouseUp(GridTreeListView& treeList, Qt::MouseButton button, Qt::KeyboardModifiers shift);
