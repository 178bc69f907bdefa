/*
 * Shows a dataset's rows as a table and keeps the dataset's cursor and the view's current cell in
 * step. A model reset lays the columns out, spans the group rows again and drops the summaries;
 * currentRowChanged moves the current cell, and currentChanged moves the dataset in return. The
 * flags m_followingDataSet, m_applyingLayout and m_committing mark changes the view makes itself,
 * so that its handlers do not take them for the clerk's. A value refused by its field is held
 * through m_refusedEditor, which editing, closing and moving away all consult.
 */
#include "vcl/grid/GridTableView.h"

#include "midas/DataLink.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/TextEdits.h"
#include "midas/Field.h"
#include "vcl/grid/GridCellHint.h"
#include "vcl/grid/GridColumnSelector.h"
#include "vcl/grid/GridColumnWidth.h"
#include "vcl/grid/GridFooter.h"
#include "vcl/grid/GridItemDelegate.h"
#include "vcl/grid/GridRowHeader.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QRect>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QShowEvent>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <utility>
#include <functional>
#include <exception>

GridTableView::GridTableView(QWidget* parent)
    : QTableView(parent), m_model(new DataSetTableModel(this))
{
    // First: laying the view out places the footer.
    m_footer = new GridFooter(
        this, horizontalHeader(), [this](int column) { return FooterSummaryText(column); },
        [this](int column) { return ColumnAlignment(column); });
    setVerticalHeader(new GridRowHeader(this));
    setModel(m_model);
    // Styles and button cells look for a delegate of this type; with another one they have no
    // effect.
    setItemDelegate(new GridItemDelegate(m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab and Shift+Tab leave the grid for the window's next and previous
    // controls; Enter and the arrows move between cells.
    setTabKeyNavigation(false);
    // Rows of one height: the view never asks a row of a large dataset for its size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The 6 pixels over the font's height are the space around a line of text, which
    // fitGroupRowHeights gives to a wrapped group row as well.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &GridTableView::headerClicked);
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, &GridTableView::rowMarkClicked);
    connect(m_model, &DataSetTableModel::currentRowChanged, this, &GridTableView::followDataSetCursor);
    connect(m_model, &DataSetTableModel::filterChanged, this, &GridTableView::filterChanged);
    // Connected before spanGroupRows, and Qt calls slots in the order they were connected: on a
    // reset the columns are hidden and sized before group rows are spanned and measured against
    // them.
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridTableView::applyColumnLayout);
    // A width the user drags stays through the next refresh. Showing a
    // hidden column (from zero) or hiding one (to zero) sets no width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int oldSize, int newSize) {
        // Under m_applyingLayout the widths come from the view's own layout. With shared widths a
        // section holds only its part of the grid, which must not overwrite the column's own
        // width.
        if (!m_applyingLayout && oldSize > 0 && newSize > 0 && column < m_model->columnCount() && !ColumnAutoWidth()) {
            m_model->Column(column).width = newSize;
            m_model->Column(column).defaultWidth = false;
        }
           // Group texts wrap within the length of all columns, so a new width can change their
           // height. During a layout this waits for the end, where it is done once.
           if (!m_applyingLayout)
            fitGroupRowHeights();
    });
    m_model->SetHeldRows([this] { return selectedViewRows(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridTableView::spanGroupRows);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &GridTableView::spanGroupRows);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &GridTableView::spanGroupRows);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &GridTableView::spanGroupRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridTableView::summariesChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &GridTableView::summariesChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &GridTableView::summariesChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &GridTableView::summariesChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &GridTableView::summariesChanged);
}

GridTableView::~GridTableView() = default;

void GridTableView::SetDataSource(TDataSource* source) { m_model->SetDataSource(source); }

// A name set explicitly wins. Otherwise "grdVentas" gives "tvVentas", and a name without the
// lower-case prefix is used whole.
QString GridTableView::ViewName() const
{
    if (!m_viewName.isEmpty())
        return m_viewName;
    const QString gridName = objectName();
    if (gridName.startsWith(QLatin1String("grd")))
        return QStringLiteral("tv") + gridName.mid(3);
    return gridName;
}

// ---------------------------------------------------------------- columns

void GridTableView::SetColumns(const QList<GridColumn>& columns)
{
    // This copy is what RestoreDefaultLayout goes back to. AddFieldColumns and AddColumn come
    // through here too, so columns added later belong to it, with the widths and visibility all
    // columns have at that moment.
    m_designedColumns = columns;
    m_model->SetColumns(columns);
}

void GridTableView::AddFieldColumns(std::initializer_list<const char*> fieldNames)
{
    QList<GridColumn> columns = m_model->Columns();
    for (const char* name : fieldNames) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        columns.append(column);
    }
    SetColumns(columns);
}

int GridTableView::AddColumn(const GridColumn& column)
{
    QList<GridColumn> columns = m_model->Columns();
    columns.append(column);
    SetColumns(columns);
    return int(columns.size()) - 1;
}

