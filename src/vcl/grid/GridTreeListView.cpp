/*
 * Keeps a tree view and its dataset-backed model in step. A node focused in the view goes through
 * currentChanged to the model, and a cursor move reported by the model comes back through
 * followDataSetCursor; both use m_followingDataSet so that a move made for the dataset is not sent
 * back to it. A model reset runs between rememberExpandedNodes and restoreExpandedNodes, which
 * carry the open nodes across by key text. Footer texts are made on request from summaries that
 * the constructor's connections drop when the data changes.
 */
#include "vcl/grid/GridTreeListView.h"

#include "vcl/ExceptionHandler.h"
#include "midas/Field.h"
#include "vcl/grid/GridCellHint.h"
#include "vcl/grid/GridFooter.h"

#include <QEvent>
#include <QHelpEvent>
#include <QStyleOptionViewItem>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <exception>

GridTreeListView::GridTreeListView(QWidget* parent) : QTreeView(parent), m_model(new DataSetTreeModel(this))
{
    // First: laying the view out places the footer.
    m_footer = new GridFooter(
        this, header(), [this](int column) { return FooterSummaryText(column); },
        [this](int column) { return m_model->ColumnAlignment(column); });
    // The kept summaries are dropped before the repaint is asked, so the footer asks for fresh
    // values when it draws.
    const auto summariesChanged = [this] {
        m_summaries.Forget();
        m_footer->update();
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, summariesChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, summariesChanged);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt then takes one row's height for all instead of measuring each node, which holds only
    // while no node needs a taller row.
    setUniformRowHeights(true);
    // Tied to the signal before the reset, because the view forgets its open nodes during it.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &GridTreeListView::rememberExpandedNodes);
    // Connected after setModel, so it runs after the view's own reset handler, which would
    // otherwise close the nodes again.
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

// An unsorted or descending column becomes ascending and an ascending one descending, so a click
// does not take the sorting off. Errors are reported here because an exception must not leave a
// slot into Qt's event handling.
void GridTreeListView::headerClicked(int section)
{
    if (!m_sortable)
        return;
    const std::optional<Qt::SortOrder> current = m_model->ColumnSortOrder(section);
    try {
        SetColumnSortOrder(section, current == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void GridTreeListView::SetMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// selectedRows gives one index per row in the order of the selection, hence the sort: nodes at 7,
// 2 and 5 come back as 2, 5, 7.
std::vector<int> GridTreeListView::SelectedPositions() const
{
    std::vector<int> positions;
    if (!selectionModel())
        return positions;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        positions.push_back(m_model->PositionOf(index));
    std::sort(positions.begin(), positions.end());
    return positions;
}

bool GridTreeListView::FooterVisible() const
{
    // Asks for the footer's own setting: isVisible would be false while the tree itself is not on
    // screen.
    return m_footer->isVisibleTo(const_cast<GridTreeListView*>(this));
}

void GridTreeListView::SetFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    updateGeometries();
}

void GridTreeListView::SetFooterSummary(int column, TcxSummaryKind kind)
{
    m_summaries.Set(m_model->Column(column), m_model->FieldOf(column), kind);
    m_footer->update();
}

Variant GridTreeListView::FooterSummaryValue(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return Variant::null();
    // The computation is passed as a function, leaving it to m_summaries when to run it.
    return m_summaries.Value(column, m_model->Columns()[column], m_model->FieldOf(column),
                             [this, column] { return computeFooterSummary(column); });
}

Variant GridTreeListView::computeFooterSummary(int column)
{
    return ComputeSummary(*m_model->DataSet(), *m_model->FieldOf(column), m_model->Columns()[column].footerSummary,
                          false, nullptr, true);
}

QString GridTreeListView::FooterSummaryText(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return {};
    return FooterText(m_model->Columns()[column], m_model->FieldOf(column), FooterSummaryValue(column));
}

void GridTreeListView::updateGeometries()
{
    QTreeView::updateGeometries();
    if (!m_footer)
        return;
    shareColumnWidths();
    const QMargins margins = viewportMargins();
    const int left = IndicatorVisible() ? m_indicator->width() : 0;
    // Only the left margin (indicator) and the bottom one (footer) are set here; top and right
    // stay as the base layout left them. They are compared first because setting margins moves the
    // viewport and can start another layout.
    if (margins.bottom() != m_footer->neededHeight() || margins.left() != left)
        setViewportMargins(left, margins.top(), margins.right(), m_footer->neededHeight());
    m_footer->placeUnder(viewport()->geometry());
    // The strip fills the left margin: with the viewport at x 13 and a strip of 12, it starts at 1
    // and ends where the rows begin.
    if (IndicatorVisible())
        m_indicator->setGeometry(viewport()->x() - left, viewport()->y(), left, viewport()->height());
}

void GridTreeListView::keyboardSearch(const QString& search)
{
    const QString text = m_incrementalSearch.Typed(search);
    if (text.isEmpty() || m_model->rowCount() == 0)
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // The search starts at the first root and goes down into collapsed nodes too; it stops at one
    // hit.
    const QModelIndexList found = m_model->match(m_model->index(0, column), Qt::DisplayRole, text, 1,
                                                 Qt::MatchStartsWith | Qt::MatchRecursive);
    if (found.isEmpty())
        return;
    for (QModelIndex ancestor = found.first().parent(); ancestor.isValid(); ancestor = ancestor.parent())
        expand(ancestor);
    setCurrentIndex(found.first());
    scrollTo(found.first());
}

bool GridTreeListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    ShowCellHint(*this, static_cast<const QHelpEvent&>(*event), option);
    return true;
}

void GridTreeListView::rememberExpandedNodes()
{
    m_expandedKeys.clear();
    // Walks only expanded nodes: their children are the only ones that can be.
    QList<QModelIndex> pending{QModelIndex()};
    // The list works as a stack, started with the invalid index that stands for the parent of the
    // roots.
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
        // A key whose node went away with the reset gives an invalid index and is skipped.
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
    // When the dataset refuses the move, the error is reported and the focus goes back to the node
    // the model still holds as current.
    try {
        m_model->SetCurrentIndex(current);
    } catch (...) {
        HandleException(std::current_exception());
        followDataSetCursor(m_model->CurrentIndex());
    }
}

void GridTreeListView::followDataSetCursor(const QModelIndex& current)
{
    // Positions are compared, not indexes, so a focus that only differs in its column stays where
    // the clerk put it.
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

int GridTreeListView::FocusedLevel() const
{
    // Counts the steps up to the root: a node with a parent and a grandparent gives 2.
    QModelIndex node = currentIndex();
    if (!node.isValid())
        return -1;
    int level = 0;
    for (node = node.parent(); node.isValid(); node = node.parent())
        ++level;
    return level;
}

#include "moc_GridTreeListView.cpp"
