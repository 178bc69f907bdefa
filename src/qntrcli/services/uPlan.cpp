/*
 * Edits one member category, with its fee ranges and default services on two tabs. The tabs share
 * one set of insert, edit and delete actions, and the tab on show decides at run time which rows
 * and which child dialog an action works on. The child dialogs leave their rows pending in the
 * detail lists, and this dialog applies them together with the category. BeforeShow remembers the
 * client kind, which PostData needs to refuse a change of kind on a category in use. RunPlan is
 * the way in for callers.
 */
#include "qntrcli/services/uPlan.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/services/uPlanDet.h"
#include "qntrcli/services/uPlanServ.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace PlanUnit {

// A page with its toolbar over a grid of Source.
GridTableView* addListPage(TdlgPlan& Dialog, QWidget* Page, const QString& GridName, TDataSource* Source,
                           std::initializer_list<TAction*> Actions)
{
    // Giving Page to the layout's constructor installs it there, so the nested button row and the
    // grid become children of the page.
    auto* layout = new QVBoxLayout(Page);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : Actions) {
        auto* button = new QToolButton(Page);
        // The button takes its text and enabled state from the action, so the same action can sit
        // on several pages and stay in step on all of them.
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    // The stretch takes the spare width and keeps the buttons together at the left.
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* grid = Dialog.CreateComponent<GridTableView>(GridName, Page);
    grid->SetDataSource(Source);
    layout->addWidget(grid);
    return grid;
}

// Describes one grid column. A null Caption leaves the column's caption unset. Field names are
// plain ASCII and are read as Latin-1, but captions need UTF-8: the "í" of "Período" is two bytes,
// which Latin-1 would turn into two wrong characters.
GridColumn column(const char* Field, const char* Caption = nullptr, bool Visible = true)
{
    GridColumn each;
    each.fieldName = QString::fromLatin1(Field);
    if (Caption)
        each.caption = QString::fromUtf8(Caption);
    each.visible = Visible;
    return each;
}

} // namespace PlanUnit

TdlgPlan::TdlgPlan(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPlan(BoundControls::SourceOf(*this, QStringLiteral("dsPlan"), PersonsModules::MDG().tbPlan))
    , dsPlanDet(BoundControls::SourceOf(*this, QStringLiteral("dsPlanDet"), PersonsModules::MDG().tbPlanDet))
    , dsPlanServ(BoundControls::SourceOf(*this, QStringLiteral("dsPlanServ"), PersonsModules::MDG().tbPlanServ))
    , dsPlanesTal(BoundControls::SourceOf(*this, QStringLiteral("dsPlanesTal"),
                                          PersonsModules::MDL().List(QStringLiteral("tbPlanesTal"))))
    , dsCliTipos(BoundControls::SourceOf(*this, QStringLiteral("dsCliTipos"),
                                         PersonsModules::MDL().List(QStringLiteral("tbCliTipos"))))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
{
    using namespace BoundControls;
    using namespace PlanUnit;
    auto* layout = new QFormLayout(ClientArea());
    edAbrev = Bound<TDBTextEdit>(*this, QStringLiteral("edAbrev"), ClientArea(), dsPlan, "ABREV");
    layout->addRow(QStringLiteral("Abrev :"), edAbrev);
    edNombre = Bound<TDBTextEdit>(*this, QStringLiteral("edNombre"), ClientArea(), dsPlan, "NOMBRE");
    layout->addRow(QStringLiteral("Categoría :"), edNombre);
    cbPlanTal = BoundLookup(*this, QStringLiteral("cbPlanTal"), ClientArea(), dsPlan, "PLANTAL_ID", dsPlanesTal,
                            QStringLiteral("PLANTAL_ID"), QStringLiteral("DESCRIPCION"));
    layout->addRow(QStringLiteral("Talonario :"), cbPlanTal);
    cbCliTipo = BoundLookup(*this, QStringLiteral("cbCliTipo"), ClientArea(), dsPlan, "CLI_TIPO_ID", dsCliTipos,
                            QStringLiteral("CLI_TIPO_ID"), QStringLiteral("CLI_TIPO"));
    layout->addRow(QStringLiteral("Tipo Cliente :"), cbCliTipo);

    // Both pages get the same three actions; the handlers below ask which page is current when
    // they run, so nothing has to be rewired on a tab change.
    pcPlanes = new QTabWidget(ClientArea());
    tsPlanDet = new QWidget(pcPlanes);
    grdPlanDet = addListPage(*this, tsPlanDet, QStringLiteral("grdPlanDet"), dsPlanDet, {acInsert, acEdit, acDelete});
    grdPlanDet->SetColumns({column("FEC_INI"), column("FEC_FIN"), column("IMPORTE")});
    pcPlanes->addTab(tsPlanDet, QStringLiteral("Detalle"));
    tsServicios = new QWidget(pcPlanes);
    grdServicios =
        addListPage(*this, tsServicios, QStringLiteral("grdServicios"), dsPlanServ, {acInsert, acEdit, acDelete});
    // ART_ID and COD_ART are hidden columns; the user sees the description texts stored in the
    // row, which TdlgPlanServ fills in on saving.
    grdServicios->SetColumns({column("ART_ID", nullptr, false), column("COD_ART", nullptr, false),
                              column("ART_DSCR", "Concepto"), column("CbteDscr", "Comprobante"),
                              column("PERIODO_DSCR", "Período"), column("FUNCT_DSCR", "Función")});
    pcPlanes->addTab(tsServicios, QStringLiteral("Servicios Predet."));
    layout->addRow(pcPlanes);

    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(editable()); });
    // Editing and deleting also need a row, so on an empty list insert alone stays enabled.
    for (TAction* action : {acEdit, acDelete})
        action->SetOnUpdate([this](TAction& each) { each.SetEnabled(editable() && !pageRows()->IsEmpty()); });
    // The handlers repeat the test made for the enabled state, so an action started before its
    // state was refreshed does nothing.
    acInsert->SetOnExecute([this](TAction&) {
        if (!editable())
            return;
        if (pcPlanes->currentWidget() == tsPlanDet)
            ExecuteInsert<TdlgPlanDet>(false);
        else
            ExecuteInsert<TdlgPlanServ>(false);
    });
    acEdit->SetOnExecute([this](TAction&) {
        if (!editable() || pageRows()->IsEmpty())
            return;
        if (pcPlanes->currentWidget() == tsPlanDet)
            ExecuteEdit<TdlgPlanDet>(false);
        else
            ExecuteEdit<TdlgPlanServ>(false);
    });
    acDelete->SetOnExecute([this](TAction&) {
        if (editable() && !pageRows()->IsEmpty())
            DeleteRecordConfirm(*pageRows(), false, true);
    });
}