void GridTableView::CreateAllItems()
{
    // The model makes these columns by itself, without SetColumns, so the designed set has to be
    // copied from it afterwards.
    m_model->CreateAllItems();
    m_designedColumns = m_model->Columns();
}

bool GridTableView::ColumnSelectorVisible() const { return m_columnSelector && m_columnSelector->isVisible(); }

void GridTableView::SetColumnSelectorVisible(bool visible)
{
    GridColumnSelector::SetVisibleFor(m_columnSelector, this, visible);
}

void GridTableView::RestoreDefaultLayout()
{
    // Grouping and sorting are undone while the present columns still stand, because the sort
    // column is an index into them. SortByColumn also tells the listeners through sortingChanged.
    if (!m_model->GroupFields().isEmpty())
        m_model->SetGroupFields({});
    if (m_model->SortColumn() >= 0)
        SortByColumn(-1, Qt::AscendingOrder);
    m_model->SetColumns(m_designedColumns);
    applyColumnLayout();
}

// ---------------------------------------------------------------- view options

bool GridTableView::IndicatorVisible() const { return !verticalHeader()->isHidden(); }

void GridTableView::SetIndicatorVisible(bool visible) { verticalHeader()->setVisible(visible); }

bool GridTableView::HeaderVisible() const { return !horizontalHeader()->isHidden(); }

void GridTableView::SetHeaderVisible(bool visible) { horizontalHeader()->setVisible(visible); }

// Sharing the width, the grid sizes the columns and the clerk does not:
// their sections are fixed, not stretched (a stretch gives all one width).
bool GridTableView::ColumnAutoWidth() const
{
    // A window may size one column by its contents; the rest still share.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (horizontalHeader()->sectionResizeMode(c) == QHeaderView::Fixed)
            return true;
    return false;
}

