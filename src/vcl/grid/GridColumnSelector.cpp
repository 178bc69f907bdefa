/*
 * Lists a view's columns as check boxes and passes each tick back to the view. The public
 * constructors wrap the grid or tree in two callbacks, so the rest works without knowing which
 * view it serves. The list stays empty until refresh fills it.
 */
#include "vcl/grid/GridColumnSelector.h"

#include "vcl/grid/GridTableView.h"
#include "vcl/grid/GridTreeListView.h"

#include <QListWidget>
#include <QVBoxLayout>

GridColumnSelector::GridColumnSelector(GridTableView* grid)
    : GridColumnSelector(
          grid, grid->DataController(), [grid](int column) { return !grid->isColumnHidden(column); },
          [grid](int column, bool visible) { grid->SetColumnVisible(column, visible); })
{
}

GridColumnSelector::GridColumnSelector(GridTreeListView* tree)
    : GridColumnSelector(
          tree, tree->DataController(), [tree](int column) { return !tree->isColumnHidden(column); },
          [tree](int column, bool visible) { tree->SetColumnVisible(column, visible); })
{
}

GridColumnSelector::GridColumnSelector(QWidget* view, QAbstractItemModel* model, ColumnShown shown, ShowColumn show)
    : QWidget(view, Qt::Tool), m_model(model), m_shown(std::move(shown)), m_show(std::move(show)),
      m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Selector de columnas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    resize(220, 280);
    connect(m_list, &QListWidget::itemChanged, this, &GridColumnSelector::itemChanged);
}

void GridColumnSelector::refresh()
{
    // Setting an item's flags and check state emits itemChanged; without this guard, filling the
    // list would call back into the view for each column.
    m_filling = true;
    m_list->clear();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        auto* item = new QListWidgetItem(m_model->headerData(column, Qt::Horizontal).toString(), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_shown(column) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void GridColumnSelector::itemChanged(QListWidgetItem* item)
{
    if (m_filling)
        return;
    // The list row is the model's column number, because refresh adds one item per column in model
    // order.
    m_show(m_list->row(item), item->checkState() == Qt::Checked);
}

#include "moc_GridColumnSelector.cpp"
