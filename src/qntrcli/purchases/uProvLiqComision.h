#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uBaseDialog.h"

class TCurrencyEdit;
class TLabel;
class TTextEdit;
class TfrmArticulo;

// A provider liquidation's commission: the agreement's retention
// percentage of the total to pay, kept to four decimals; 0 when it comes
// out negative.
Currency CalcComisionImporte(Currency Total, Currency Porcentaje);

// "Comisiones": the commission of a provider liquidation, proposed as the
// agreement's percentage of the total and never above it. Opened with
// [agreement CONV_ID, total to pay]; answers [commission].
class TdlgProvLiqComision : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgProvLiqComision(QWidget* owner = nullptr);

    int ConvID = -1;
    Currency Total;
    Currency Comision;

    TLabel* lblConvenio = nullptr;
    TfrmArticulo* frmArt = nullptr;
    TTextEdit* edPorc = nullptr;
    TTextEdit* edTotal = nullptr;
    TCurrencyEdit* edComision = nullptr;

    // The commission box as an amount, 0 when it cannot be read.
    Currency GetComision() const;
    void acOkExecute();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;
};
