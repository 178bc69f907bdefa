#pragma once

#include "qntrcli/treasury/uCustomValorView.h"

// A card coupon: its card, holder, batch and coupon, and the amounts.
class TdlgValTrjView : public TdlgCustomValorView
{
    Q_OBJECT

public:
    explicit TdlgValTrjView(QWidget* owner = nullptr);
};
