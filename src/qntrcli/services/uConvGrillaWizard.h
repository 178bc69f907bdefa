#pragma once

#include "qntrcli/core/uBaseDialog.h"

class TCurrencyEdit;
class TSpinEdit;

// "Asistente de generación de grilla": the ranges and steps of capital and
// instalments a grid is filled from. Its result: [capital from, capital to,
// capital step, instalments from, instalments to, instalments step].
class TdlgConvGrillaWizard : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvGrillaWizard(QWidget* owner = nullptr);

    TCurrencyEdit* edCapitalDesde = nullptr;
    TCurrencyEdit* edCapitalHasta = nullptr;
    TSpinEdit* edCapitalIncremento = nullptr;
    TSpinEdit* edCuotaDesde = nullptr;
    TSpinEdit* edCuotaHasta = nullptr;
    TSpinEdit* edCuotaIncremento = nullptr;

    // The checks of OK, in their order.
    void CheckValues() const;

protected:
    void FormCreate() override;
    void GetResult(Variant& Result) override;
};
