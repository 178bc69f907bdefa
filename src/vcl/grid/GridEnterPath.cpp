/*
 * Filters the grid's key and focus events and turns Enter, and in the Across walk Left and Right,
 * into moves of the current cell. Enter pressed on the grid itself moves at once; Enter from a
 * cell's editor is queued until the value is written, then dropped if the grid holds a refused
 * value. Two flags carry state between events: m_entering makes one Enter end the entering without
 * moving, and m_enterAwaitsWrite hands a pending Enter to the cellWritten signal.
 */
#include "vcl/grid/GridEnterPath.h"

#include "midas/ClientDataSet.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/KeyControl.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <utility>

GridEnterPath::GridEnterPath(GridTableView& grid, TKeyControl* keyControl, Options options)
    : QObject(&grid)
    , m_grid(grid)
    , m_options(std::move(options))
{
    // The key control must leave this grid alone, or its own handling of Enter would compete with
    // the walk.
    if (keyControl)
        keyControl->Exclude(&grid);
    grid.installEventFilter(this);
    // Queued: the walk starts once the written cell's editor has closed.
    QObject::connect(
        &grid, &GridTableView::cellWritten, this,
        [this] {
            // Clearing the flag while reading it lets one Enter cause one move; a cell written
            // without Enter finds it false and moves nothing.
            if (std::exchange(m_enterAwaitsWrite, false))
                enterUnlessRefused();
        },
        Qt::QueuedConnection);
    if (m_options.clickEditsField)
        QObject::connect(&grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            // The clicked row is taken even when skip would pass it over; only the column is
            // replaced by the field's.
            try {
                if (index.isValid() && active())
                    moveTo(index.row(), fieldColumn());
            } catch (...) {
                HandleException(std::current_exception());
            }
        });
}

bool GridEnterPath::active() const { return !m_options.active || m_options.active(); }

int GridEnterPath::fieldColumn() const { return m_grid.ColumnByFieldName(m_options.field); }

QList<int> GridEnterPath::editableColumns() const
{
    QList<int> columns;
    const QList<GridColumn>& all = m_grid.Columns();
    for (int column = 0; column < all.size(); ++column)
        if (all[column].editable && all[column].visible)
            columns.append(column);
    return columns;
}

// A row with no dataset position, such as a group's row, is skipped before the skip rule is asked,
// since there is no record to put the dataset on.
bool GridEnterPath::skipped(int row) const
{
    const int position = m_grid.DataController()->PositionOfRow(row);
    if (position < 0)
        return true;
    if (!m_options.skip)
        return false;
    return m_grid.DataSet()->withRecord(position, [this] { return m_options.skip(); });
}

// Makes the cell current and opens its editor if the model allows editing. An invalid target, such
// as column -1 for a field the grid lacks, leaves the current cell as it was.
void GridEnterPath::moveTo(int row, int column)
{
    const QModelIndex target = m_grid.model()->index(row, column);
    if (!target.isValid())
        return;
    m_grid.setCurrentIndex(target);
    if (m_grid.model()->flags(target) & Qt::ItemIsEditable)
        m_grid.edit(target);
}

void GridEnterPath::EnterGrid()
{
    m_entering = false;
    const int rows = m_grid.model()->rowCount();
    if (m_options.walk == Walk::Across) {
        if (rows == 0)
            appendAcross();
        return;
    }
    if (fieldColumn() < 0)
        return;
    for (int row = 0; row < rows; ++row)
        if (!skipped(row)) {
            const QModelIndex target = m_grid.model()->index(row, fieldColumn());
            if (m_options.editOnEntering) {
                moveTo(row, fieldColumn());
                // Set only when no editor could open: the next Enter then just clears the flag and
                // the one after it moves. With an editor open, the first Enter already walks on.
                m_entering = !(m_grid.model()->flags(target) & Qt::ItemIsEditable);
            } else {
                m_grid.setCurrentIndex(target);
            }
            return;
        }
}

void GridEnterPath::Enter()
{
    if (m_entering)
        m_entering = false;
    else
        Next();
}

void GridEnterPath::Next()
{
    m_entering = false;
    if (m_options.walk == Walk::Across)
        nextAcross();
    else
        nextDown();
}

