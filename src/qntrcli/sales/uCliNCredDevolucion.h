#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/CbteReturnLines.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class IValoresFrame;
class QToolBar;
class TCbteDepositsBox;
class TCbteValoresActions;
class TClientDataSet;
class TDataSource;
class TLookupComboBox;

// The credit note for goods a client returns (process 44): the clerk picks
// one of the client's invoices and types how many units of each of its
// lines come back; the note is built from those quantities at the
// invoice's own prices, the goods enter the chosen deposit and the note is
// related to the invoice. Printed after each save.
class TdlgCliNCredDevolucion : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliNCredDevolucion(QWidget* owner = nullptr);
    ~TdlgCliNCredDevolucion() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliNCredDevolucion>(PRC_ID); }

    // The invoice chosen; 0 until one is.
    int FCbteOrigID = 0;
    // Cash (value type 1) is among the process's value types.
    bool FEfvoEnabled = false;

    // One row per line of the chosen invoice, with the quantity returned.
    TCbteReturnLines Returns;
    TClientDataSet* const tbCbteCancelDet;
    GridTableView* const tvCbteDet;
    TAction* acSearchFactura = nullptr;
    TLookupComboBox* cbDepositos = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    IValoresFrame* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acInsertEfvo = nullptr;

    // The sum of what the returned quantities come to.
    Currency GetTotalDev();
    int GetDepID() const;

    void acSearchFacturaExecute();
    // The lines of the invoice, each returning nothing yet.
    void LoadFactura(int CbteID);
    void RecalcTotales();
    void cbCondVtaPropertiesEditValueChanged();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void createReturnsGrid();
    void createFooter();
    void updateValoresReadOnly();

    std::unique_ptr<TCbteDepositsBox> m_deposits;
    std::unique_ptr<TCbteValoresActions> m_valueActions;
    TCbteLinesHeaderLink m_linesLink;
};
