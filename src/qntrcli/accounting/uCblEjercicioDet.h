#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TComboBox;
class TDBDateEdit;
class TDataSource;

// "Subperíodo contable": one sub-period of a fiscal year, posted into the
// year's sub-periods; the year dialog saves it with the year. Its range lies
// inside the year's and shares no day with another sub-period.
class TdlgCblEjercicioDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblEjercicioDet(QWidget* owner = nullptr);

    TDataSource* const dsRecord;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TComboBox* cbEstado = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
