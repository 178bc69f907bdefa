#pragma once

#include "qntrcli/purchases/uProvFactura.h"

// The provider's delivery note: goods received into one of the user's
// deposits at this computer, each line with its stock movement. Process 41
// enters serial numbers one by one and refuses serials already in stock;
// process 138, the deferred note, describes them by ranges and is saved in
// a state of its own, its stock recorded later. Nothing fiscal, no values,
// not printed by the save.
class TdlgProvRemito : public TdlgProvFactura
{
    Q_OBJECT

public:
    explicit TdlgProvRemito(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgProvRemito>(PRC_ID); }

    // The serials the lines bring in that are already in stock are listed
    // and the OK stops.
    void CheckSeriales();

protected:
    int RunLineDialog(TDataDialogMode Mode) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

private:
    bool hasSerialLines() const;

    bool m_fecBajaWarned = false;
};
