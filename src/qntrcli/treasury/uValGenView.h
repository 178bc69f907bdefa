#pragma once

#include "qntrcli/treasury/uCustomValorView.h"

// A value of any kind without a viewer of its own (cash, direct debits,
// mutual savings...).
class TdlgValGenView : public TdlgCustomValorView
{
    Q_OBJECT

public:
    explicit TdlgValGenView(QWidget* owner = nullptr);
};
