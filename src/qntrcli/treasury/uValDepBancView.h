/*
 * Declares a value viewer that adds only its own constructor.
 */
#pragma once

#include "qntrcli/treasury/uCustomValorView.h"

// A bank deposit.
class TdlgValDepBancView : public TdlgCustomValorView
{
    Q_OBJECT

public:
    explicit TdlgValDepBancView(QWidget* owner = nullptr);
};
