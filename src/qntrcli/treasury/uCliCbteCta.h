#pragma once

#include "qntrcli/treasury/uCustomCbteCta.h"

// An account voucher on a client's or member's account: picking the account
// shows its owner as the entity and writes the owner's data row into the voucher.
class TdlgCliCbteCta : public TdlgCustomCbteCta
{
    Q_OBJECT

public:
    explicit TdlgCliCbteCta(QWidget* owner = nullptr);

    void CuentaChanged(TfrmPicker& Sender, bool Found);

protected:
    void FormCreate() override;
    // A new empty voucher of the process, its header naming its definition.
    void BeforeShow() override;
    void AfterShow() override;
};
