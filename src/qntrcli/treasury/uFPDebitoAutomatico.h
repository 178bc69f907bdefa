#pragma once

#include "qntrcli/treasury/uFPEfectivo.h"

class TCurrencyEdit;

// "Débito Automático": the voucher is paid from the member's savings account
// through a cash box. The value moves out of both accounts. Parameters after
// the mode and the continued insertion: [2] process, [3] the cash box's
// account type, [4] business object and [5] id of the member, [6] amount
// proposed, [7] the host voucher's issue date (the value's date).
class TdlgFPDebitoAutomatico : public TdlgFPEfectivo
{
    Q_OBJECT

public:
    explicit TdlgFPDebitoAutomatico(QWidget* owner = nullptr);

    TfrmCuenta* const frmCtaSocio;
    TCurrencyEdit* const edSaldoConfirm;

    // The member accounts' type.
    static constexpr int SavingsCtaTipo = 302;

protected:
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ShowCta() override;
    bool CarriesDestination() const override { return false; }

private:
    // The voucher's other values: all but the one being entered.
    Currency otherValuesTotal();
    void checkSaldoDisponible();

    int m_bzoID = 0;
    int m_id = 0;
    TDateTime m_fecCbte;
};
