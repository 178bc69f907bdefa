#pragma once

#include "qntrcli/treasury/uCajaCptos.h"

// "Conceptos de banco": the concept articles of group 5 the bank account
// vouchers are made of, created and edited in the concept dialog.
class TwndBcoCtasCptos : public TwndCajaCptos
{
    Q_OBJECT

public:
    explicit TwndBcoCtasCptos(QWidget* owner = nullptr);
};
