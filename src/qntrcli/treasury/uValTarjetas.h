#pragma once

#include "qntrcli/treasury/uCustomValores.h"

// "Vista de Cupones": every card coupon with its card, state and the
// movements it went through; read only.
class TwndValTarjetas : public TwndCustomValores
{
    Q_OBJECT

public:
    explicit TwndValTarjetas(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
};
