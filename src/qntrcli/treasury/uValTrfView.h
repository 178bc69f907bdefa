#pragma once

#include "qntrcli/treasury/uCustomValorView.h"

// A bank transfer and the bank account it went to.
class TdlgValTrfView : public TdlgCustomValorView
{
    Q_OBJECT

public:
    explicit TdlgValTrfView(QWidget* owner = nullptr);
};
