#pragma once

#include "qntrcli/treasury/uCustomBcoCbtes.h"

// "Comprobantes de Liquidación - Cupones": the card-coupon liquidations of a
// period, each viewed, annulled or printed again; new ones are issued from
// here.
class TwndBcoCbtesLiqCupones : public TwndCustomBcoCbtes
{
    Q_OBJECT

public:
    explicit TwndBcoCbtesLiqCupones(QWidget* owner = nullptr);

    TAction* const acReimpresion;

protected:
    void FormCreate() override;
};
