#pragma once

#include "qntrcli/treasury/uCustomBcoCbtes.h"

// "Liquidación Bancaria": the bank liquidations of a period, each viewed or
// annulled (group 8); new ones are read from a bank's debits file here.
class TwndBcoCbtesLiquidacion : public TwndCustomBcoCbtes
{
    Q_OBJECT

public:
    explicit TwndBcoCbtesLiquidacion(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void AddConditions() override;

private:
    int m_cbteDefID = -1;
};
