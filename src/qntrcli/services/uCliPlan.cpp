/*
 * Edits one period of a client's category history through controls bound to the shared periods
 * dataset. The parameters tell whether the client is new and whether the history dialog opened
 * this one; the category list is narrowed to the client's kind, and the category found on opening
 * is remembered. On accept, the dates are checked against the neighbouring period, the row is
 * posted, that neighbour is closed the day before, and the client row takes over the category
 * unless the history dialog is in charge of that.
 */
#include "qntrcli/services/uCliPlan.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QFormLayout>
#include <QScopeGuard>

namespace CliPlanUnit {

// Null reads as -1, the same mark the dialog's parameters use for an id not given.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = dataSet.FieldByName(QString::fromLatin1(name));
    return value->IsNull() ? -1 : value->AsInteger();
}

// Null reads as a default date, which the checks below recognise by a value not above zero.
TDateTime dateOrZero(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = dataSet.FieldByName(QString::fromLatin1(name));
    return value->IsNull() ? TDateTime() : value->AsDateTime();
}

QString shortDate(TDateTime date) { return FormatDateTime(formatSettings().shortDateFormat, date); }

TFBClientDataSet& plans() { return *PersonsModules::MDL().List(QStringLiteral("tbPlanes")); }

// A column of the category's row in the categories list, null when absent.
Variant planValue(int PlanID, const char* name)
{
    // An id of -1 or a closed list answers null, which planTalIDOf turns into series -1.
    if (PlanID < 0 || !plans().Active())
        return Variant::null();
    return plans().Lookup(QStringLiteral("PLAN_ID"), PlanID, QString::fromLatin1(name));
}

int planTalIDOf(int PlanID)
{
    const Variant series = planValue(PlanID, "PLANTAL_ID");
    return series.isEmptyOrNull() ? -1 : series.toInt();
}

} // namespace CliPlanUnit

// With 3 as the kind's default series, a client on 3 moving to 5 gives true. A client already on 5
// moving to 3 gives false, since 5 is not the default, and so does a move within series 3.
bool CliPlanChangesNumbering(int CliTipoID, int PlanTalID, int ClientPlanTalID)
{
    TMDP& mdp = PersonsModules::MDP();
    return mdp.IsCodCliAuto(CliTipoID) && PlanTalID != ClientPlanTalID
           && ClientPlanTalID == mdp.GetDefPlanTalID(CliTipoID);
}

TdlgCliPlan::TdlgCliPlan(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliPlanes(BoundControls::SourceOf(*this, QStringLiteral("dsCliPlanes"), PersonsModules::MDP().tbCliPlanes))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    // Two sources meet here: the choice is stored in the period's PLAN_ID, while the rows offered,
    // with NOMBRE shown, come from the categories list.
    cbPlanes = BoundLookup(*this, QStringLiteral("cbPlanes"), ClientArea(), dsCliPlanes, "PLAN_ID",
                           SourceOf(*this, QStringLiteral("dsPlanes"), &CliPlanUnit::plans()),
                           QStringLiteral("PLAN_ID"), QStringLiteral("NOMBRE"));
    layout->addRow(QStringLiteral("Categoría :"), cbPlanes);
    edPlanesFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edPlanesFecIni"), ClientArea(), dsCliPlanes, "FEC_INI");
    layout->addRow(QStringLiteral("Fec. Inicio :"), edPlanesFecIni);
    edPlanesFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edPlanesFecFin"), ClientArea(), dsCliPlanes, "FEC_FIN");
    layout->addRow(QStringLiteral("Fec. Fin :"), edPlanesFecFin);
    edNroRcion = Bound<TDBTextEdit>(*this, QStringLiteral("edNroRcion"), ClientArea(), dsCliPlanes, "NRO_RESOLUCION");
    layout->addRow(QStringLiteral("Nro. Resolución :"), edNroRcion);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsCliPlanes, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgCliPlan::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Categoría"));
    SetDataSet(PersonsModules::MDP().tbCliPlanes);
    // The periods belong to the client dialog's nested dataset, so accepting this dialog must not
    // send them to the server on its own.
    SetApplyChanges(false);
}

