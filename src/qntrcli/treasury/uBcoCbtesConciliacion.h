#pragma once

#include "qntrcli/treasury/uCustomBcoCbtes.h"

// "Comprobantes de Conciliación Bancaria": the reconciliation vouchers; a
// provisional one is reopened, a definitive one only viewed.
class TwndBcoCbtesConciliacion : public TwndCustomBcoCbtes
{
    Q_OBJECT

public:
    explicit TwndBcoCbtesConciliacion(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void AddConditions() override;
};
