#pragma once

#include "qntrcli/purchases/uProvCbteFinanciera.h"

// A provider's financial debit note (process 61): interest or expenses the
// provider charges, owed whole on its account. It takes no values, so a
// condition that asks for them is not offered.
class TdlgProvCbteNDFinanciera : public TdlgProvCbteFinanciera
{
    Q_OBJECT

public:
    explicit TdlgProvCbteNDFinanciera(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgProvCbteNDFinanciera>(PRC_ID); }

    void ProveedorChanged() override;

protected:
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    void offerCondVtaSinValores(bool Only);
};
