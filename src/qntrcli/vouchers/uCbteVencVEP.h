#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

class QLabel;
class QWidget;
class TDateEdit;
class TTextEdit;

// "Volante de Pago": a new payment date for an overdue client voucher, for
// which the server registers a payment stub. Parameters [CBTE_ID, the due
// date]; result [the stub's key, or -1 when none was registered].
class TdlgCbteVencVEP : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteVencVEP(QWidget* owner = nullptr);

    TTextEdit* edFecVenc = nullptr;
    QLabel* lbDiasVenc = nullptr;
    TDateEdit* edFecPago = nullptr;

    int DiasVenc() const { return m_diasVenc; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void GetResult(Variant& Result) override;

private:
    void accept();

    int m_cbteID = -1;
    TDateTime m_fecVenc;
    TDateTime m_serverDate;
    int m_diasVenc = 0;
    int m_stubID = -1;
};

// Installs the dialog as the core's payment-stub step of voucher printing.
void RegisterCbteVencVEPDialog();
