#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/CbteReturnLines.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"

#include <QList>
#include <QString>

#include <memory>

class GridTableView;
class IValoresFrame;
class QToolBar;
class QWidget;
class TCbteDepositsBox;
class TCbteValoresActions;
class TDataSource;
class TLookupComboBox;
class TdlgCustomCbte;

// What a returns credit note's dialog is made of besides its counterparty:
// the deposit box, the picked voucher's lines with the quantities returned,
// the one footer row "Total a Pagar", the values frame with its actions,
// and the steps of a note's life that the clients' and the providers'
// returns notes share.
class TCbteReturnsNote
{
public:
    // Adds "Depósito :" below the rows of header's grid, the returned lines
    // at the top of clientArea's work area, the footer grid and the values
    // bar with its actions, all components of dialog.
    TCbteReturnsNote(TdlgCustomCbte& dialog, QWidget* clientArea, QWidget* header);
    TCbteReturnsNote(const TCbteReturnsNote&) = delete;
    TCbteReturnsNote& operator=(const TCbteReturnsNote&) = delete;
    ~TCbteReturnsNote();

    TCbteReturnLines Returns;
    TLookupComboBox* cbDepositos = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    QToolBar* barValores = nullptr;
    // Null while the treasury lends no values frame.
    IValoresFrame* frmValores = nullptr;
    TCbteValoresActions& ValueActions() const { return *m_valueActions; }
    // Cash (value type 1) is among the process's value types.
    bool AceptaEfectivo = false;

    // The footer beside the dialog's footer pages, the values in the first page.
    void FormCreate();
    // The dialog's voucher reopened empty, each new line naming it.
    void Reopen();
    // A new note: the deposits of the profile, no lines, the values opened.
    void Open(int DepositosPerfil);
    void Close();

    int GetDepID() const;
    Currency Total() { return Returns.Total(); }
    void RecalcTotal();
    void UpdateValoresReadOnly();

    // The picked voucher and some quantity returned; NoPick is the refusal without a pick.
    void CheckReturns(int CbteOrigID, const QString& NoPick);
    // The note's lines and stock movements (Sign: 1 goods in, -1 out), owing
    // their amounts on the current account; the returned rows' ids in line order.
    QList<int> BuildNote(int Sign);
    // Its balance as the condition says, its footer and its relation to CbteOrigID.
    void Settle(int CbteOrigID);
    // The note's lines priced by the server with their taxes and its footer
    // rebuilt from them, so it shows net and VAT as the invoice it returns:
    // a sale's with the client's IIBB perception when PercepIIBB, which the
    // note's amount takes too; a purchase's as provider ProvID's.
    void ItemiseSaleTaxes(bool PercepIIBB);
    void ItemisePurchaseTaxes(int ProvID);
    // What the values cover: the returned lines and the perception the last
    // OK found, until a returned quantity changes.
    Currency AmountToCover() { return Total() + m_perception; }

private:
    bool owed() const;
    void itemiseTaxes(int BzoID, int ProvID, bool PercepIIBB, bool ProvFooter);

    TdlgCustomCbte& m_dialog;
    QWidget* m_clientArea = nullptr;
    std::unique_ptr<TCbteDepositsBox> m_deposits;
    std::unique_ptr<TCbteValoresActions> m_valueActions;
    TCbteLinesHeaderLink m_linesLink;
    Currency m_perception;
};
