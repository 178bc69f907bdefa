/*
 * Paints a grid's cells and turns clicks on button columns into calls of the column's handler.
 * Painting and event handling both ask IsButton first and share buttonRect, so the area that
 * answers a click is the area drawn as a button. Column data and the row map are read from the
 * model on each call. The delegate itself keeps the two styles from SetStyles, which
 * initStyleOption applies only where the cell's own roles give nothing.
 */
#include "vcl/grid/GridItemDelegate.h"

#include "vcl/grid/DataSetTableModel.h"
#include "vcl/ExceptionHandler.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <exception>

GridItemDelegate::GridItemDelegate(DataSetTableModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

bool GridItemDelegate::IsButton(const QModelIndex& index) const
{
    // The column is checked against the model's count before Columns() is indexed, so callers may
    // index it freely once this has returned true.
    return index.isValid() && index.column() < m_model->columnCount() &&
           m_model->Columns()[index.column()].buttonColumn;
}

// A column typed into keeps its value in sight, its button at the cell's
// right end; any other button column is all button.
QRect GridItemDelegate::buttonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    if (!m_model->Columns()[index.column()].editable)
        return cell;
    const int side = qMin(cell.height(), cell.width());
    // QRect::right() is left + width - 1, so the 1 is added back to end the button on the cell's
    // last pixel. A cell of 100 by 20 at 0,0 shrinks to 98 by 18 at 1,1; side is 18 and the button
    // covers x 81 to 98.
    return QRect(cell.right() - side + 1, cell.top(), side, cell.height());
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    try {
        if (!IsButton(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionButton button;
        button.rect = buttonRect(option, index);
        if (m_model->Columns()[index.column()].editable) {
            QStyleOptionViewItem value(option);
            // The value's rectangle stops one pixel before the button, so its text is not drawn
            // beneath it.
            value.rect.setRight(button.rect.left() - 1);
            QStyledItemDelegate::paint(painter, value, index);
        }
        button.text = m_model->Columns()[index.column()].buttonText;
        // The button follows the cell's own state flags, such as enabled; State_Raised makes it
        // look unpressed.
        button.state = option.state | QStyle::State_Raised;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    } catch (...) {
        // An exception through a paint leaves the painter broken: the cell stays blank.
    }
}

void GridItemDelegate::SetStyles(const GridCellStyle& background, const GridCellStyle& content)
{
    m_background = background;
    m_content = content;
}

void GridItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call fills the option from the model's roles, so it has to run before the
    // adjustments below or it would overwrite them.
    QStyledItemDelegate::initStyleOption(option, index);
    // A group's footer takes no focus, yet reads as plainly as the rows.
    if (index.isValid() && m_model->RowMap().FooterAt(index.row()))
        option->state |= QStyle::State_Enabled;
    // A group's heading too wide for the grid wraps onto the lines its row has.
    if (index.isValid() && m_model->RowMap().GroupAt(index.row()))
        option->features |= QStyleOptionViewItem::WrapText;
    // The viewport's background colour shows through every cell that paints
    // none of its own: without a content colour the cells keep the usual one.
    const std::optional<QColor> cellColour =
        m_content.background ? m_content.background
        : m_background.background && option->widget
            ? std::optional<QColor>(QApplication::palette(option->widget).color(QPalette::Base))
            : std::nullopt;
    if (cellColour && !index.data(Qt::BackgroundRole).isValid())
        option->backgroundBrush = *cellColour;
    if (m_content.textColor && !index.data(Qt::ForegroundRole).isValid())
        option->palette.setColor(QPalette::Text, *m_content.textColor);
    // All three flags are written together, false ones included, so a style that is only bold also
    // clears italic and strike-out. Family and size stay as they were.
    if (m_content.changesFont() && !index.data(Qt::FontRole).isValid()) {
        option->font.setBold(m_content.bold);
        option->font.setItalic(m_content.italic);
        option->font.setStrikeOut(m_content.strikeOut);
    }
}

QWidget* GridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The cast gives null for a missing editor or one of another type, which is then returned
    // unchanged.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() < m_model->columnCount())
        line->setAlignment(m_model->ColumnAlignment(index.column()) | Qt::AlignVCenter);
    return editor;
}

bool GridItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (!IsButton(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool typed = m_model->Columns()[index.column()].editable;
    const auto* mouse = event->type() == QEvent::MouseButtonRelease ? static_cast<QMouseEvent*>(event) : nullptr;
    // Outside the button, an editable column behaves like an ordinary cell, while a column that is
    // all button leaves the event unhandled.
    if (!mouse || mouse->button() != Qt::LeftButton || !buttonRect(option, index).contains(mouse->position().toPoint()))
        return typed ? QStyledItemDelegate::editorEvent(event, model, option, index) : false;
    PressButton(index);
    return true;
}

// The index must be valid and lie within Columns(), as IsButton is not asked here. The row is made
// current first, so a handler that reads the current row finds the one pressed. A column without a
// handler only moves the current row.
void GridItemDelegate::PressButton(const QModelIndex& index) const
{
    try {
        m_model->SetCurrentRow(index.row());
        const GridColumn& column = m_model->Columns()[index.column()];
        if (column.onButtonClick)
            column.onButtonClick(index.row());
    } catch (...) {
        HandleException(std::current_exception());
    }
}

#include "moc_GridItemDelegate.cpp"
