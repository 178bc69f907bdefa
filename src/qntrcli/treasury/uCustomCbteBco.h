#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/uCustomCbte.h"

#include <functional>

class QFormLayout;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBTextEdit;
class TDataSource;
class TfrmCuenta;
class TfrmPicker;

// An own cheque of a bank account moving as a voucher of its own: the
// cheque (one value row) and the bank that holds the account as the
// entity. Parameters [mode, continue, PRC_ID, cheque number, bank CTA_ID,
// point of sale, CHEQUERA_ID]; the cheque book, when the opener gives one,
// is the open TMDG.tbChequera.
class TdlgCustomCbteBco : public TdlgCustomCbte
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteBco(QWidget* owner = nullptr);

    QWidget* pnlCbteHeader = nullptr;
    TfrmCuenta* frmCtaBco = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    QWidget* pnlCheque = nullptr;
    QFormLayout* lyCheque = nullptr;
    TDBTextEdit* edNroChq = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBDateEdit* edFecCobro = nullptr;
    TfrmCuenta* frmCtaCaja = nullptr;
    TDataSource* dsCbte = nullptr;
    TDataSource* dsValor = nullptr;

    QString NroChq;
    int BcoCtaID = -1;
    int PtoVtaCheque = -1;
    int ChequeraID = -1;

    // The opener's book is of cheques collected on their issue date.
    bool IsChequeraComun() const;
    void FecEmisionChange();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void CancelData() override;
    void AfterShow() override;
    // The cheque pays itself: nothing to compare.
    void CheckPagoTotal(bool) override {}
    void CheckFormaPago() override {}

    // An empty voucher with one cheque value row of the process.
    void OpenCbteCheque();
    // The checks and the cheque's data common to issuing and cashing, in
    // their order; the value row is left in edit.
    void PrepareCheque();
    // Posts the value row and then runs Then; a failure puts the row back
    // into edit.
    void PostCheque(const std::function<void()>& Then);

private:
    void bancoChange(TfrmPicker& Sender, bool Found);
};
