#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCurrencyEdit;
class TDataSource;

// "Tramo de escala": one bracket of the scale being edited
// (TMDA.tbRetEscalaDet); it posts into the scale and applies nothing. A
// bracket sharing an amount with another, ends included, is refused.
class TdlgRetEscalaDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgRetEscalaDet(QWidget* owner = nullptr);

    TDataSource* const dsRetEscalaDet;
    TDBCurrencyEdit* edImpDesde = nullptr;
    TDBCurrencyEdit* edImpHasta = nullptr;
    TDBCurrencyEdit* edMontoRet = nullptr;
    TDBCurrencyEdit* edPorcAdic = nullptr;
    TDBCurrencyEdit* edMontoExced = nullptr;

    // Runs the dialog on a new bracket starting at ImpDesde (when above 0).
    static int DoInsert(Currency ImpDesde);
    static int DoEdit();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    Currency m_impDesde;
};
