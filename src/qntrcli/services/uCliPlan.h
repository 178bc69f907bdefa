#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Categoría": one period of the client's category history, posted into the
// client dialog's nested dataset. A new period starts after the current one
// and closes it the day before; a category of another code series may give
// the client a new code. Parameters: [mode, continued insert, client mode
// (1 new client, 2 existing), client series (PLANTAL_ID), from the history].
class TdlgCliPlan : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliPlan(QWidget* owner = nullptr);

    int CliMode() const { return m_cliMode; }
    int PlanTalID() const { return m_planTalID; }
    bool FromList() const { return m_fromList; }

    TDataSource* const dsCliPlanes;
    TDBLookupComboBox* cbPlanes = nullptr;
    TDBDateEdit* edPlanesFecIni = nullptr;
    TDBDateEdit* edPlanesFecFin = nullptr;
    TDBTextEdit* edNroRcion = nullptr;
    TDBTextEdit* edNota = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

private:
    // Sets the period one day before Start as the end of the period PlanID.
    void closePlanAnterior(int CliPlanID, TDateTime Start);

    int m_cliMode = 0;
    int m_planTalID = -1;
    bool m_fromList = false;
    int m_startPlanID = -1;
};

int InsertCliPlan(int CliMode, int PlanTalID, bool FromList);
int EditCliPlan(int CliMode, int PlanTalID, bool FromList);
int ViewCliPlan(int CliMode, int PlanTalID, bool FromList);

// Whether moving a client of this kind from its series to another asks first:
// automatic codes on, the series differs and the client's series is the
// kind's default one.
bool CliPlanChangesNumbering(int CliTipoID, int PlanTalID, int ClientPlanTalID);
