#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDataSource;

// "Categorías": the client's category history. Only the current period is
// edited or deleted and the last one left stays; saving copies the current
// period onto the client, cancelling undoes every change made here, the
// default services loaded with a new category included. Runs with
// [0, 0, client mode, client series].
class TdlgCliPlanes : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliPlanes(QWidget* owner = nullptr);

    TDataSource* const dsCliPlanes;
    TAction* const acInsertPlan;
    TAction* const acEditPlan;
    TAction* const acDeletePlan;
    QLabel* lbNomFantasia = nullptr;
    GridTableView* tvCliPlanes = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;

private:
    // Refuses, naming the operation, unless the selected row is the current period.
    void checkCurrent(const QString& Operation);
    void deletePlan();

    int m_cliMode = 0;
    int m_planTalID = -1;
    Variant m_startPlanID;
    Variant m_startNomPlan;
    Variant m_startCodCli;
    int m_planesSavePoint = 0;
    int m_serviciosSavePoint = 0;
};

int ExecuteCliPlanes(int CliMode, int PlanTalID);