void TdlgCliPlan::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Positions 0 and 1 are the base dialog's. A shorter array is accepted: a missing client mode
    // becomes 0, a missing or null series -1, and a missing last entry means not opened from the
    // history.
    const int count = Params.array().size();
    m_cliMode = count > 2 ? Params[2].toInt() : 0;
    m_planTalID = count > 3 && !Params[3].isEmptyOrNull() ? Params[3].toInt() : -1;
    m_fromList = count > 4 && Params[4].toBool();
}

void TdlgCliPlan::InitForm()
{
    // Only the categories of the client's kind are offered.
    TFBClientDataSet& list = CliPlanUnit::plans();
    // The list is shared through the data module, so conditions and order left by an earlier user
    // are dropped before the new one is added.
    list.Close();
    list.ClearConditions();
    list.ClearOrderBy();
    const int kind = CliPlanUnit::integer(*PersonsModules::MDP().tbCliente, "CLI_TIPO_ID");
    // A client without a kind reads as -1 and adds no condition, so the list is then not narrowed
    // by kind.
    if (kind > 0)
        list.AddCondition(QStringLiteral("PLANES.CLI_TIPO_ID"), kind, coEqual, true);
    TDataBaseDialog::InitForm();
}

void TdlgCliPlan::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Read after the base has prepared the row. A null category gives -1, so PostData then treats
    // the chosen one as a change.
    m_startPlanID = CliPlanUnit::integer(*DataSet(), "PLAN_ID");
}

