/*
 * Shows a client's category history in a grid and lets periods be added, edited or deleted, the
 * first two through the single-period dialog. That dialog is told it was called from here, so it
 * leaves the numbering question and the client's category to this one. Both are settled once on
 * accept, by comparing the current period's category with the one found on opening. Cancelling
 * relies on the client values and save points taken before the dialog was shown, and puts them
 * back.
 */
#include "qntrcli/services/uCliPlanes.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/uCliPlan.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QKeySequence>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace CliPlanesUnit {

TField* field(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name));
}

int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = field(dataSet, name);
    return value->IsNull() ? -1 : value->AsInteger();
}

// The defaults, -1 and an empty prefix, are also the answer for a category that is not found.
struct PlanSeries
{
    int planTalID = -1;
    QString prefix;
};

// The code series of a category and its prefix, read from the categories list.
PlanSeries seriesOf(int PlanID)
{
    TMDL& mdl = PersonsModules::MDL();
    TFBClientDataSet& plans = *mdl.List(QStringLiteral("tbPlanes"));
    mdl.OpenPlanes(PlanID);
    // The list is closed again on every way out, so the values are copied into the struct instead
    // of handing out its fields.
    const auto closeAtEnd = qScopeGuard([&mdl] { mdl.ClosePlanes(); });
    PlanSeries series;
    if (plans.Active() && !plans.IsEmpty()) {
        series.planTalID = integer(plans, "PLANTAL_ID");
        series.prefix = field(plans, "PREFIJO")->AsString();
    }
    return series;
}

} // namespace CliPlanesUnit

TdlgCliPlanes::TdlgCliPlanes(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliPlanes(BoundControls::SourceOf(*this, QStringLiteral("dsCliPlanes"), PersonsModules::MDP().tbCliPlanes))
    , acInsertPlan(CreateAction(QStringLiteral("acInsertPlan"), QStringLiteral("Nuevo")))
    , acEditPlan(CreateAction(QStringLiteral("acEditPlan"), QStringLiteral("Editar")))
    , acDeletePlan(CreateAction(QStringLiteral("acDeletePlan"), QStringLiteral("Eliminar")))
{
    auto* layout = new QVBoxLayout(ClientArea());
    lbNomFantasia = new QLabel(ClientArea());
    lbNomFantasia->setStyleSheet(QStringLiteral("background: #808080; color: white; font-weight: bold; padding: 4px"));
    layout->addWidget(lbNomFantasia);
    tvCliPlanes = CreateComponent<GridTableView>(QStringLiteral("tvCliPlanes"), ClientArea());
    tvCliPlanes->SetDataSource(dsCliPlanes);
    tvCliPlanes->AddFieldColumns({"PLAN_NOMBRE", "FEC_INI", "FEC_FIN", "COD_CLI", "NRO_RESOLUCION"});
    layout->addWidget(tvCliPlanes);
    // A double click opens the period read-only, so it needs no check and works on past periods
    // too.
    connect(tvCliPlanes, &QAbstractItemView::doubleClicked, this,
            [this] { ViewCliPlan(m_cliMode, m_planTalID, true); });
}

void TdlgCliPlanes::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Categorías"));
    // The dialog handles the whole set of periods, not one row as the single-period dialog does.
    SetMultipleRecords(true);
    SetDataSet(PersonsModules::MDP().tbCliPlanes);
    SetApplyChanges(false);
    acInsertPlan->SetShortCut(QKeySequence(Qt::Key_Insert));
    acInsertPlan->SetHint(QStringLiteral("Agregar un nuevo registro"));
    acEditPlan->SetShortCut(QKeySequence(Qt::Key_F2));
    acEditPlan->SetHint(QStringLiteral("Modificar el registro seleccionado"));
    acDeletePlan->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDeletePlan->SetHint(QStringLiteral("Eliminar el registro seleccionado"));
    TFBClientDataSet* periods = PersonsModules::MDP().tbCliPlanes;
    acInsertPlan->SetOnExecute([this](TAction&) { InsertCliPlan(m_cliMode, m_planTalID, true); });
    acEditPlan->SetOnUpdate(
        [periods](TAction& action) { action.SetEnabled(periods->Active() && !periods->IsEmpty()); });
    // The action is enabled on any row; an older period is refused only when the action runs, with
    // a message that says why.
    acEditPlan->SetOnExecute([this](TAction&) {
        checkCurrent(QStringLiteral("editar"));
        EditCliPlan(m_cliMode, m_planTalID, true);
    });
    // Needs more than one row, so the client's last remaining period cannot be deleted from here.
    acDeletePlan->SetOnUpdate(
        [periods](TAction& action) { action.SetEnabled(periods->Active() && periods->RecordCount() > 1); });
    acDeletePlan->SetOnExecute([this](TAction&) { deletePlan(); });
}

void TdlgCliPlanes::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    const int count = Params.array().size();
    // Same positions as in the single-period dialog, whose calls are given these two values. A
    // missing client mode becomes 0, a missing or null series -1.
    m_cliMode = count > 2 ? Params[2].toInt() : 0;
    m_planTalID = count > 3 && !Params[3].isEmptyOrNull() ? Params[3].toInt() : -1;
}

