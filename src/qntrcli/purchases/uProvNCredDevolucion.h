#pragma once

#include "common/Currency.h"
#include "qntrcli/purchases/uCustomCbteProv.h"
#include "qntrcli/vouchers/CbteReturnLines.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"

#include <memory>

class GridTableView;
class IValoresFrame;
class QToolBar;
class TCbteDepositsBox;
class TCbteValoresActions;
class TClientDataSet;
class TDataSource;
class TLookupComboBox;

// The credit note a provider gives for goods sent back to it (process 82):
// the clerk picks one of the provider's invoices and types how many units
// of each of its lines go back; the note is built from those quantities at
// the invoice's own prices, the goods leave the chosen deposit (serial
// ones with the numbers the clerk chooses) and the note is related to the
// invoice. Settled on the provider's account or with values.
class TdlgProvNCredDevolucion : public TdlgCustomCbteProv
{
    Q_OBJECT

public:
    explicit TdlgProvNCredDevolucion(QWidget* owner = nullptr);
    ~TdlgProvNCredDevolucion() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgProvNCredDevolucion>(PRC_ID); }

    // The voucher whose goods go back; 0 until one is picked.
    int FCbteOrigenID = 0;
    // Cash (value type 1) is among the process's value types.
    bool FAceptaEfectivo = false;

    // One row per line of the picked voucher, with the quantity returned.
    TCbteReturnLines Returns;
    TClientDataSet* const tbCbteCancelDet;
    GridTableView* const tvCbteDet;
    TAction* acSearchCbte = nullptr;
    TLookupComboBox* cbDepositos = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    IValoresFrame* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acInsEfvo = nullptr;

    Currency GetTotal();
    int GetDepID() const;
    void SelectCbteOrigen();
    void LoadCbteOrigen();
    void RecalcTotal();
    // The base's handler, then values only for a condition that takes them.
    void cbCondVtaPropertiesEditValueChanged();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    void createReturnsGrid();
    void createFooter();
    void openValores();
    void updateValoresReadOnly();
    // The numbers of the serial units going back, asked for the lines that
    // lack any; refused while one is missing.
    void chooseSerials(const QList<int>& RowIDs);

    std::unique_ptr<TCbteDepositsBox> m_deposits;
    std::unique_ptr<TCbteValoresActions> m_valueActions;
    TCbteLinesHeaderLink m_linesLink;
};
