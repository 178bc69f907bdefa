/*
 * Fills a column header's menu and carries out its commands on the grid for the current Column.
 * BuildMenu creates the items and keeps pointers to those whose state varies; UpdateMenu
 * dereferences these pointers, so it can run only after BuildMenu. The checks are derived from the
 * grid's state and not from the last click.
 */
#include "vcl/grid/GridHeaderPopupMenu.h"

#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

void TcxGridCustomHeaderPopupMenu::HideColumn()
{
    if (Grid && Column >= 0)
        Grid->SetColumnVisible(Column, false);
}

void TcxGridCustomHeaderPopupMenu::ToggleColumnSelector()
{
    // The check mark is read back from the grid after the change, so it shows the state the grid
    // really took. The item is null until a derived menu's BuildMenu creates it.
    Grid->SetColumnSelectorVisible(!Grid->ColumnSelectorVisible());
    if (m_columnSelectorItem)
        m_columnSelectorItem->setChecked(Grid->ColumnSelectorVisible());
}

void TcxGridHeaderPopupMenu::BuildMenu()
{
    QMenu* menu = Menu();
    m_ascending = AddItem(menu, QStringLiteral("Ordenar &Ascendente"), 0, [this] { sortFromMenu(Qt::AscendingOrder); });
    m_descending =
        AddItem(menu, QStringLiteral("Ordenar &Descendente"), 1, [this] { sortFromMenu(Qt::DescendingOrder); });
    menu->addSeparator();
    m_groupBy = AddItem(menu, QStringLiteral("&Agrupar por esta columna"), 0, [this] { groupByColumn(); });
    AddItem(menu, QStringLiteral("&Ocultar esta columna"), 0, [this] { HideColumn(); });
    m_columnSelectorItem =
        AddItem(menu, QStringLiteral("&Selector de columnas..."), 0, [this] { ToggleColumnSelector(); });
    menu->addSeparator();
    QMenu* alignment = menu->addMenu(QStringLiteral("&Alineación"));
    m_alignLeft = AddItem(alignment, QStringLiteral("Alinear &Izquierda"), 0, [this] { align(Qt::AlignLeft); });
    m_alignRight = AddItem(alignment, QStringLiteral("Alinear &Derecha"), 1, [this] { align(Qt::AlignRight); });
    m_alignCenter = AddItem(alignment, QStringLiteral("Alinear &Centro"), 2, [this] { align(Qt::AlignHCenter); });
    m_autoWidth = AddItem(menu, QStringLiteral("Auto tamaño de columna"), 0,
                          [this] { Grid->SetColumnAutoWidth(!Grid->ColumnAutoWidth()); });
    AddItem(menu, QStringLiteral("Mejor A&juste"), 0, [this] { Grid->ApplyBestFit(Column); });
    AddItem(menu, QStringLiteral("Mejor Ajuste (Todas las columnas)"), 0, [this] { Grid->ApplyBestFitAll(); });
    menu->addSeparator();
    AddItem(menu, QStringLiteral("Restaurar"), 0, [this] { Grid->RestoreDefaultLayout(); });
    // These items form no action group: nothing here makes them exclude each other, so UpdateMenu
    // sets each check by itself.
    for (QAction* item : {m_ascending, m_descending, m_columnSelectorItem, m_alignLeft, m_alignRight, m_alignCenter,
                          m_autoWidth})
        item->setCheckable(true);
}

void TcxGridHeaderPopupMenu::UpdateMenu()
{
    const DataSetTableModel* model = Grid->DataController();
    // Both order items stay unchecked when the view is sorted by another column.
    const bool sorted = model->SortColumn() == Column;
    m_ascending->setEnabled(Grid->Sortable());
    m_descending->setEnabled(Grid->Sortable());
    m_ascending->setChecked(sorted && model->SortOrder() == Qt::AscendingOrder);
    m_descending->setChecked(sorted && model->SortOrder() == Qt::DescendingOrder);
    // Grouping is offered only while the view has its group box turned on.
    m_groupBy->setVisible(Grid->ViewOptions().groupByBox);
    m_columnSelectorItem->setChecked(Grid->ColumnSelectorVisible());
    // The mask drops the vertical flags, so left combined with vertical centring still compares
    // equal to AlignLeft. A justified column checks none of the three.
    const Qt::Alignment horizontal = Grid->ColumnAlignment(Column) & Qt::AlignHorizontal_Mask;
    m_alignLeft->setChecked(horizontal == Qt::AlignLeft);
    m_alignRight->setChecked(horizontal == Qt::AlignRight);
    m_alignCenter->setChecked(horizontal == Qt::AlignHCenter);
    m_autoWidth->setChecked(Grid->ColumnAutoWidth());
}

void TcxGridHeaderPopupMenu::sortFromMenu(Qt::SortOrder order)
{
    // The view sorts by one column at a time besides its groups: choosing the
    // order it already has takes the sorting off.
    const DataSetTableModel* model = Grid->DataController();
    // With column 2 sorted ascending, choosing ascending again passes -1, while choosing
    // descending sorts column 2 the other way.
    if (model->SortColumn() == Column && model->SortOrder() == order)
        Grid->SortByColumn(-1, Qt::AscendingOrder);
    else
        Grid->SortByColumn(Column, order);
}

void TcxGridHeaderPopupMenu::groupByColumn()
{
    // The column is grouped first and then hidden from the shown columns.
    Grid->ViewOptions().groupByBox = true;
    Grid->GroupByColumn(Column);
    Grid->SetColumnVisible(Column, false);
}

void TcxGridHeaderPopupMenu::align(Qt::Alignment alignment)
{
    // The alignment is written straight into the model's column, replacing the former flags, so
    // rows and header are both asked to repaint here.
    Grid->DataController()->Column(Column).alignment = alignment;
    Grid->viewport()->update();
    Grid->horizontalHeader()->viewport()->update();
}
