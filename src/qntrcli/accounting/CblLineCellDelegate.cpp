#include "qntrcli/accounting/CblLineCellDelegate.h"

#include "vcl/ExceptionHandler.h"
#include "vcl/grid/GridTableView.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QPersistentModelIndex>

#include <utility>

TCblLineCellDelegate::TCblLineCellDelegate(GridTableView& Grid)
    : GridItemDelegate(Grid.DataController(), &Grid)
    , m_grid(Grid)
{
}

void TCblLineCellDelegate::AfterWrite(std::function<void()> Then) { m_then = std::move(Then); }

bool TCblLineCellDelegate::write(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QMetaProperty value = editor->metaObject()->userProperty();
    return model->setData(index, value.isValid() ? editor->property(value.name()) : QVariant(), Qt::EditRole);
}

void TCblLineCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Taken before writing: the refusal's message box runs its own event
    // loop, and nothing may go on while the clerk reads it.
    std::function<void()> then = std::exchange(m_then, {});
    const bool written = write(editor, model, index);
    if (!then)
        return;
    const QPersistentModelIndex cell(index);
    // After the editor has closed, which it does once this write is through.
    QMetaObject::invokeMethod(
        const_cast<TCblLineCellDelegate*>(this),
        [this, written, then = std::move(then), cell] {
            try {
                if (written)
                    then();
                else if (cell.isValid() && m_grid.currentIndex() == cell)
                    m_grid.edit(cell);
            } catch (...) {
                HandleException(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

void TCblLineCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // An editor closed without writing leaves no step behind for the next one.
    m_then = {};
    GridItemDelegate::destroyEditor(editor, index);
}

#include "moc_CblLineCellDelegate.cpp"
