#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBTextEdit;
class TDataSource;

// "Detalle de grilla": one capital and number of instalments of a grid with
// the financer's and the association's instalment. Posts into the grid.
class TdlgConvGrillaDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvGrillaDet(QWidget* owner = nullptr);

    TDataSource* const dsConvGrillaDet;
    TDBTextEdit* edCapital = nullptr;
    TDBTextEdit* edCuotas = nullptr;
    TDBTextEdit* edCuotaProv = nullptr;
    TDBTextEdit* edCuotaCli = nullptr;

protected:
    void FormCreate() override;
    void AfterShow() override;
    void PostData() override;
};
