#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Detalle Beneficio": one state period of a benefit, with the file and the
// resolution that opened and closed it; periods of a benefit never overlap.
class TdlgAfiBenefDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAfiBenefDet(QWidget* owner = nullptr);

    TDataSource* const dsBenefDet;
    TDBLookupComboBox* cbEstado = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBCurrencyEdit* edPorc = nullptr;
    TDBTextEdit* edNota = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
