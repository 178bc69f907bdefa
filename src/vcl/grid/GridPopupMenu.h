#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class GridTableView;
class QAction;
class QMenu;

// A menu shared by every grid: built once, pointed at the grid and column
// under the mouse each time it pops up.
class TcxCustomGridPopupMenu
{
public:
    enum MenuKind { mkHeader = 0, mkRow = 1, mkFooter = 2 };

    explicit TcxCustomGridPopupMenu(MenuKind kind);
    virtual ~TcxCustomGridPopupMenu();
    TcxCustomGridPopupMenu(const TcxCustomGridPopupMenu&) = delete;
    TcxCustomGridPopupMenu& operator=(const TcxCustomGridPopupMenu&) = delete;

    const MenuKind Kind;
    QMenu* Menu() const { return m_menu.get(); }
    int Column = -1;
    QPointer<GridTableView> Grid;

    // Adds the items; run once.
    virtual void BuildMenu() = 0;
    // Checks, shows and enables the items for Grid and Column.
    virtual void UpdateMenu() {}
    void PopupAt(int column, const QPoint& globalPosition);

protected:
    // An item whose click runs onClick on a live grid; failures go to the
    // application's handler.
    QAction* AddItem(QMenu* menu, const QString& caption, int tag, std::function<void()> onClick);

private:
    std::unique_ptr<QMenu> m_menu;
};