// SetApplyChanges(true) makes this the dialog that saves; the two child dialogs pass false and
// leave their rows pending. The display label set last is the text PostData puts into its error
// message.
void TdlgPlan::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Categoría"));
    SetDataSet(PersonsModules::MDG().tbPlan);
    SetApplyChanges(true);
    DataSet()->FieldByName(QStringLiteral("CLI_TIPO_ID"))->SetDisplayLabel(QStringLiteral("Tipo Clientes"));
}

// Opens on the fee ranges and keeps the client kind as loaded. The kind must be taken here, before
// the user can change it, because PostData compares with it and restores it.
void TdlgPlan::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    pcPlanes->setCurrentWidget(tsPlanDet);
    m_shownCliTipoID = DataSet()->FieldByName(QStringLiteral("CLI_TIPO_ID"))->Value();
}

// Picks the rows from the current tab; whatever is not the fee page counts as the services page.
// The result belongs to the data module and must not be freed.
TFBClientDataSet* TdlgPlan::pageRows() const
{
    TMDG& mdg = PersonsModules::MDG();
    return pcPlanes->currentWidget() == tsPlanDet ? mdg.tbPlanDet : mdg.tbPlanServ;
}

// Rows may change when the current page's list is open and not read-only and the dialog is not in
// view mode. The open test comes first, so the actions stay disabled while the list is closed.
bool TdlgPlan::editable() const
{
    const TFBClientDataSet* rows = pageRows();
    return rows->Active() && !rows->ReadOnly() && Mode() != dmView;
}

// Counts pending changes in both detail lists too. Adding one fee range while leaving the
// category's own fields alone therefore still counts as modified.
bool TdlgPlan::IsDataModified()
{
    TMDG& mdg = PersonsModules::MDG();
    return TDataBaseDialog::IsDataModified() || mdg.tbPlanDet->ChangeCount() > 0 || mdg.tbPlanServ->ChangeCount() > 0;
}

// Refuses a new client kind for a category in use. With kind 2 on opening and 3 chosen, the field
// goes back to 2 and the error stops the save before the base call. The in-use check comes last in
// the condition, so it runs just for an edit that really changed the kind. New categories skip it.
void TdlgPlan::PostData()
{
    TField* kind = DataSet()->FieldByName(QStringLiteral("CLI_TIPO_ID"));
    if (Mode() == dmEdit && kind->Value() != m_shownCliTipoID
        && PersonsModules::MDG().IsPlanUsado(DataSet()->FieldByName(QStringLiteral("PLAN_ID"))->AsInteger())) {
        kind->SetValue(m_shownCliTipoID);
        RaiseCliError(QStringLiteral("No es posible cambiar %1.\r\nLa categoría ya esta siendo utilizada.")
                          .arg(kind->DisplayLabel()));
    }
    TDataBaseDialog::PostData();
}

int RunPlan(int PlanID, TDataDialogMode Mode)
{
    return RunRecordDialog<TdlgPlan>(*PersonsModules::MDG().tbPlan, "PLAN_ID", PlanID, Mode);
}

#include "moc_uPlan.cpp"
