#pragma once

#include "qntrcli/sales/uCustomCbteCliCptos.h"

class TDBTextEdit;

// A refund owed to a client (process 116): concept lines whose total stays
// open as the voucher's balance, each line owing its own amount, until a
// refund liquidation pays it by transfer. Printed after saving when its
// definition takes numbers from a book.
class TdlgCliCbteReintegro : public TdlgCustomCbteCliCptos
{
    Q_OBJECT

public:
    explicit TdlgCliCbteReintegro(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliCbteReintegro>(PRC_ID); }

    TDBTextEdit* edNroRef = nullptr;

protected:
    void BeforeShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void CheckBeforeConfirm() override;
};
