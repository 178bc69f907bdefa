/*
 * Fills the column header menu and carries out its commands on the tree list and column it was
 * opened for. The actions are made once in BuildMenu and look up TreeList and Column when they
 * fire; UpdateMenu then sets the two sort items from the column's present order. It needs the
 * actions BuildMenu stored.
 */
#include "vcl/grid/TreeListHeaderPopupMenu.h"

#include "vcl/grid/GridTreeListView.h"

#include <QAction>
#include <QMenu>

#include <optional>

void TcxTreeListCustomHeaderPopupMenu::HideColumn()
{
    // Does nothing when the tree list is gone or the click hit no column.
    if (TreeList && Column >= 0)
        TreeList->SetColumnVisible(Column, false);
}

// Shows the selector and, in spite of the name, does not hide it on a second call.
void TcxTreeListCustomHeaderPopupMenu::ToggleColumnSelector() { TreeList->SetColumnSelectorVisible(true); }

void TcxTreeListHeaderPopupMenu::BuildMenu()
{
    QMenu* menu = Menu();
    m_ascending = AddItem(menu, QStringLiteral("Ordenar &Ascendente"), 0, [this] { sortFromMenu(Qt::AscendingOrder); });
    m_descending =
        AddItem(menu, QStringLiteral("Ordenar &Descendente"), 1, [this] { sortFromMenu(Qt::DescendingOrder); });
    menu->addSeparator();
    AddItem(menu, QStringLiteral("&Ocultar esta columna"), 0, [this] { HideColumn(); });
    AddItem(menu, QStringLiteral("&Selector de Columnas..."), 0, [this] { ToggleColumnSelector(); });
    menu->addSeparator();
    AddItem(menu, QStringLiteral("Mejor A&juste"), 0, [this] { TreeList->ApplyBestFit(Column); });
    AddItem(menu, QStringLiteral("Mejor Ajuste (Todas las columnas)"), 0, [this] { TreeList->ApplyBestFitAll(); });
    menu->addSeparator();
    AddItem(menu, QStringLiteral("Restaurar"), 0, [this] { TreeList->RestoreDefaultLayout(); });
    m_ascending->setCheckable(true);
    m_descending->setCheckable(true);
}

void TcxTreeListHeaderPopupMenu::UpdateMenu()
{
    const std::optional<Qt::SortOrder> order = TreeList->DataController()->ColumnSortOrder(Column);
    m_ascending->setEnabled(TreeList->Sortable());
    m_descending->setEnabled(TreeList->Sortable());
    // An unsorted column gives an empty optional, which equals neither order, so both items end up
    // unchecked.
    m_ascending->setChecked(order == Qt::AscendingOrder);
    m_descending->setChecked(order == Qt::DescendingOrder);
}

void TcxTreeListHeaderPopupMenu::sortFromMenu(Qt::SortOrder order)
{
    // Unlike a grid's, the other columns keep their sorting; choosing the
    // order the column already has takes its sorting off.
    const bool already = TreeList->DataController()->ColumnSortOrder(Column) == order;
    // On an ascending column, "Ascendente" passes nullopt and "Descendente" passes the descending
    // order.
    TreeList->SetColumnSortOrder(Column, already ? std::nullopt : std::optional<Qt::SortOrder>(order));
}
