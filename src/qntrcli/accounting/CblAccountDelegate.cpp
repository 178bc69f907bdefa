/*
 * Edits an account cell through a combo box filled from the accounts dataset. createEditor loads
 * the rows, setEditorData selects the one matching the cell, and setModelData passes the chosen id
 * to the callback instead of writing to the model.
 */
#include "qntrcli/accounting/CblAccountDelegate.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/grid/GridTableView.h"

#include <QComboBox>

TCblAccountDelegate::TCblAccountDelegate(GridTableView& Grid, TFBClientDataSet& Accounts,
                                         std::function<void(int CblID)> Chosen)
    : GridItemDelegate(Grid.DataController(), &Grid)
    , m_accounts(Accounts)
    , m_chosen(std::move(Chosen))
{
}

QWidget* TCblAccountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* accounts = new QComboBox(parent);
    // With the dataset closed the list stays empty, so nothing can be chosen or reported.
    if (!m_accounts.Active())
        return accounts;
    const TField* id = m_accounts.FieldByName(QStringLiteral("CBL_ID"));
    const TField* name = m_accounts.FieldByName(QStringLiteral("CBL_DSCR"));
    const TField* code = m_accounts.FieldByName(QStringLiteral("CBL_CODCTA"));
    for (int row = 0; row < m_accounts.RecordCount(); ++row)
        m_accounts.withRecord(row, [&] {
            accounts->addItem(QStringLiteral("%1   %2").arg(name->AsString(), code->AsString()), id->AsInteger());
        });
    return accounts;
}

void TCblAccountDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* accounts = qobject_cast<QComboBox*>(editor);
    // Item texts begin with the description, hence the prefix match. No match gives -1, which
    // leaves the box unselected, and setModelData then reports nothing.
    const int found = accounts->findText(index.data(Qt::DisplayRole).toString(), Qt::MatchStartsWith);
    accounts->setCurrentIndex(found);
}

void TCblAccountDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    const auto* accounts = qobject_cast<QComboBox*>(editor);
    if (accounts->currentIndex() >= 0 && m_chosen)
        m_chosen(accounts->currentData().toInt());
}

#include "moc_CblAccountDelegate.cpp"
