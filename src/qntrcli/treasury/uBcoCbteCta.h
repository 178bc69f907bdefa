#pragma once

#include "qntrcli/treasury/uCliCbteCta.h"

#include <functional>

// A voucher on one of the association's bank accounts: the entity is the
// bank that holds the picked account, shown with its branch.
class TdlgBcoCbteCta : public TdlgCliCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteCta(QWidget* owner = nullptr);

    // After the bank of a newly picked account was taken as the entity.
    CuentaChangeEvent OnBancoChange;

    void BancoChange(TfrmPicker& Sender, bool Found);

protected:
    void FormCreate() override;
    // A voucher worked on a list of rows (a statement, a reconciliation, a
    // liquidation) fills the work area, and the rows take its height: the
    // footer's pages make do with their least.
    void FillWorkAreaWithRows();
    // Only a voucher paid through its values frame owes its amount to its
    // values; the others take it from their own rows (lines, statement).
    void CheckPagoTotal(bool Skip) override;
};
