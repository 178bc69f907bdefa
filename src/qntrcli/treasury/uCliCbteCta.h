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

    // The account the opener asked for ([3] of the parameters); -1 for none.
    int CtaIDPedido = -1;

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
    void SetParams(const Variant& Params) override;
    // A new empty voucher of the process, its header naming its definition.
    void BeforeShow() override;
    void AfterShow() override;
    // Picks the account the opener asked for; the clerk goes on with the
    // date, or with the number when it is typed by hand.
    void ShowCtaPedido();

private:
    TCbteLinesHeaderLink m_linesLink;
};
