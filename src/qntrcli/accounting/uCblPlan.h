#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TAction;
class TDBCheckBox;
class TDBTextEdit;
class TDataSource;

// "Plan de cuentas": a chart with its levels, saved with them in one
// request. A chart in use keeps its levels: their actions are disabled.
class TdlgCblPlan : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblPlan(QWidget* owner = nullptr);

    static int NewPlan();
    static int EditPlan(int CblPlanID);

    TDataSource* const dsRecord;
    TDataSource* const dsLevels;
    TAction* const acInsertDet;
    TAction* const acEditDet;
    TAction* const acDeleteDet;
    TDBTextEdit* edCblPlan = nullptr;
    TDBCheckBox* chkCodCtaEdit = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    GridTableView* grdLevels = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    bool levelsOpen() const;
    bool hasLevels() const;

    int m_cblPlanID = -1;
    bool m_inUse = false;
};
