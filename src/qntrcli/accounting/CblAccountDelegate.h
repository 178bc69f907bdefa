#pragma once

#include "vcl/grid/GridItemDelegate.h"

#include <functional>

class GridTableView;
class TFBClientDataSet;

// The account cell of a journal line: a drop-down over the accounts list
// showing each account's description and code; choosing one hands its
// CBL_ID to Chosen, which fills the line.
class TCblAccountDelegate : public GridItemDelegate
{
    Q_OBJECT

public:
    TCblAccountDelegate(GridTableView& Grid, TFBClientDataSet& Accounts, std::function<void(int CblID)> Chosen);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TFBClientDataSet& m_accounts;
    std::function<void(int CblID)> m_chosen;
};
