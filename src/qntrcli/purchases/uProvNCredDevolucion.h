#pragma once

#include "common/Currency.h"
#include "qntrcli/purchases/uCustomCbteProv.h"
#include "qntrcli/sales/CbteReturnsNote.h"

class GridTableView;
class IValoresFrame;
class TClientDataSet;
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

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgProvNCredDevolucion>(PRC_ID); }

    // The voucher whose goods go back; 0 until one is picked.
    int FCbteOrigenID = 0;

    TCbteReturnsNote Note;
    // One row per line of the picked voucher, with the quantity returned.
    TCbteReturnLines& Returns;
    TClientDataSet* const tbCbteCancelDet;
    GridTableView* const tvCbteDet;
    TLookupComboBox* const cbDepositos;
    TAction* acSearchCbte = nullptr;
    TAction* const acInsertVal;
    TAction* const acInsEfvo;
    IValoresFrame* frmValores = nullptr;

    Currency GetTotal() { return Note.Total(); }
    int GetDepID() const { return Note.GetDepID(); }
    void SelectCbteOrigen();
    void LoadCbteOrigen();
    void RecalcTotal() { Note.RecalcTotal(); }
    // The base's handler, then values only for a condition that takes them.
    void cbCondVtaPropertiesEditValueChanged();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    // The numbers of the serial units going back, asked for the lines that
    // lack any; refused while one is missing.
    void chooseSerials(const QList<int>& RowIDs);
};
