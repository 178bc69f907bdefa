#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDataSource;

// "Detalle de Tasa": one period of the rate table being edited, kept in its
// nested rows until the table is saved. A period may not end before it starts
// nor share a day with another period of the table (an empty end is open).
class TdlgTasaIntDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgTasaIntDet(QWidget* owner = nullptr);

    TDataSource* const dsTasaIntDet;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBCurrencyEdit* edPorcTasa = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
