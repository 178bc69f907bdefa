#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QTabWidget;
class QWidget;
class TAction;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;

// "Categoría": a member category with its fee ranges and default services,
// saved in one apply. The page's actions act on the list of the page shown.
// A category some client has or had keeps its client kind.
class TdlgPlan : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPlan(QWidget* owner = nullptr);

    TDataSource* const dsPlan;
    TDataSource* const dsPlanDet;
    TDataSource* const dsPlanServ;
    TDataSource* const dsPlanesTal;
    TDataSource* const dsCliTipos;
    TDBTextEdit* edAbrev = nullptr;
    TDBTextEdit* edNombre = nullptr;
    TDBLookupComboBox* cbPlanTal = nullptr;
    TDBLookupComboBox* cbCliTipo = nullptr;
    QTabWidget* pcPlanes = nullptr;
    QWidget* tsPlanDet = nullptr;
    QWidget* tsServicios = nullptr;
    GridTableView* grdPlanDet = nullptr;
    GridTableView* grdServicios = nullptr;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    // The list of the page shown.
    TFBClientDataSet* pageRows() const;
    bool editable() const;

    Variant m_shownCliTipoID;
};

// The category dialog on PlanID (-1 for a new one) in Mode; the modal result.
int RunPlan(int PlanID, TDataDialogMode Mode);
