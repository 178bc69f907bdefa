#pragma once

#include "qntrcli/sales/uCliFactura.h"

// The client delivery note (process 57): the invoice's article lines with
// their stock movements, global discount and values, without perception,
// punitive rate, voucher group, due-date recalculation or account summary,
// and stored without an account. Printed after each save.
class TdlgCliRemito : public TdlgCliFactura
{
    Q_OBJECT

public:
    explicit TdlgCliRemito(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliRemito>(PRC_ID); }

    // The lines alone: a delivery note bears no perception.
    Currency GetImporte() const override;
    void RecalcTotales() override;

protected:
    void PostData() override;
};
