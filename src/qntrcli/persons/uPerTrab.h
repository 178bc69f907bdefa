#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Lugar de Trabajo": one job of the person, posted into the person dialog's
// dataset; the person dialog saves it with the person. The row keeps the
// company's trade name for the list, and its default flag stays on one row.
class TdlgPerTrab : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerTrab(QWidget* owner = nullptr);

    TDataSource* const dsPerTrab;
    TDBLookupComboBox* cbEmpresa = nullptr;
    TDBTextEdit* edReparticion = nullptr;
    TDBTextEdit* edArea = nullptr;
    TDBTextEdit* edCargo = nullptr;
    TDBTextEdit* edTelefono = nullptr;
    TDBCurrencyEdit* edIngNeto = nullptr;
    TDBCurrencyEdit* edIngBruto = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    TDBMemo* edNota = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
