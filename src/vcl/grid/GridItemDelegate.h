#pragma once

#include "vcl/grid/GridCellStyle.h"

#include <QStyledItemDelegate>

class DataSetTableModel;

// Draws the buttons of button columns and hands their clicks to the column;
// other cells are drawn and edited as usual, in the view's content style
// where the row's own cell style sets nothing.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    GridItemDelegate(DataSetTableModel* model, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // A cell's text editor keeps the column's alignment (amounts to the right).
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    bool IsButton(const QModelIndex& index) const;
    // Runs the column's button for the cell's row, as a click on it does.
    void PressButton(const QModelIndex& index) const;

    const GridCellStyle& BackgroundStyle() const { return m_background; }
    const GridCellStyle& ContentStyle() const { return m_content; }
    void SetStyles(const GridCellStyle& background, const GridCellStyle& content);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QRect buttonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    DataSetTableModel* m_model;
    GridCellStyle m_background;
    GridCellStyle m_content;
};