void TdlgCliPlanes::BeforeShow()
{
    using namespace CliPlanesUnit;
    TDataBaseDialog::BeforeShow();
    TMDP& mdp = PersonsModules::MDP();
    lbNomFantasia->setText(field(*mdp.tbCliente, "NOM_FANTASIA")->AsString());
    // Kept as variants and not as int or text, so that a null is put back as null on cancel.
    m_startPlanID = field(*mdp.tbCliente, "PLAN_ID")->Value();
    m_startNomPlan = field(*mdp.tbCliente, "NOM_PLAN")->Value();
    m_startCodCli = field(*mdp.tbCliente, "COD_CLI")->Value();
    // Marks the state of the periods before the user's first change; going back to it undoes the
    // inserts, edits and deletions made since, including those posted by the single-period dialog.
    m_planesSavePoint = DataSet()->SavePoint();
    if (mdp.tbCliServicios->Active())
        m_serviciosSavePoint = mdp.tbCliServicios->SavePoint();
}

void TdlgCliPlanes::checkCurrent(const QString& Operation)
{
    TMDP& mdp = PersonsModules::MDP();
    TCliPLan current;
    mdp.GetCliPlanCurrent(CliPlanesUnit::integer(*mdp.tbCliente, "CLI_ID"), current);
    // Compares keys and not dates: the selected row must be the very period the data module takes
    // as current. Operation is the verb placed in the message, such as "editar".
    if (CliPlanesUnit::integer(*DataSet(), "CLI_PLAN_ID") != current.CLI_PLAN_ID)
        RaiseCliErrorFmt(QStringLiteral("Solo se puede %s la categoría con el último periodo.\r\n"), {Operation});
}

void TdlgCliPlanes::deletePlan()
{
    using namespace CliPlanesUnit;
    checkCurrent(QStringLiteral("eliminar"));
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* periods = DataSet();
    // Deleted before the current period is asked for again, so the answer below is the period that
    // takes its place.
    periods->Delete();
    const int kind = integer(*mdp.tbCliente, "CLI_TIPO_ID");
    if (!mdp.tbCliente->Active() || !mdp.IsCodCliAuto(kind))
        return;
    TCliPLan current;
    mdp.GetCliPlanCurrent(integer(*mdp.tbCliente, "CLI_ID"), current);
    // A code already there is kept. One is built only when the period that became current has
    // none, and nothing is done when no period is found.
    if (current.FEC_INI.value() <= 0 || !current.COD_CLI.isEmpty())
        return;
    const PlanSeries series = seriesOf(current.PLAN_ID);
    const QString code = mdp.BuildCodCli(m_cliMode, series.planTalID, m_planTalID, series.prefix);
    // The cursor's place after a deletion is not necessarily the current period, so the row is
    // found by key before it is edited.
    if (periods->Locate(QStringLiteral("CLI_PLAN_ID"), current.CLI_PLAN_ID)) {
        periods->Edit();
        field(*periods, "COD_CLI")->SetAsString(code);
        periods->Post();
    }
}

void TdlgCliPlanes::PostData()
{
    using namespace CliPlanesUnit;
    TMDP& mdp = PersonsModules::MDP();
    TCliPLan current;
    mdp.GetCliPlanCurrent(integer(*mdp.tbCliente, "CLI_ID"), current);
    const int startPlanID = m_startPlanID.isEmptyOrNull() ? -1 : m_startPlanID.toInt();
    // Opened on category 4 and accepted with 6 current, the client is updated; accepted with 4
    // still current, whatever was changed in between, only the base post runs. A client without a
    // category starts at -1, so a first one counts as a change.
    if (current.FEC_INI.value() > 0 && current.PLAN_ID != startPlanID) {
        const int kind = integer(*mdp.tbCliente, "CLI_TIPO_ID");
        const PlanSeries series = seriesOf(current.PLAN_ID);
        // Asked before the client row is touched, so a "no" leaves both the client and the open
        // dialog as they were.
        if (CliPlanChangesNumbering(kind, series.planTalID, m_planTalID)
            && AskWarning(
                   QStringLiteral("El cambio de categoría implica cambios en la numeración.\r\r\n¿Desea continuar?"))
                   != mrYes)
            throw EAbort();
        if (!mdp.tbCliente->IsEditing())
            mdp.tbCliente->Edit();
        // Only a new client gets the services of the category loaded; an existing one keeps its
        // own.
        if (m_cliMode == 1)
            mdp.LoadPlanServicios(current.PLAN_ID, false);
        mdp.SetClienteFromPlan();
    }
    TDataBaseDialog::PostData();
}

void TdlgCliPlanes::CancelData()
{
    using namespace CliPlanesUnit;
    TDataBaseDialog::CancelData();
    TMDP& mdp = PersonsModules::MDP();
    if (mdp.tbCliente->Active()) {
        // Field values can be set only in edit state, which an earlier post of the client row may
        // have ended.
        if (!mdp.tbCliente->IsEditing())
            mdp.tbCliente->Edit();
        // The client's category, its name and the code go back together, so that they keep
        // matching each other.
        field(*mdp.tbCliente, "PLAN_ID")->SetValue(m_startPlanID);
        field(*mdp.tbCliente, "NOM_PLAN")->SetValue(m_startNomPlan);
        field(*mdp.tbCliente, "COD_CLI")->SetValue(m_startCodCli);
    }
    // Undoes the period changes as a whole, which cancelling the row in edit alone would not do,
    // as the earlier ones are already posted.
    DataSet()->SetSavePoint(m_planesSavePoint);
    if (mdp.tbCliServicios->Active())
        mdp.tbCliServicios->SetSavePoint(m_serviciosSavePoint);
}

int ExecuteCliPlanes(int CliMode, int PlanTalID)
{
    // The mode is dmNone because the dialog itself neither inserts nor edits a row; each period's
    // own dialog gets its mode when an action opens it.
    return Execute<TdlgCliPlanes>({int(dmNone), 0, CliMode, PlanTalID});
}

#include "moc_uCliPlanes.cpp"
