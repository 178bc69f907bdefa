// What the tree list's menus switch: headers, indicator, widths, grid lines,
// look, columns, and the hit test that chooses the menu.
#include "vcl/grid/GridTreeListView.h"

#include "vcl/grid/GridColumnSelector.h"
#include "vcl/grid/GridColumnWidth.h"
#include "vcl/grid/GridFooter.h"
#include "midas/Field.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QPolygon>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace GridTreeListViewOptionsUnit {

// In pixels; the mark drawn below spans x 3 to 8 within it.
constexpr int IndicatorWidth = 12;

// The strip left of the rows with a mark at the focused node.
class Indicator : public QWidget
{
public:
    explicit Indicator(GridTreeListView* tree) : QWidget(tree), m_tree(tree) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        // visualRect answers in viewport coordinates, which fit here because updateGeometries
        // gives the strip the viewport's top and height. With no focused node, or one under a
        // closed parent, the rectangle is not valid and no mark is drawn.
        const QRect row = m_tree->visualRect(m_tree->currentIndex());
        if (!row.isValid())
            return;
        const int middle = row.center().y();
        painter.setBrush(palette().buttonText());
        painter.setPen(Qt::NoPen);
        // A triangle pointing at the row: for a middle of 50 its corners are (3, 46), (8, 50) and
        // (3, 54).
        painter.drawPolygon(QPolygon({QPoint(3, middle - 4), QPoint(8, middle), QPoint(3, middle + 4)}));
    }

private:
    GridTreeListView* m_tree;
};

} // namespace GridTreeListViewOptionsUnit

void GridTreeListView::SetColumns(const QList<GridColumn>& columns)
{
    // Kept apart from the model's own list, which later changes of width and visibility write to,
    // so RestoreDefaultLayout still finds the first settings.
    m_designedColumns = columns;
    m_model->SetColumns(columns);
}

void GridTreeListView::CreateAllItems()
{
    m_model->CreateAllItems();
    // Copied after the model has made the columns, since they do not exist before.
    m_designedColumns = m_model->Columns();
}

// Header, footer and viewport are tried in turn, each with the point moved into its own
// coordinates. A point on the indicator or the frame lies in none of them and gives htNone with
// column -1.
GridTreeListView::HitInfo GridTreeListView::HitTest(const QPoint& position) const
{
    HitInfo hit;
    // Visibility is tested too, because a hidden widget keeps its last geometry and would still
    // claim the point.
    const auto inside = [&](const QWidget* part) { return part->isVisible() && part->geometry().contains(position); };
    if (inside(header())) {
        hit.column = header()->logicalIndexAt(position - header()->geometry().topLeft());
        hit.code = hit.column >= 0 ? htColumnHeader : htNone;
    } else if (inside(m_footer)) {
        // The footer has no sections of its own, so the header tells the column: with the footer's
        // left at 13, x 113 is looked up at 100.
        hit.column = header()->logicalIndexAt(position.x() - m_footer->geometry().left());
        hit.code = hit.column >= 0 ? htFooterCell : htFooter;
    } else if (viewport()->geometry().contains(position)) {
        const QModelIndex index = indexAt(position - viewport()->geometry().topLeft());
        // Below the last node the code is htNone, yet the column under the point is still given.
        hit.column = index.isValid() ? index.column() : header()->logicalIndexAt(position.x() - viewport()->x());
        hit.code = index.isValid() ? htCell : htNone;
    }
    return hit;
}

bool GridTreeListView::HeaderVisible() const { return !header()->isHidden(); }

void GridTreeListView::SetHeaderVisible(bool visible) { setHeaderHidden(!visible); }

// The strip is made at the first showing and afterwards only hidden or shown again. The final
// updateGeometries opens or closes the left margin for it.
void GridTreeListView::SetIndicatorVisible(bool visible)
{
    if (visible && !m_indicator) {
        m_indicator = new GridTreeListViewOptionsUnit::Indicator(this);
        m_indicator->resize(GridTreeListViewOptionsUnit::IndicatorWidth, height());
        // Scrolling, a new focused node, and opening or closing nodes can each move the mark, so
        // each repaints the strip. The selection model must already exist, which the constructor's
        // setModel ensures.
        const auto repaint = [this] { m_indicator->update(); };
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_indicator, repaint);
        connect(selectionModel(), &QItemSelectionModel::currentChanged, m_indicator, repaint);
        connect(this, &QTreeView::expanded, m_indicator, repaint);
        connect(this, &QTreeView::collapsed, m_indicator, repaint);
    }
    if (m_indicator)
        m_indicator->setVisible(visible);
    updateGeometries();
}

// Sharing the width, the tree sizes the columns and the clerk does not: their
// sections are fixed, not stretched (a stretch gives all one width).
bool GridTreeListView::ColumnAutoWidth() const
{
    // The header's resize mode is the only record of this setting, so a tree with no columns
    // answers false.
    return header()->count() > 0 && header()->sectionResizeMode(0) == QHeaderView::Fixed;
}

