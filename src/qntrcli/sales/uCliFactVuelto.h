#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uBaseDialog.h"

class TAction;
class TCurrencyEdit;

// "Calcular Vuelto": the change of a cash sale. Run with [total]; its result
// is [payment, change], the change never below 0. A payment of 0 or less is
// refused with "El importe ingresado no es correcto.".
class TdlgCliFactVuelto : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliFactVuelto(QWidget* owner = nullptr);

    Currency Total;
    Currency Pago;
    Currency Vuelto;

    TCurrencyEdit* const edTotCompra;
    TCurrencyEdit* const edPago;
    TCurrencyEdit* const edVuelto;
    TAction* acCopyTotal = nullptr;

    // The payment box was changed: the change, or the refusal.
    void edPagoPropertiesEditValueChanged();
    void acCopyTotalExecute();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void GetResult(Variant& Result) override;

private:
    void accept();
};
