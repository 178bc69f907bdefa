/*
 * Shows a grid's popup menu for a column, storing the column before UpdateMenu runs so the items
 * can be adjusted to it, and runs an item's handler only while Grid still points at a living grid.
 */
#include "GridPopupMenu.h"

#include "ExceptionHandler.h"
#include "GridTableView.h"

#include <QAction>
#include <QMenu>

#include <exception>

TcxCustomGridPopupMenu::TcxCustomGridPopupMenu(MenuKind kind) : Kind(kind), m_menu(std::make_unique<QMenu>()) {}

TcxCustomGridPopupMenu::~TcxCustomGridPopupMenu() = default;

void TcxCustomGridPopupMenu::PopupAt(int column, const QPoint& globalPosition)
{
    Column = column;
    UpdateMenu();
    m_menu->popup(globalPosition);
}

QAction* TcxCustomGridPopupMenu::AddItem(QMenu* menu, const QString& caption, int tag, std::function<void()> onClick)
{
    QAction* action = menu->addAction(caption);
    action->setData(tag);
    QObject::connect(action, &QAction::triggered, action, [this, onClick = std::move(onClick)] {
        if (!Grid)
            return;
        // An exception must not leave a slot and pass through Qt's event loop.
        try {
            onClick();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
    return action;
}