void GridTreeListView::SetColumnAutoWidth(bool autoWidth)
{
    // The mode comes first: shareColumnWidths returns at once unless ColumnAutoWidth already
    // answers true.
    header()->setSectionResizeMode(autoWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (autoWidth) {
        shareColumnWidths();
        return;
    }
    // Off again, each column takes back its own width.
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnWidth(column, ownColumnWidth(column).natural);
}

ColumnWidthRange GridTreeListView::ownColumnWidth(int column) const
{
    const GridColumn& shown = m_model->Columns()[column];
    const TField* field = m_model->FieldOf(column);
    // A set width leaves no range: 120 gives 120 as both values. A column with neither width nor
    // field falls back to the header's default size.
    if (shown.width > 0 || !field) {
        const int width = shown.width > 0 ? shown.width : header()->defaultSectionSize();
        return {width, width};
    }
    // The lines are tested as bits: glBoth (3) and glVertical (2) contain the vertical one,
    // glHorizontal (1) does not.
    const CellTextRoom cells{fontMetrics(), CellTextPadding(*this, m_gridLines & glVertical)};
    const int caption = CaptionWidth(*header(), column);
    return {DefaultColumnWidth(*field, cells, caption), NarrowestDefaultColumnWidth(*field, cells, caption),
            LeastDefaultColumnWidth(*field, cells, caption)};
}

void GridTreeListView::shareColumnWidths()
{
    // Setting a width below can start a layout, and updateGeometries calls this method again; the
    // flag ends that inner call.
    if (m_sharingWidths || !ColumnAutoWidth())
        return;
    std::vector<int> columns;
    std::vector<ColumnWidthRange> ranges;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        columns.push_back(column);
        ranges.push_back(ownColumnWidth(column));
    }
    if (columns.empty())
        return;
    // Room for a vertical scroll bar is kept: it may come with the rows.
    const int room = viewport()->width() - (verticalScrollBar()->isVisible()
                                                ? 0
                                                : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    // Both lists hold just the visible columns in the same order, so widths[i] belongs to
    // columns[i]. With a viewport of 400 and a scroll bar extent of 16, the room is 384 while the
    // bar is hidden; once it shows, the viewport is already narrower and nothing is taken off.
    const std::vector<int> widths = ShareColumnWidths(ranges, room);
    const QScopedValueRollback sharing(m_sharingWidths, true);
    for (size_t i = 0; i < columns.size(); ++i)
        if (columnWidth(columns[i]) != widths[i])
            setColumnWidth(columns[i], widths[i]);
}

void GridTreeListView::SetGridLinesShown(GridLines lines)
{
    m_gridLines = lines;
    // drawRow reads m_gridLines at each paint, so a repaint brings the new lines.
    viewport()->update();
}

void GridTreeListView::SetLook(LookAndFeel look)
{
    m_look = look;
    switch (look) {
    case lfStandard:
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        break;
    case lfFlat:
        setFrameStyle(QFrame::Panel | QFrame::Plain);
        break;
    case lfUltraFlat:
        setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    }
}

void GridTreeListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is painted first so that the lines lie over its background.
    QTreeView::drawRow(painter, option, index);
    if (m_gridLines == glNone)
        return;
    // The same painter goes on to draw other rows, so the pen is put back afterwards.
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect row = option.rect;
    if (m_gridLines == glHorizontal || m_gridLines == glBoth)
        painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    if (m_gridLines == glVertical || m_gridLines == glBoth) {
        for (int visual = 0; visual < header()->count(); ++visual) {
            const int column = header()->logicalIndex(visual);
            if (isColumnHidden(column))
                continue;
            // The last pixel inside the column, with sideways scrolling counted in: a section at
            // 100 that is 80 wide gets its line at 179.
            const int right = header()->sectionViewportPosition(column) + header()->sectionSize(column) - 1;
            painter->drawLine(right, row.top(), right, row.bottom());
        }
    }
    painter->restore();
}

void GridTreeListView::SetColumnVisible(int column, bool visible)
{
    // Both are set: the model's column records the choice, and the view does the hiding.
    m_model->Column(column).visible = visible;
    setColumnHidden(column, !visible);
}

void GridTreeListView::ApplyBestFit(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    // Catalogs are small and fetched whole: every node is measured.
    const int caption = CaptionWidth(*header(), column);
    resizeColumnToContents(column);
    // The caption sets the least width: texts needing 90 under a caption of 110 give 110.
    const int width = std::max(columnWidth(column), caption);
    setColumnWidth(column, width);
    // Stored as the column's own width, which ownColumnWidth then prefers to the one worked out
    // from the field.
    m_model->Column(column).width = width;
}

void GridTreeListView::ApplyBestFitAll()
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        ApplyBestFit(column);
}

bool GridTreeListView::ColumnSelectorVisible() const { return m_columnSelector && m_columnSelector->isVisible(); }

void GridTreeListView::SetColumnSelectorVisible(bool visible)
{
    GridColumnSelector::SetVisibleFor(m_columnSelector, this, visible);
}

void GridTreeListView::RestoreDefaultLayout()
{
    // The model gets its columns first, so that the numbers used in the loop mean the same columns
    // in the view. Hiding and widths are then set one by one, as the header keeps its own state
    // for them.
    m_model->SetColumns(m_designedColumns);
    for (int column = 0; column < m_designedColumns.size(); ++column) {
        const GridColumn& designed = m_designedColumns[column];
        setColumnHidden(column, !designed.visible);
        setColumnWidth(column, designed.width > 0 ? designed.width : header()->defaultSectionSize());
    }
}
