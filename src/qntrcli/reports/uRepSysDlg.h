#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;

// "Reporte": a system report's name and description, and on a second page
// the templates it may print with and which one is its default; saved with
// its assignments in one apply.
class TdlgRepSys : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgRepSys(QWidget* owner = nullptr);

    TDataSource* const dsRepSys;
    TDataSource* const dsRepSysTpl;
    TAction* const acInsTpl;
    TAction* const acEditTpl;
    TAction* const acDelTpl;
    TPageControl* pcRepSys = nullptr;
    TTabSheet* tsReporte = nullptr;
    TTabSheet* tsPlantillas = nullptr;
    TDBTextEdit* edReporte = nullptr;
    TDBMemo* edDescripcion = nullptr;
    QLabel* lbReporte = nullptr;
    GridTableView* grdPlantillas = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;

private:
    bool hasAssignments() const;
};
