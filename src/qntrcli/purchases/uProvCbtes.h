#pragma once

#include "qntrcli/vouchers/uCbtesLib.h"

// "Comprobantes proveedores": every provider voucher issued in a range of
// dates, with the provider, the tax agency's type and the fixed fund, to
// view, edit, annul, book, reprint or list with the purchases reports.
class TwndProvCbtes : public TwndCbtesLib
{
    Q_OBJECT

public:
    explicit TwndProvCbtes(QWidget* owner = nullptr);

protected:
    void AddListConditions() override {}
    bool HasCblAsiento() const override;
    TDateTime QueryStartDate() const override;
};
