#pragma once

#include "vcl/grid/GridItemDelegate.h"

#include <functional>

class GridTableView;

// A typed cell of the journal lines. Enter in its editor goes on only once
// the cell took the value: the editor writes it on a queued call, and a
// refused value (its reason already shown) keeps the clerk on the cell with
// the editor open again.
class TCblLineCellDelegate : public GridItemDelegate
{
    Q_OBJECT

public:
    explicit TCblLineCellDelegate(GridTableView& Grid);

    // What Enter does after the editor's write that is on its way.
    void AfterWrite(std::function<void()> Then);

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const final;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    // Writes the editor's value; false when the cell refused it.
    virtual bool write(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const;

private:
    GridTableView& m_grid;
    mutable std::function<void()> m_then;
};
