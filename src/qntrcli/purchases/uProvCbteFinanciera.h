#pragma once

#include "qntrcli/purchases/uProvFactura.h"

// What a provider's financial notes share over the invoice: lines of
// concepts with no deposit and no global discount, priced with VAT included
// when the provider does not itemise it, refused without a line, and never
// printed by the save.
class TdlgProvCbteFinanciera : public TdlgProvFactura
{
    Q_OBJECT

public:
    explicit TdlgProvCbteFinanciera(QWidget* owner = nullptr);

    bool PreciosConIva() const override;

protected:
    static constexpr int Contado = 1;
    static constexpr int CuentaCorriente = 2;

    int LineDepID(const TClientDataSet* Line) const override;
    QString ProveedorChangeWarning() const override;
    void BeforeShow() override;
    void PostData() override;
};