void GridEnterPath::nextDown()
{
    const int rows = m_grid.model()->rowCount();
    const QModelIndex current = m_grid.currentIndex();
    const int from = current.isValid() ? current.row() : -1;
    const int column = m_options.keepColumn && current.isValid() ? current.column() : fieldColumn();
    // Starts below the current row and wraps: with 3 rows and the current one 2, it tries 0, 1,
    // then 2 again, so a lone unskipped row is edited anew. With no current cell, from is -1 and
    // the first row tried is 0. An empty grid never enters the loop, so the remainder is never
    // taken by zero.
    for (int step = 1; step <= rows; ++step) {
        const int row = (from + step + rows) % rows;
        if (!skipped(row)) {
            moveTo(row, column);
            return;
        }
    }
}

void GridEnterPath::nextAcross()
{
    const QList<int> columns = editableColumns();
    const QModelIndex current = m_grid.currentIndex();
    if (m_grid.model()->rowCount() == 0 || !current.isValid()) {
        appendAcross();
        return;
    }
    // The columns come in ascending model order, so the first one past the current column is the
    // nearest. With editable columns 1 and 4, column 1 leads to 4, and 4 leads to column 1 of the
    // next row.
    for (const int column : columns)
        if (column > current.column()) {
            m_grid.setCurrentIndex(current.sibling(current.row(), column));
            return;
        }
    if (current.row() + 1 < m_grid.model()->rowCount() && !columns.isEmpty()) {
        m_grid.setCurrentIndex(current.sibling(current.row() + 1, columns.first()));
        return;
    }
    appendAcross();
}

void GridEnterPath::appendAcross()
{
    // When the grid appends nothing, the current cell stays where it is.
    if (!m_grid.AppendRow())
        return;
    // The appended row is the cursor's; the walk starts at its first cell.
    const QList<int> columns = editableColumns();
    const QModelIndex current = m_grid.currentIndex();
    if (current.isValid() && !columns.isEmpty())
        m_grid.setCurrentIndex(current.sibling(current.row(), columns.first()));
}

void GridEnterPath::Prior()
{
    const QList<int> columns = editableColumns();
    const QModelIndex current = m_grid.currentIndex();
    if (!current.isValid() || columns.isEmpty())
        return;
    // Read backwards, so the first column below the current one is the nearest on its left;
    // failing that, the walk goes to the last editable column of the row above.
    for (auto it = columns.crbegin(); it != columns.crend(); ++it)
        if (*it < current.column()) {
            m_grid.setCurrentIndex(current.sibling(current.row(), *it));
            return;
        }
    if (current.row() > 0)
        m_grid.setCurrentIndex(current.sibling(current.row() - 1, columns.last()));
}

void GridEnterPath::enterAfterWrite()
{
    // After the editor has handed its value over, which it does once the
    // key's event is through.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The message about a refused value runs its own event loop, and
            // this with it, before the grid knows the value was refused.
            if (m_grid.WritingCell())
                m_enterAwaitsWrite = true;
            else
                enterUnlessRefused();
        },
        Qt::QueuedConnection);
}

// Reached from queued calls, with no caller to catch an exception, so errors are reported here
// instead of escaping into Qt's event loop.
void GridEnterPath::enterUnlessRefused()
{
    try {
        if (!m_grid.HoldsRefusedValue())
            Enter();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

bool GridEnterPath::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_grid || !active())
        return false;
    try {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The keypad's Enter carries KeypadModifier and still counts as plain; Enter with
            // Shift, Ctrl or Alt is left to the grid.
            if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // An editor's Enter reaches the grid too, once the editor let it go.
                if (m_grid.hasFocus())
                    Enter();
                else
                    enterAfterWrite();
                return true;
            }
            // Left and Right are taken only when the grid itself has the focus, so they still move
            // the caret inside an editor.
            if (m_options.walk != Walk::Across || !m_grid.hasFocus())
                return false;
            if (key->key() == Qt::Key_Right) {
                Next();
                return true;
            }
            if (key->key() == Qt::Key_Left) {
                Prior();
                return true;
            }
            return false;
        }
        case QEvent::FocusIn: {
            // Across, any way into an empty grid opens its first row.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (m_options.walk == Walk::Across || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                EnterGrid();
            return false;
        }
        case QEvent::FocusOut:
            // An editor is a child of the grid, so moving the focus into one is not leaving;
            // neither is opening a popup such as a context menu.
            if (m_options.clearSelectionOnLeave && !m_grid.isAncestorOf(QApplication::focusWidget())
                && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                m_grid.ClearRowSelection();
            return false;
        default:
            return false;
        }
    } catch (...) {
        HandleException(std::current_exception());
        // The failed event counts as handled, so the grid does not act on it as well.
        return true;
    }
}

#include "moc_GridEnterPath.cpp"
