#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCurrencyEdit;
class TDataSource;

// "Descuento/Recargo": the voucher's global discount or surcharge row of
// TMDC.tbCbteDtoRgo, typed as an amount or as a percentage and always kept
// as its effective percentage PORC, which reprices every line. Parameters
// [Mode, ContinueInsert, decimals, subtotal]. The row travels with the voucher.
class TdlgCbteDtoRgo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteDtoRgo(QWidget* owner = nullptr);

    static int ExecuteInsert(int Decimals, Currency Subtotal);
    static int ExecuteEdit(int Decimals, Currency Subtotal);

    int Decimals() const { return m_decimals; }
    Currency Subtotal() const { return m_subtotal; }

    TDataSource* const dsCbteDtoRgo;
    TDBCurrencyEdit* edImpDtoRgo = nullptr;
    TDBCurrencyEdit* edPorcDtoRgo = nullptr;

    // Leaving one box with a value clears the other.
    void edPorcDtoRgoExit();
    void edImpDtoRgoExit();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_decimals = 0;
    Currency m_subtotal;
};

// Amount x 100 / Subtotal rounded half away from zero to Decimals; 0 for a
// subtotal of 0.
Currency DtoRgoPorcOfAmount(Currency Amount, Currency Subtotal, int Decimals);
