#include "GridTreeListView.h"

#include "ExceptionHandler.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <exception>

GridTreeListView::GridTreeListView(QWidget* parent) : QTreeView(parent), m_model(new DataSetTreeModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &GridTreeListView::rememberExpandedNodes);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridTreeListView::restoreExpandedNodes);
    connect(m_model, &DataSetTreeModel::currentIndexChanged, this, &GridTreeListView::followDataSetCursor);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &GridTreeListView::headerClicked);
}

GridTreeListView::~GridTreeListView() = default;

void GridTreeListView::SetColumnSortOrder(int column, std::optional<Qt::SortOrder> order)
{
    m_model->SetColumnSortOrder(column, order);
}

void GridTreeListView::headerClicked(int section)
{
    const std::optional<Qt::SortOrder> current = m_model->ColumnSortOrder(section);
    try {
        SetColumnSortOrder(section, current == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void GridTreeListView::rememberExpandedNodes()
{
    m_expandedKeys.clear();
    // Walks only expanded nodes: their children are the only ones that can be.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex child = m_model->index(row, 0, parent);
            if (isExpanded(child)) {
                m_expandedKeys.insert(m_model->KeyTextOf(child));
                pending.append(child);
            }
        }
    }
}

void GridTreeListView::restoreExpandedNodes()
{
    for (const QString& key : std::as_const(m_expandedKeys)) {
        const QModelIndex node = m_model->IndexOfKeyText(key);
        if (node.isValid())
            expand(node);
    }
}

void GridTreeListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_followingDataSet || !current.isValid())
        return;
    try {
        m_model->SetCurrentIndex(current);
    } catch (...) {
        HandleException(std::current_exception());
        followDataSetCursor(m_model->CurrentIndex());
    }
}

void GridTreeListView::followDataSetCursor(const QModelIndex& current)
{
    if (!selectionModel() || m_model->PositionOf(current) == m_model->PositionOf(currentIndex()))
        return;
    m_followingDataSet = true;
    if (!current.isValid()) {
        selectionModel()->clearCurrentIndex();
    } else {
        // The focused node is shown: its ancestors open.
        for (QModelIndex ancestor = current.parent(); ancestor.isValid(); ancestor = ancestor.parent())
            expand(ancestor);
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(current);
    }
    m_followingDataSet = false;
}

#include "moc_GridTreeListView.cpp"
