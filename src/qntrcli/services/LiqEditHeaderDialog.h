#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDateEdit;
class TFBClientDataSet;
class TTextEdit;

// What the edits of a saved liquidation show above their rows: the
// counterparty's name and address from the voucher's data, the issue date,
// the state box over the dialog's own list of states, and the payments
// date.
class TLiqEditHeaderDialog : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TLiqEditHeaderDialog(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteDatos;
    TFBClientDataSet* const tbCbteEstados;
    TDBTextEdit* const edRzSoc;
    TDBTextEdit* const edDom;
    TTextEdit* const edFecEmision;
    TDBLookupComboBox* const cbCbteEst;
    TDateEdit* const edFecPagos;

protected:
    // The header laid out in a grid, the three texts captioned as the dialog asks.
    QWidget* NewHeaderPanel(const QString& NameCaption, const QString& AddressCaption, const QString& IssueCaption);
    // The voucher data of the liquidation CbteID.
    void OpenCbteDatos(int CbteID);
};
