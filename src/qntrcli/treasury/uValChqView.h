#pragma once

#include "qntrcli/treasury/uCustomValorView.h"

// A cheque, received or own: its bank data, dates and marks, and the drawer of a
// received one or the payee of an own one.
class TdlgValChqView : public TdlgCustomValorView
{
    Q_OBJECT

public:
    explicit TdlgValChqView(QWidget* owner = nullptr);

protected:
    void BeforeShow() override;
};
