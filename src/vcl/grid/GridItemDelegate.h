#pragma once

#include <QStyledItemDelegate>

class DataSetTableModel;

// Draws the buttons of button columns and hands their clicks to the column;
// other cells are drawn and edited as usual.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    GridItemDelegate(DataSetTableModel* model, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool isButton(const QModelIndex& index) const;

    DataSetTableModel* m_model;
};