void GridTableView::SetColumnAutoWidth(bool autoWidth)
{
    // Without columns ColumnAutoWidth answers false whatever the mode, so the mode is then set
    // without comparing.
    if (m_model->columnCount() > 0 && ColumnAutoWidth() == autoWidth)
        return;
    // Sets the mode of every section at once. A window that sizes one column by its contents must
    // set that column's mode after this call.
    horizontalHeader()->setSectionResizeMode(autoWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
    // Off again, each column takes back its own width.
    if (m_model->columnCount() > 0)
        applyColumnLayout();
}

void GridTableView::SetCellAutoHeight(bool autoHeight)
{
    m_cellAutoHeight = autoHeight;
    setWordWrap(autoHeight);
    // Sizing by contents has the header ask rows for their height, a cost that fixed rows avoid.
    // fitGroupRowHeights stays out of the way in this mode.
    verticalHeader()->setSectionResizeMode(autoHeight ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
}

// Takes a point in the grid's own coordinates, like the geometries of header, footer and viewport,
// and subtracts the corner of the part it falls in. A point in none of them, or below the last
// row, leaves the hit as it was initialised.
GridTableView::HitInfo GridTableView::HitTest(const QPoint& position) const
{
    HitInfo hit;
    const auto inside = [&](const QWidget* part) {
        return part->isVisible() && part->geometry().contains(position);
    };
    if (inside(horizontalHeader())) {
        hit.column = horizontalHeader()->logicalIndexAt(position - horizontalHeader()->geometry().topLeft());
        hit.code = hit.column >= 0 ? htColumnHeader : htNone;
    } else if (inside(m_footer)) {
        const QPoint local = position - m_footer->geometry().topLeft();
        hit.column = horizontalHeader()->logicalIndexAt(local.x());
        hit.code = hit.column >= 0 ? htFooterCell : htFooter;
    } else if (inside(viewport())) {
        const QPoint local = position - viewport()->geometry().topLeft();
        const QModelIndex index = indexAt(local);
        // indexAt gives a valid index for a group's footer row as for any cell, so the row map has
        // to tell them apart. Data rows and group rows both end up as htCell.
        if (index.isValid() && m_model->RowMap().FooterAt(index.row())) {
            hit.column = horizontalHeader()->logicalIndexAt(local.x());
            hit.code = hit.column >= 0 ? htGroupFooterCell : htGroupFooter;
            hit.row = index.row();
        } else if (index.isValid()) {
            hit.code = htCell;
            hit.column = index.column();
            hit.row = index.row();
        }
    }
    return hit;
}

void GridTableView::SetColumnVisible(int column, bool visible)
{
    // Stored in the column as well as in the header: applyColumnLayout hides and shows by the
    // stored value, so a change made in the header alone would be lost at the next reset.
    m_model->Column(column).visible = visible;
    setColumnHidden(column, !visible);
}

void GridTableView::applyColumnLayout()
{
    const QScopedValueRollback applying(m_applyingLayout, true);
    const QList<GridColumn>& columns = m_model->Columns();
    for (int c = 0; c < columns.size(); ++c) {
        setColumnHidden(c, !columns[c].visible);
        // Worked out when the column has no width or only a default one; a width dragged or fitted
        // has defaultWidth false and stays. Without a field there is nothing to measure, and the
        // column waits for a later layout.
        if (columns[c].width <= 0 || columns[c].defaultWidth) {
            if (const TField* field = m_model->FieldOf(c)) {
                m_model->Column(c).width = DefaultColumnWidth(*field, {fontMetrics(), CellTextPadding(*this)},
                                                              CaptionWidth(*horizontalHeader(), c));
                m_model->Column(c).defaultWidth = true;
            }
        }
        if (columns[c].width > 0)
            setColumnWidth(c, columns[c].width);
    }
    // The order counts: default widths are first fitted to the room, then the chosen columns are
    // widened to their rows. Group rows come last in this method because their texts wrap within
    // the final widths.
    fitDefaultWidths();
    fitColumnsToRows();
    horizontalHeader()->setSortIndicatorShown(m_model->SortColumn() >= 0);
    if (m_model->SortColumn() >= 0)
        horizontalHeader()->setSortIndicator(m_model->SortColumn(), m_model->SortOrder());
    // A model reset drops the view's current cell, so the dataset's row is made current again.
    followDataSetCursor(m_model->CurrentRow());
    fitGroupRowHeights();
}

void GridTableView::fitDefaultWidths()
{
    // Until the grid is shown its room is not known.
    if (!isVisible())
        return;
    const bool share = ColumnAutoWidth();
    std::vector<int> columns;
    std::vector<ColumnWidthRange> ranges;
    bool anyDefault = false;
    // What columns sized by their contents take is not shared.
    int sizedByContents = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        if (share && horizontalHeader()->sectionResizeMode(c) != QHeaderView::Fixed) {
            sizedByContents += columnWidth(c);
            continue;
        }
        const GridColumn& column = m_model->Columns()[c];
        const TField* field = m_model->FieldOf(c);
        // Shared widths are the view's only: a column's own stays its natural one.
        const int own = share ? (column.width > 0 ? column.width : horizontalHeader()->defaultSectionSize())
                              : columnWidth(c);
        // Both limits start at the column's own width. Only a default column whose field is known
        // gets a separate natural, narrowest and least width below.
        ColumnWidthRange range{own, own};
        if (share && !field && column.width <= 0) {
            // Before its dataset opens a column knows only its caption: it
            // keeps that whole rather than an equal share of the grid.
            const int caption = CaptionWidth(*horizontalHeader(), c);
            range = {caption, caption};
        } else if (column.defaultWidth && field) {
            const CellTextRoom cells{fontMetrics(), CellTextPadding(*this)};
            const int caption = CaptionWidth(*horizontalHeader(), c);
            range.natural = DefaultColumnWidth(*field, cells, caption);
            range.narrowest = NarrowestDefaultColumnWidth(*field, cells, caption);
            range.least = LeastDefaultColumnWidth(*field, cells, caption);
            anyDefault = true;
        }
        columns.push_back(c);
        ranges.push_back(range);
    }
    // With every width set by hand and none shared there is nothing to fit.
    if (!anyDefault && !share)
        return;
    // Room for a vertical scroll bar is kept: it may come with the rows.
    const int room = viewport()->width() - sizedByContents
                     - (verticalScrollBar()->isVisible()
                            ? 0
                            : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    // In a viewport of 800 pixels with a column of 120 sized by its contents and a hidden scroll
    // bar of 17, 663 pixels are left to share.
    const std::vector<int> widths = share ? ShareColumnWidths(ranges, room) : FitColumnWidths(ranges, room);
    const QScopedValueRollback applying(m_applyingLayout, true);
    for (size_t i = 0; i < columns.size(); ++i) {
        GridColumn& column = m_model->Column(columns[i]);
        // A shared width goes to the section alone, so that the column's own is still there when
        // sharing is turned off. A fitted one is also stored, and defaultWidth stays true so that
        // it is worked out again at the next resize.
        if (share)
            setColumnWidth(columns[i], widths[i]);
        else if (column.defaultWidth && column.width != widths[i]) {
            column.width = widths[i];
            setColumnWidth(columns[i], widths[i]);
        }
    }
}

void GridTableView::SetFitToRows(const QStringList& fieldNames)
{
    m_fitToRows = fieldNames;
    fitColumnsToRows();
}

void GridTableView::fitColumnsToRows()
{
    if (m_fitToRows.isEmpty() || m_model->rowCount() == 0)
        return;
    for (const QString& name : std::as_const(m_fitToRows)) {
        const int column = ColumnByFieldName(name);
        // bestFit clears defaultWidth, so each column is fitted once, to the first rows it gets;
        // later rows or a width set by the clerk do not set it off again.
        if (column >= 0 && !isColumnHidden(column) && m_model->Columns().at(column).defaultWidth)
            // A row may turn bold later (imputed, chosen) and must still show whole.
            bestFit(column, true);
    }
}

void GridTableView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the widths are fitted to the new size.
    QTableView::resizeEvent(event);
    fitDefaultWidths();
    fitGroupRowHeights();
}

void GridTableView::showEvent(QShowEvent* event)
{
    // The first chance to fit the widths: fitDefaultWidths returns early while the grid is not
    // visible.
    QTableView::showEvent(event);
    fitDefaultWidths();
    fitGroupRowHeights();
}

int GridTableView::textWidth(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The delegate counts the text's margins; the grid line is the view's.
    return itemDelegate()->sizeHint(option, index).width() + (showGrid() ? 1 : 0);
}

int GridTableView::boldExtraWidth(const QModelIndex& index) const
{
    const QVariant own = index.data(Qt::FontRole);
    const QFont font = own.isValid() ? qvariant_cast<QFont>(own) : this->font();
    if (font.bold())
        return 0;
    QFont bold = font;
    bold.setBold(true);
    const QString text = index.data(Qt::DisplayRole).toString();
    // A text 80 pixels wide in its own font and 87 in bold needs 7 more. The lower bound of 0
    // covers fonts whose bold is no wider.
    return std::max(0, QFontMetrics(bold).horizontalAdvance(text) - QFontMetrics(font).horizontalAdvance(text));
}

void GridTableView::ApplyBestFit(int column)
{
    bestFit(column, false);
}

void GridTableView::bestFit(int column, bool roomForBold)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    // The caption sets the minimum, so a column of short or empty values still shows its heading
    // whole.
    int width = CaptionWidth(*horizontalHeader(), column);
    const int rows = m_model->rowCount();
    std::vector<int> sample;
    // rowAt gives -1 where there is no row: at the top that means starting from 0, at the bottom
    // that the rows end inside the viewport and the last one is the limit.
    const int firstVisible = std::max(rowAt(0), 0);
    const int lastVisible = rowAt(viewport()->height() - 1) < 0 ? rows - 1 : rowAt(viewport()->height() - 1);
    for (int row = firstVisible; row <= lastVisible && int(sample.size()) < BestFitSampleRows / 2; ++row)
        sample.push_back(row);
    // Visible rows use up to half of the sample, the rest is spread over the whole dataset. If the
    // sample were 200 with 30 rows in sight, 170 would remain, and 1700 rows would be read at
    // every tenth. A row measured twice does not change the maximum.
    const int spread = BestFitSampleRows - int(sample.size());
    if (rows > 0 && spread > 0) {
        const double step = std::max(1.0, double(rows) / spread);
        for (double row = 0; row < rows && int(sample.size()) < BestFitSampleRows; row += step)
            sample.push_back(int(row));
    }
    for (int row : sample) {
        // A group row's text spans the grid: it says nothing of the column.
        if (m_model->PositionOfRow(row) >= 0) {
            const QModelIndex cell = m_model->index(row, column);
            width = std::max(width, textWidth(cell) + (roomForBold ? boldExtraWidth(cell) : 0));
        }
    }
    // From now on the width is the column's own: layouts and resizes no longer replace it by a
    // default.
    m_model->Column(column).width = width;
    m_model->Column(column).defaultWidth = false;
    setColumnWidth(column, width);
}

