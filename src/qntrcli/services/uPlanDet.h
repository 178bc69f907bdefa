#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDataSource;

// "Detalle": one fee range of the category being edited, kept in its nested
// rows until the category is saved. Both days count: a range may not share
// a day with another range of the category.
class TdlgPlanDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPlanDet(QWidget* owner = nullptr);

    TDataSource* const dsPlanDet;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
