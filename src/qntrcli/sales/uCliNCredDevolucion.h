#pragma once

#include "common/Currency.h"
#include "qntrcli/sales/CbteReturnsNote.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

class GridTableView;
class IValoresFrame;
class QToolBar;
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

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliNCredDevolucion>(PRC_ID); }

    // The invoice chosen; 0 until one is.
    int FCbteOrigID = 0;

    TCbteReturnsNote Note;
    // One row per line of the chosen invoice, with the quantity returned.
    TClientDataSet* const tbCbteCancelDet;
    GridTableView* const tvCbteDet;
    TLookupComboBox* const cbDepositos;
    TDataSource* const dsCbtePie;
    GridTableView* const tvCbtePie;
    QToolBar* const barValores;
    TAction* acSearchFactura = nullptr;
    TAction* const acInsertVal;
    TAction* const acInsertEfvo;
    IValoresFrame* frmValores = nullptr;

    // The sum of what the returned quantities come to.
    Currency GetTotalDev() { return Note.Total(); }
    int GetDepID() const { return Note.GetDepID(); }

    void acSearchFacturaExecute();
    // The lines of the invoice, each returning nothing yet.
    void LoadFactura(int CbteID) { Note.Returns.Load(CbteID); }
    void RecalcTotales() { Note.RecalcTotal(); }
    void cbCondVtaPropertiesEditValueChanged();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
};
