#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TAction;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDBSpinEdit;
class TDBTextEdit;
class TDataSource;
class TTextEdit;

// "Presupuesto": one instalment budget of the budgets list, posted into its
// client-side table; nothing goes to the server.
class TdlgCliPresup : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliPresup(QWidget* owner = nullptr);

    TDataSource* const dsCliPresup;
    TDataSource* const dsTasasInt;
    TDBTextEdit* const edDescrip;
    TDBCurrencyEdit* const edPrcLista;
    TDBSpinEdit* const edCuotas;
    TDBCurrencyEdit* const edImpCuota;
    TDBCurrencyEdit* const edPrcContado;
    TDBLookupComboBox* const cbTasa;
    TTextEdit* const edTasaPorc;
    TAction* const acCalcular;

    // "Calcular": the constant instalment of the French system for the list
    // price, the instalments and the rate chosen. Fewer than one instalment
    // is refused and computes nothing.
    void CalcCuota();

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;

private:
    void showRate();
};