// The checks and questions come before the first field is written, so a refusal or a "no" leaves
// the row as typed. EAbort stops the post without an error message of its own.
void TdlgCliPlan::PostData()
{
    using namespace CliPlanUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* periods = DataSet();
    TFBClientDataSet* client = mdp.tbCliente;
    if (cbPlanes->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar una categoría."));
    const TDateTime start = dateOrZero(*periods, "FEC_INI");
    const TDateTime end = dateOrZero(*periods, "FEC_FIN");
    if (!(start.value() > 0))
        RaiseCliError(QStringLiteral("Debe cargar la fecha de inicio."));
    // Equal dates pass, giving a period of one day; an empty end leaves the period open.
    if (end.value() > 0 && end < start)
        RaiseCliError(QStringLiteral("La fecha de inicio de la categoría no puede ser mayor que la fecha fin."));
    if (start > ::UserSession().GetWorkDate())
        RaiseCliError(QStringLiteral("La fecha de inicio de la categoría no puede ser mayor que la fecha actual."));

    const int cliID = integer(*client, "CLI_ID");
    TCliPLan reference;
    // An edited period is compared with the one before it, a new one with the current period,
    // which it will follow.
    if (Mode() == dmEdit)
        mdp.GetCliPlanPrev(cliID, reference);
    else
        mdp.GetCliPlanCurrent(cliID, reference);
    const int ownID = integer(*periods, "CLI_PLAN_ID");
    // Unsaved periods carry negative keys, so "none" is told by the missing start.
    const bool closesReference = reference.FEC_INI.value() > 0 && reference.CLI_PLAN_ID != ownID;
    if (closesReference) {
        // For a reference ending on 31/03, a start on 31/03 is refused and 01/04 passes without a
        // question. A start on 10/04 asks first, because the old end would move to 09/04 so that
        // no gap is left.
        if (reference.FEC_FIN.value() > 0) {
            if (!(start > reference.FEC_FIN))
                RaiseCliError(QStringLiteral(
                    "La fecha de inicio de la nueva categoría debe ser mayor a la fecha fin de la categoría actual."));
            if (start != reference.FEC_FIN.addDays(1)
                && AskWarning(QStringLiteral("Para guardar la categoría se cerrará la anterior con los siguientes "
                                             "cambios.\r\nFecha de fin categoría anterior: %1\r\nFecha de fin "
                                             "categoría anterior (Cambio): %2\r\n¿Continúa?")
                                  .arg(shortDate(reference.FEC_FIN), shortDate(start.addDays(-1))))
                       != mrYes)
                throw EAbort();
        } else if (!(start > reference.FEC_INI)) {
            // A reference still open is closed the day before the new start. One begun on 10/05
            // could not be followed by a start on 10/05, as it would end on 09/05, before it
            // began.
            RaiseCliError(QStringLiteral(
                "La fecha de inicio de la nueva categoría debe ser mayor a la fecha inicio de la categoría actual."));
        }
    }

    const int kind = integer(*client, "CLI_TIPO_ID");
    const int planID = cbPlanes->EditValue().toInt();
    const int series = planTalIDOf(planID);
    // Asked only for an existing client. From the history the question is left to that dialog,
    // which asks once on accept, however many periods were touched.
    if (!m_fromList && m_cliMode == 2 && CliPlanChangesNumbering(kind, series, m_planTalID)
        && AskWarning(QStringLiteral("El cambio de categoría implica cambios en la numeración.\r\r\n¿Desea continuar?"))
               != mrYes)
        throw EAbort();

    // Posting a period posts the client row too: the client dialog's row is
    // the one being edited while it is open.
    const bool clientOpen = client->Active();
    if (clientOpen && mdp.IsCodCliAuto(kind)) {
        TField* code = periods->FieldByName(QStringLiteral("COD_CLI"));
        // Changing only dates or notes keeps the code; a new one is built when there is none yet
        // or the category differs from the one on opening.
        if (code->AsString().isEmpty() || planID != m_startPlanID)
            code->SetAsString(mdp.BuildCodCli(m_cliMode, series, m_planTalID, planValue(planID, "PREFIJO").toString()));
    }
    if (periods->FieldByName(QStringLiteral("CLI_ID"))->IsNull())
        periods->FieldByName(QStringLiteral("CLI_ID"))->SetValue(client->FieldByName(QStringLiteral("CLI_ID"))->Value());
    // The name is copied into the period because the history grid shows PLAN_NOMBRE from this
    // dataset, without looking it up.
    periods->FieldByName(QStringLiteral("PLAN_NOMBRE"))->SetAsString(cbPlanes->currentText());
    TDataBaseDialog::PostData();

    // Has to follow the post: it moves the cursor of this same dataset and edits another row.
    if (closesReference)
        closePlanAnterior(reference.CLI_PLAN_ID, start);

    // The client row follows only on a real change of category, and only a new client gets the
    // category's services loaded. The row is put in edit before SetClienteFromPlan is called.
    if (!m_fromList && clientOpen && planID != m_startPlanID) {
        if (m_cliMode == 1)
            mdp.LoadPlanServicios(planID, false);
        if (!client->IsEditing())
            client->Edit();
        mdp.SetClienteFromPlan();
    }
}

void TdlgCliPlan::closePlanAnterior(int CliPlanID, TDateTime Start)
{
    TFBClientDataSet* periods = DataSet();
    const TBookmark saved = periods->GetBookmark();
    periods->DisableControls();
    // Puts the cursor back and enables the controls again even when the edit or post raises.
    // Without it, bound controls would stay frozen or show the closed period.
    const auto restore = qScopeGuard([&] {
        if (periods->BookmarkValid(saved))
            periods->GotoBookmark(saved);
        else
            periods->First();
        periods->EnableControls();
    });
    if (periods->Locate(QStringLiteral("CLI_PLAN_ID"), CliPlanID)) {
        periods->Edit();
        // A Start of 01/04 gives an end of 31/03, so the periods neither overlap nor leave a day
        // between them.
        periods->FieldByName(QStringLiteral("FEC_FIN"))->SetAsDateTime(Start.addDays(-1));
        periods->Post();
    }
}

// The order of the values must match what SetParams reads by position; the 0 is the
// continued-insert flag, off.
int InsertCliPlan(int CliMode, int PlanTalID, bool FromList)
{
    return Execute<TdlgCliPlan>({int(dmInsert), 0, CliMode, PlanTalID, FromList});
}

int EditCliPlan(int CliMode, int PlanTalID, bool FromList)
{
    return Execute<TdlgCliPlan>({int(dmEdit), 0, CliMode, PlanTalID, FromList});
}

int ViewCliPlan(int CliMode, int PlanTalID, bool FromList)
{
    return Execute<TdlgCliPlan>({int(dmView), 0, CliMode, PlanTalID, FromList});
}

#include "moc_uCliPlan.cpp"
