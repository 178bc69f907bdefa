#include "GridColumnSelector.h"

#include "GridTableView.h"

#include <QListWidget>
#include <QVBoxLayout>

GridColumnSelector::GridColumnSelector(GridTableView* grid)
    : QWidget(grid, Qt::Tool), m_grid(grid), m_list(new QListWidget(this))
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
    m_filling = true;
    m_list->clear();
    const DataSetTableModel* model = m_grid->DataController();
    for (int column = 0; column < model->columnCount(); ++column) {
        auto* item = new QListWidgetItem(model->headerData(column, Qt::Horizontal).toString(), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_grid->isColumnHidden(column) ? Qt::Unchecked : Qt::Checked);
    }
    m_filling = false;
}

void GridColumnSelector::itemChanged(QListWidgetItem* item)
{
    if (m_filling)
        return;
    m_grid->SetColumnVisible(m_list->row(item), item->checkState() == Qt::Checked);
}

#include "moc_GridColumnSelector.cpp"
