/*
 * An event filter that turns Enter and keyboard focus into moves between the rows of one grid. Key
 * presses and focus changes arrive in eventFilter, which queues Enter or calls EnterGrid; both
 * look for a row with skipped and go to a cell, mostly through moveTo. The flag m_entering links
 * the two: EnterGrid may set it, and the next Enter or Next clears it. Exceptions are caught
 * inside each handler that Qt calls, because they must not travel through its event loop.
 */
#include "qntrcli/services/GridEnterPath.h"

#include "midas/ClientDataSet.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/KeyControl.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

// The grid is the parent, so this object is deleted along with it and needs no owner elsewhere.
TGridEnterPath::TGridEnterPath(GridTableView& Grid, TKeyControl* KeyControl, TOptions Options)
    : QObject(&Grid)
    , m_grid(Grid)
    , m_options(std::move(Options))
{
    if (KeyControl)
        KeyControl->Exclude(&Grid);
    Grid.installEventFilter(this);
    if (m_options.ClickEditsField)
        QObject::connect(&Grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            try {
                if (index.isValid())
                    moveTo(index.row(), fieldColumn());
            } catch (...) {
                HandleException(std::current_exception());
            }
        });
}

int TGridEnterPath::fieldColumn() const { return m_grid.ColumnByFieldName(m_options.Field); }

bool TGridEnterPath::skipped(int Row) const
{
    // A row with no dataset position behind it is passed over even when no Skip was given.
    const int position = m_grid.DataController()->PositionOfRow(Row);
    if (position < 0)
        return true;
    if (!m_options.Skip)
        return false;
    // Skip reads the fields of the current record, so it has to run while the dataset stands on
    // this row's record.
    return m_grid.DataSet()->withRecord(position, [this] { return m_options.Skip(); });
}

void TGridEnterPath::moveTo(int Row, int Column)
{
    // The model gives an invalid index for a row or column outside its range, and then the current
    // cell stays.
    const QModelIndex target = m_grid.model()->index(Row, Column);
    if (!target.isValid())
        return;
    m_grid.setCurrentIndex(target);
    // A cell that cannot be edited still becomes current, without an editor.
    if (m_grid.model()->flags(target) & Qt::ItemIsEditable)
        m_grid.edit(target);
}

void TGridEnterPath::EnterGrid()
{
    m_entering = false;
    const int rows = m_grid.model()->rowCount();
    for (int row = 0; row < rows; ++row)
        if (!skipped(row)) {
            const QModelIndex target = m_grid.model()->index(row, fieldColumn());
            if (m_options.EditOnEntering) {
                moveTo(row, fieldColumn());
                // Set only when no editor opened: the first Enter then just clears the flag, and
                // the second moves down. With an editor open, the first Enter already moves on.
                m_entering = !(m_grid.model()->flags(target) & Qt::ItemIsEditable);
            } else {
                m_grid.setCurrentIndex(target);
            }
            return;
        }
}

void TGridEnterPath::Enter()
{
    if (m_entering)
        m_entering = false;
    else
        Next();
}

void TGridEnterPath::Next()
{
    m_entering = false;
    const int rows = m_grid.model()->rowCount();
    const QModelIndex current = m_grid.currentIndex();
    // With no current cell the search starts from -1, so the first step tries row 0.
    const int from = current.isValid() ? current.row() : -1;
    const int column = m_options.KeepColumn && current.isValid() ? current.column() : fieldColumn();
    for (int step = 1; step <= rows; ++step) {
        // With 5 rows, from 4 and step 1 give 10 % 5 = 0, the wrap to the top. The last step comes
        // back to the starting row, so a lone usable row is edited again. An empty grid never
        // enters the loop, so there is no division by zero.
        const int row = (from + step + rows) % rows;
        if (!skipped(row)) {
            moveTo(row, column);
            return;
        }
    }
}

bool TGridEnterPath::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != &m_grid)
        return false;
    try {
        switch (Event->type()) {
        case QEvent::KeyPress: {
            // An editor's Enter reaches the grid too, once the editor let it go.
            const auto* key = static_cast<QKeyEvent*>(Event);
            // Enter on the numeric pad carries KeypadModifier, which is masked out; Enter with
            // Shift, Ctrl or Alt goes on to the grid as usual.
            if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            // After the editor has handed its value over, which it does once
            // this event is through.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    try {
                        Enter();
                    } catch (...) {
                        HandleException(std::current_exception());
                    }
                },
                Qt::QueuedConnection);
            return true;
        }
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent*>(Event)->reason();
            // Focus by mouse is left out, so a click keeps the cell it chose. Returning false lets
            // the grid handle the focus change itself.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                EnterGrid();
            return false;
        }
        case QEvent::FocusOut:
            // Focus passing to the grid's own editor, or to a popup such as a menu, does not count
            // as leaving.
            if (m_options.ClearSelectionOnLeave && !m_grid.isAncestorOf(QApplication::focusWidget())
                && static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason)
                m_grid.ClearRowSelection();
            return false;
        default:
            return false;
        }
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}

#include "moc_GridEnterPath.cpp"
