#pragma once

#include "common/Currency.h"
#include "qntrcli/treasury/uCustomCbteCta.h"
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"

// An account voucher on a client's or member's account: picking the account
// shows its owner as the entity and writes the owner's data row into the voucher.
class TdlgCliCbteCta : public TdlgCustomCbteCta
{
    Q_OBJECT

public:
    explicit TdlgCliCbteCta(QWidget* owner = nullptr);

    void CuentaChanged(TfrmPicker& Sender, bool Found);
    // A voucher taking money out of the account (the definition's direction
    // 2) for more than its available balance at the voucher's date, unless
    // the system and the account both allow overdraft. Dated back, it is
    // held to the balance of its own day.
    bool ExceedsSaldoDisponible(Currency Total);

protected:
    // The voucher the dialog opens: -1 for a new one.
    virtual int CbteIDToOpen() const { return -1; }
    void FormCreate() override;
    // A new empty voucher of the process, its header naming its definition.
    void BeforeShow() override;
    void AfterShow() override;

private:
    TCbteLinesHeaderLink m_linesLink;
};