void GridTableView::ApplyBestFitAll()
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        ApplyBestFit(c);
}

// ---------------------------------------------------------------- sorting

void GridTableView::SortByColumn(int column, Qt::SortOrder order)
{
    // If the model raises, the header keeps its arrow and no signal goes out. Afterwards the arrow
    // and the signal follow the model's answer, not the arguments.
    m_model->SortByColumn(column, order);
    horizontalHeader()->setSortIndicatorShown(m_model->SortColumn() >= 0);
    if (m_model->SortColumn() >= 0)
        horizontalHeader()->setSortIndicator(m_model->SortColumn(), m_model->SortOrder());
    emit sortingChanged(m_model->SortColumn(), m_model->SortOrder());
}

void GridTableView::headerClicked(int section)
{
    if (!m_sortable)
        return;
    // A first click sorts ascending, a second on the same column descending, a third ascending
    // again; another column starts ascending.
    const Qt::SortOrder order = (m_model->SortColumn() == section && m_model->SortOrder() == Qt::AscendingOrder)
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    // Called from Qt's event handling, which an exception must not pass through, so a failed sort
    // is reported here.
    try {
        SortByColumn(section, order);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void GridTableView::rowMarkClicked(int row)
{
    try {
        if (m_model->CanExpand(row))
            m_model->SetExpanded(row, !m_model->Expanded(row));
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    // Keys of the numeric pad carry their own modifier and count as plain. The two helpers act on
    // the key themselves and return true once they have dealt with it, even if what they tried
    // failed.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && ((event->key() == Qt::Key_Down && appendOnDown()) || (event->key() == Qt::Key_Escape && cancelOnEscape()))) {
        event->accept();
        return;
    }
    if (buttonCellTakes(*event)) {
        // buttonCellTakes has already found the delegate to be of this type, which is what the
        // cast relies on.
        static_cast<GridItemDelegate*>(itemDelegate())->PressButton(currentIndex());
        event->accept();
        return;
    }
    const int row = currentIndex().row();
    // Plus opens and Minus closes the master's detail rows. Modifiers are not looked at, so a Plus
    // typed with Shift counts too; in an open editor both remain ordinary characters.
    const bool opening = event->key() == Qt::Key_Plus;
    if ((opening || event->key() == Qt::Key_Minus) && state() != QAbstractItemView::EditingState &&
        m_model->CanExpand(row)) {
        try {
            m_model->SetExpanded(row, opening);
        } catch (...) {
            HandleException(std::current_exception());
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool GridTableView::appendOnDown()
{
    TClientDataSet* dataSet = DataSet();
    const int row = currentIndex().row();
    // Only Down on the last row appends. In every other case false lets the key reach QTableView
    // and move the current cell as usual.
    if (!m_appendRow || !dataSet || !dataSet->CanModify() || row < 0 || row != m_model->rowCount() - 1)
        return false;
    try {
        // The cell being edited is written first: it may be what makes the
        // row worth posting. A value refused keeps the clerk in its cell.
        if (state() == QAbstractItemView::EditingState)
            if (QWidget* editor = indexWidget(currentIndex()); editor && !commitAndClose(editor))
                return true;
        // A new row nobody has typed in swallows the key, so pressing Down repeatedly does not
        // pile up empty records.
        if (row == m_model->RowMap().NewRow() && !dataSet->Modified())
            return true;
        AppendRow();
    } catch (...) {
        HandleException(std::current_exception());
    }
    // True after a failure too: the message has been given, and the key must not move the current
    // cell on top of it.
    return true;
}

bool GridTableView::AppendRow()
{
    if (!m_appendRow)
        return false;
    m_appendRow();
    return true;
}

bool GridTableView::cancelOnEscape()
{
    // An open editor takes Esc back to the field's value first.
    if (state() == QAbstractItemView::EditingState || !rowPending())
        return false;
    try {
        // rowPending has just made sure there is a dataset and that it is inserting or editing.
        DataSet()->Cancel();
    } catch (...) {
        HandleException(std::current_exception());
    }
    return true;
}

bool GridTableView::editsInPlace() const
{
    // A grid that neither appends rows nor has an editable column only displays the record; an
    // edit in progress is then not its own, and Esc is not for it to cancel.
    if (m_appendRow)
        return true;
    const QList<GridColumn>& columns = m_model->Columns();
    return std::any_of(columns.begin(), columns.end(), [](const GridColumn& column) { return column.editable; });
}

bool GridTableView::rowPending() const
{
    const TClientDataSet* dataSet = DataSet();
    return dataSet && (dataSet->State() == dsInsert || dataSet->State() == dsEdit) && editsInPlace();
}

bool GridTableView::buttonCellTakes(const QKeyEvent& key) const
{
    // The keyboard presses a cell's button as it presses an edit's.
    const auto* delegate = qobject_cast<const GridItemDelegate*>(itemDelegate());
    return IsEditButtonKey(key) && state() != QAbstractItemView::EditingState && delegate &&
           delegate->IsButton(currentIndex());
}

// Tells, without acting, whether the grid has a use for a button key or Esc. The conditions mirror
// those of keyPressEvent, with the addition of an open editor, which takes Esc itself.
bool GridTableView::TakesKey(const QKeyEvent& key) const
{
    if (buttonCellTakes(key))
        return true;
    if (key.key() != Qt::Key_Escape || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return state() == QAbstractItemView::EditingState || rowPending();
}

void GridTableView::commitData(QWidget* editor)
{
    // The same value would be refused again (the editor losing the focus, the
    // cursor moving): one message is enough.
    if (m_committing || holdsRefusedValue(editor))
        return;
    {
        // While this is set, a commit or close arriving in the middle of the write is ignored; the
        // flag is restored even if the write raises.
        const QScopedValueRollback committing(m_committing, true);
        // Clears a refusal left from earlier, so that the answer read after the write concerns
        // this write alone.
        m_model->TakeRefusal();
        QTableView::commitData(editor);
        if (m_model->TakeRefusal()) {
            m_refusedEditor = editor;
            // The user property is the one an editor class declares as its value. Keeping what it
            // held lets holdsRefusedValue tell an untouched text from a mended one.
            const QByteArray property = editor->metaObject()->userProperty().name();
            m_refusedValue = editor->property(property.constData());
        } else if (editor == m_refusedEditor) {
            m_refusedEditor = nullptr;
        }
    }
    // Sent after m_committing is back to its former value, and for a refused write as well; a
    // write skipped at the top sends nothing.
    emit cellWritten();
}

bool GridTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // No other cell opens while one holds a refused value: the clerk mends it
    // first, the request being answered with the focus back in that cell.
    if (m_refusedEditor && indexWidget(index) != m_refusedEditor) {
        m_refusedEditor->setFocus();
        return true;
    }
    // A cell already being edited (its value refused) keeps its editor and text.
    if (QWidget* editor = indexWidget(index); editor && editor == m_refusedEditor) {
        editor->setFocus();
        return true;
    }
    return QTableView::edit(index, trigger, event);
}

bool GridTableView::commitAndClose(QWidget* editor)
{
    commitData(editor);
    // Still true when commitData skipped the write because the same refused value was there.
    // closeEditor does not close such an editor on NoHint but gives it the focus, so the call
    // below suits both outcomes.
    const bool refused = editor == m_refusedEditor;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !refused;
}

bool GridTableView::holdsRefusedValue(QWidget* editor) const
{
    if (!editor || editor != m_refusedEditor)
        return false;
    const QByteArray property = editor->metaObject()->userProperty().name();
    return editor->property(property.constData()) == m_refusedValue;
}

void GridTableView::stayOnRefusedCell(const QModelIndex& cell)
{
    {
        // Keeps currentChanged from taking this for a move by the clerk. The dataset's cursor has
        // not left the row, since currentChanged returns before moving it when a value is refused.
        const QScopedValueRollback following(m_followingDataSet, true);
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (QWidget* editor = indexWidget(cell))
        editor->setFocus();
}

void GridTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Every write is followed by its own close, which knows the answer.
    if (m_committing)
        return;
    // A value its field refused stays in the cell for the clerk to mend;
    // Esc gives the field's value back.
    if (editor == m_refusedEditor && hint != QAbstractItemDelegate::RevertModelCache) {
        editor->setFocus();
        return;
    }
    // Only Esc brings a refused editor this far; with the field's value back, nothing is refused
    // any longer.
    if (editor == m_refusedEditor)
        m_refusedEditor = nullptr;
    // Tab in a cell editor keeps the typed value and leaves the grid, as Tab
    // does outside the editor.
    const bool leaving = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // The next and previous hints would have Qt open the neighbouring cell; submitting keeps the
    // value and goes no further.
    QTableView::closeEditor(editor, leaving ? QAbstractItemDelegate::SubmitModelCache : hint);
    // Asked of QWidget itself, so the focus moves to another control of the window without the
    // item view's own handling of Tab.
    if (leaving)
        QWidget::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void GridTableView::keyboardSearch(const QString& search)
{
    const QString text = m_incrementalSearch.Typed(search);
    // Without a current cell the search runs in the column at the left edge.
    const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndexAt(0);
    try {
        const int position = m_model->FindPositionStartingWith(column, text);
        // Positions count from 0 and record numbers from 1: a match at position 4 is record 5.
        // Moving the dataset brings the current cell along through followDataSetCursor; without a
        // match nothing moves.
        if (position >= 0)
            DataSet()->SetRecNo(position + 1);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

bool GridTableView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    ShowCellHint(*this, static_cast<const QHelpEvent&>(*event), option);
    return true;
}

// ---------------------------------------------------------------- the cursor

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The cell being left holds a value its field refused: the clerk stays in it.
    if (previous.isValid() && m_refusedEditor && indexWidget(previous) == m_refusedEditor) {
        stayOnRefusedCell(previous);
        return;
    }
    // Kept for followDataSetCursor, which needs a column when the current cell has vanished with
    // its row. An invalid index leaves the last column remembered.
    if (current.isValid())
        m_focusedColumn = current.column();
    // The dataset is moved only for a change of row made in the view. Following the dataset's own
    // move would otherwise send it straight back.
    if (m_followingDataSet || !current.isValid() || current.row() == previous.row())
        return;
    try {
        m_model->SetCurrentRow(current.row());
    } catch (...) {
        // The row being left could not be posted: the clerk stays on it.
        HandleException(std::current_exception());
        // The view has already moved on, so it is brought back to the row where the dataset still
        // is.
        followDataSetCursor(m_model->CurrentRow());
    }
    m_model->RememberPersistentRows();
}

void GridTableView::followDataSetCursor(int row)
{
    if (!selectionModel() || row == currentIndex().row())
        return;
    m_followingDataSet = true;
    // A row outside the model, such as -1 for none, leaves the view without a current cell.
    // Otherwise the column is held within the present ones: a last focused column 7 becomes 4 when
    // five columns remain.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else {
        // A row that went away (a new row cancelled) took the current cell
        // with it: the column focused last stays.
        const int column = currentIndex().isValid() ? currentIndex().column()
                                                    : std::clamp(m_focusedColumn, 0, std::max(m_model->columnCount() - 1, 0));
        // Code walking a multi-selection moves the cursor within it: the
        // selection stays; a move elsewhere selects the new row alone. A row
        // being inserted is no record to select yet: the selection stays too.
        const bool withinSelection =
            MultiSelect() && (selectionModel()->isRowSelected(row) || row == m_model->RowMap().NewRow());
        selectionModel()->setCurrentIndex(m_model->index(row, column),
                                          withinSelection ? QItemSelectionModel::NoUpdate
                                                          : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(m_model->index(row, column));
    }
    m_followingDataSet = false;
    m_model->RememberPersistentRows();
}

// ---------------------------------------------------------------- the clerk's filter

void GridTableView::FilterColumnByValue(int column, const Variant& value)
{
    TField* field = m_model->FieldOf(column);
    if (!field)
        return;
    // Collects the criteria of the other fields and leaves out this one's, so a new value replaces
    // the old: after "Rosario", choosing "Salta" filters by Salta alone. Names are compared
    // without regard to case.
    QList<GridFilterCriterion> criteria;
    for (const GridFilterCriterion& criterion : m_model->FilterCriteria()) {
        if (criterion.fieldName.compare(field->FieldName(), Qt::CaseInsensitive) != 0)
            criteria.append(criterion);
    }
    // A null or empty value is asked for as blanks, not as equality with a value.
    criteria.append({field->FieldName(),
                     value.isEmptyOrNull() ? TcxFilterOperatorKind::foBlanks : TcxFilterOperatorKind::foEqual, value});
    m_model->SetFilterCriteria(criteria);
}

void GridTableView::ClearColumnFilter(int column)
{
    TField* field = m_model->FieldOf(column);
    if (!field)
        return;
    QList<GridFilterCriterion> criteria = m_model->FilterCriteria();
    criteria.removeIf([&](const GridFilterCriterion& criterion) {
        return criterion.fieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
    });
    m_model->SetFilterCriteria(criteria);
}

QMenu* GridTableView::PopupColumnFilter(int column, const QPoint& globalPosition)
{
    auto* menu = new QMenu(this);
    // The menu deletes itself once closed, so a caller may use the returned pointer only while it
    // is open.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Wraps each choice so that a filter that fails is reported instead of raising through Qt. It
    // is captured by value below, because the actions run after this function has returned.
    const auto choose = [this](const std::function<void()>& apply) {
        try {
            apply();
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
    connect(menu->addAction(QStringLiteral("(Todos)")), &QAction::triggered, this,
            [this, column, choose] { choose([this, column] { ClearColumnFilter(column); }); });
    menu->addSeparator();
    // Each action holds its own copy of the value, as the list read here is gone by the time one
    // is chosen. At most FilterValueLimit is asked for.
    for (const GridColumnValue& value : m_model->ColumnValues(column, FilterValueLimit)) {
        connect(menu->addAction(value.text), &QAction::triggered, this, [this, column, choose, value = value.value] {
            choose([this, column, value] { FilterColumnByValue(column, value); });
        });
    }
    menu->popup(globalPosition);
    return menu;
}

// ---------------------------------------------------------------- selection

bool GridTableView::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void GridTableView::SetMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void GridTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    m_model->RememberPersistentRows();
    // The totals depend on the selection only under this option; otherwise they would be worked
    // out again for nothing.
    if (SummaryOptions() & soSelectedRecords)
        summariesChanged();
}

void GridTableView::SetGroupFootersVisible(bool visible)
{
    m_viewOptions.groupFooters = visible ? 2 : 0;
    m_model->SetGroupFooters(visible);
}

void GridTableView::spanGroupRows()
{
    // A grid that has never been grouped is left alone. After ungrouping the flag is still set,
    // which lets the old spans be cleared one last time.
    if (!m_groupRowsSpanned && !m_model->RowMap().Grouped())
        return;
    // Spans belong to row numbers, which may have shifted, so all are dropped and set anew.
    clearSpans();
    const int columns = m_model->columnCount();
    for (int row : m_model->RowMap().GroupRows()) {
        if (columns > 1)
            setSpan(row, 0, 1, columns);
    }
    m_groupRowsSpanned = m_model->RowMap().Grouped();
    fitGroupRowHeights();
}

void GridTableView::fitGroupRowHeights()
{
    if (m_cellAutoHeight || (!m_tallGroupRows && !m_model->RowMap().Grouped()))
        return;
    QHeaderView& rows = *verticalHeader();
    const int rowHeight = rows.defaultSectionSize();
    // Setting the default again brings every row back to it.
    if (m_tallGroupRows)
        rows.setDefaultSectionSize(rowHeight);
    m_tallGroupRows = false;
    const int width = horizontalHeader()->length() - CellTextPadding(*this);
    if (width <= 0)
        return;
    for (int row : m_model->RowMap().GroupRows()) {
        const QModelIndex heading = m_model->index(row, 0);
        const QString text = heading.data(Qt::DisplayRole).toString();
        // The heading's own font may set only some attributes, such as bold; resolve takes the
        // rest from the view's font. Without a font of its own it becomes the view's.
        const QFontMetrics metrics(qvariant_cast<QFont>(heading.data(Qt::FontRole)).resolve(font()));
        if (metrics.horizontalAdvance(text) <= width)
            continue;
        const int height = metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text).height();
        // With text 16 pixels high and rows of 22, the space around it is 6: a heading wrapped
        // over two lines, 32 high, gets a row of 38. A group row is never lower than the others.
        rows.resizeSection(row, std::max(rowHeight, height + rowHeight - fontMetrics().height()));
        m_tallGroupRows = true;
    }
}

// Turns selected view rows into dataset positions in ascending order. Group rows, footers,
// captions, detail rows and the row being inserted have no position and drop out.
std::vector<int> GridTableView::SelectedRows() const
{
    std::vector<int> positions;
    for (int row : selectedViewRows()) {
        const int position = m_model->PositionOfRow(row);
        if (position >= 0)
            positions.push_back(position);
    }
    return positions;
}

std::vector<int> GridTableView::selectedViewRows() const
{
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    // Several ranges can cover the same row, so the rows are sorted and repeats removed: 4 to 6
    // and 2 to 5 give 2, 3, 4, 5, 6.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int GridTableView::SelectedRowCount() const { return int(SelectedRows().size()); }

QList<TBookmark> GridTableView::SelectedBookmarks() const
{
    QList<TBookmark> bookmarks;
    for (int row : selectedViewRows()) {
        // The same test as in SelectedRows, so there are as many bookmarks as selected positions,
        // in the same order.
        if (m_model->PositionOfRow(row) >= 0)
            bookmarks.append(m_model->BookmarkAt(row));
    }
    return bookmarks;
}

void GridTableView::SelectAllRows()
{
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    // With single selection there is no selecting them all; the dataset's row is made current if
    // it is not already.
    if (!MultiSelect()) {
        followDataSetCursor(m_model->CurrentRow());
        return;
    }
    // Selects without touching the current cell, so the dataset's cursor stays where it is.
    selectionModel()->select(QItemSelection(m_model->index(0, 0),
                                            m_model->index(m_model->rowCount() - 1, m_model->columnCount() - 1)),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void GridTableView::ClearRowSelection()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

// ---------------------------------------------------------------- footer

bool GridTableView::FooterVisible() const { return m_footer->isVisibleTo(const_cast<GridTableView*>(this)); }

void GridTableView::SetFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
    // The footer takes its room from the viewport's bottom margin, which is worked out there.
    updateGeometries();
}

void GridTableView::SetSummaryOptions(TcxSummaryOptions options)
{
    m_model->SetSummaryOptions(options);
    summariesChanged();
}

void GridTableView::SetFooterSummary(int column, TcxSummaryKind kind)
{
    m_summaries.Set(m_model->Column(column), m_model->FieldOf(column), kind);
    summariesChanged();
}

void GridTableView::summariesChanged()
{
    // Nothing is computed here. Values are asked for again when the footer paints, and Qt merges
    // repeated update calls, so a burst of model signals costs little.
    m_summaries.Forget();
    m_footer->update();
}

Variant GridTableView::FooterSummaryValue(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return Variant::null();
    return m_summaries.Value(column, m_model->Columns()[column], m_model->FieldOf(column),
                             [this, column] { return computeFooterSummary(column); });
}

Variant GridTableView::computeFooterSummary(int column)
{
    // The rows come from one of three sources: the selection, every position when only a row
    // filter is set, or no list at all when neither applies.
    const bool onlySelected = (SummaryOptions() & soSelectedRecords) != 0;
    const std::function<bool()>& accepted = m_model->Columns()[column].footerRows;
    std::vector<int> rows;
    if (onlySelected)
        rows = SelectedRows();
    if (accepted) {
        if (!onlySelected)
            for (int position = 0, count = DataSet()->RecordCount(); position < count; ++position)
                rows.push_back(position);
        // The filter reads the current record, so each position is switched in while it is asked.
        std::erase_if(rows, [&](int position) { return !DataSet()->withRecord(position, accepted); });
    }
    // The row being typed is in sight with the rest; it is no record to select yet.
    const bool withNewRow = !onlySelected && m_model->RowMap().NewRow() >= 0 && (!accepted || accepted());
    // The list is passed only if something limits the rows. An empty list then means that no row
    // qualifies, whereas nullptr stands for all of them.
    return ComputeSummary(*DataSet(), *m_model->FieldOf(column), m_model->Columns()[column].footerSummary,
                          (SummaryOptions() & soNullIgnore) != 0, onlySelected || accepted ? &rows : nullptr,
                          withNewRow);
}

QString GridTableView::FooterSummaryText(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return {};
    return FooterText(m_model->Columns()[column], m_model->FieldOf(column), FooterSummaryValue(column));
}

void GridTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // The view can be laid out before the constructor has made the footer.
    if (!m_footer)
        return;
    const QMargins margins = viewportMargins();
    // The base class sets the margins for the headers, and the footer's height is added to them.
    // Setting margins lays the view out again, so it is done only when the height differs.
    if (margins.bottom() != m_footer->neededHeight())
        setViewportMargins(margins.left(), margins.top(), margins.right(), m_footer->neededHeight());
    m_footer->placeUnder(viewport()->geometry());
}

#include "moc_GridTableView.cpp"
