#pragma once

#include "qntrcli/treasury/uFPEfectivo.h"

class TCurrencyEdit;
class TLabel;

// "Ahorro Mutual" (or the type's name): a movement of the member's savings
// account paying or collecting the voucher, with the account's available
// balance shown. Parameters after the mode and the continued insertion:
// [2] process, [3] account type, [4] business object and [5] id of the
// member, [6] amount proposed, [7] caption.
class TdlgFPAhorroMutual : public TdlgFPEfectivo
{
    Q_OBJECT

public:
    explicit TdlgFPAhorroMutual(QWidget* owner = nullptr);

    TLabel* const lbSaldoConfirm;
    TCurrencyEdit* const edSaldoConfirm;

protected:
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    void ShowCta() override;
    bool CarriesDestination() const override { return false; }

private:
    QString m_caption;
    int m_bzoID = -1;
    int m_id = -1;
    TDateTime m_serverDate;
};
