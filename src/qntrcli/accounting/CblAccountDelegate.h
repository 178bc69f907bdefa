#pragma once

#include "qntrcli/accounting/CblLineCellDelegate.h"

#include <functional>

class TFBClientDataSet;

// The account cell of a journal line: a drop-down over the accounts list
// showing each account's description and code; choosing one hands its
// CBL_ID to Chosen, which fills the line.
class TCblAccountDelegate : public TCblLineCellDelegate
{
    Q_OBJECT

public:
    TCblAccountDelegate(GridTableView& Grid, TFBClientDataSet& Accounts, std::function<void(int CblID)> Chosen);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool write(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TFBClientDataSet& m_accounts;
    std::function<void(int CblID)> m_chosen;
};
