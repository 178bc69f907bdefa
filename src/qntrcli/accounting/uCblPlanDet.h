#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBTextEdit;

// "Configuración": one level of a chart, posted into the chart dialog's
// levels; the chart dialog saves it with the chart.
class TdlgCblPlanDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblPlanDet(QWidget* owner = nullptr);

    TDataSource* const dsRecord;
    TDBTextEdit* edNivel = nullptr;
    TDBTextEdit* edDigito = nullptr;
    TDBTextEdit* edSeparador = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
