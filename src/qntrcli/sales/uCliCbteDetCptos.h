#pragma once

#include "qntrcli/vouchers/uCustomCbteDet.h"

// "Conceptos": a concept line of a client voucher (an article of the concept
// group) on the caller's line dataset, priced by the server without a price
// list, repriced as each box is left.
class TdlgCliCbteDetCptos : public TdlgCustomCbteDet
{
    Q_OBJECT

public:
    explicit TdlgCliCbteDetCptos(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void InitForm() override;
    void PostData() override;
    void PriceLine(Currency PorcDtoRgo, Currency ImpDtoRgo) override { CalcDetalleCpto(PorcDtoRgo, ImpDtoRgo); }
};
