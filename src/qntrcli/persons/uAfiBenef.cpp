/*
 * Edits one benefit in tbCli_CliBenef and its state periods in tbCli_CliBenefDet. The periods are
 * edited in a dialog of their own, and PostData derives the benefit's state from them, so the
 * state is not entered here. InitForm loads the people offered as "Causante" for the current
 * person. Because periods change in their shared dataset before this dialog is accepted,
 * BeforeShow notes their save point for CancelData and IsDataModified to use.
 */
#include "qntrcli/persons/uAfiBenef.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/AfiPeriods.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uAfiBenefDet.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QKeySequence>

namespace AfiBenefUnit {

TFBClientDataSet* companies() { return PersonsModules::MDL().List(QStringLiteral("tbEmpresas")); }

} // namespace AfiBenefUnit

TdlgAfiBenef::TdlgAfiBenef(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbPerRelFull(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerRelFull")))
    , dsCliBenef(BoundControls::SourceOf(*this, QStringLiteral("dsCliBenef"), PersonsModules::MDP().tbCli_CliBenef))
    , dsBenefDet(BoundControls::SourceOf(*this, QStringLiteral("dsBenefDet"), PersonsModules::MDP().tbCli_CliBenefDet))
    , acInsertDet(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Nuevo")))
    , acEditDet(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDeleteDet(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
{
    using namespace BoundControls;
    // The list of related people is private to this dialog and is fetched through the module's
    // connection with PER_ID as its input. It is only set up here; InitForm gives the value and
    // opens it.
    tbPerRelFull->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbPerRelFull->SetProviderName(QStringLiteral("prPerRelFull"));
    tbPerRelFull->Params().CreateParam(ftInteger, QStringLiteral("PER_ID"), TParamType::Input);
    auto* layout = new QFormLayout(ClientArea());
    cbBeneficio = BoundLookup(*this, QStringLiteral("cbBeneficio"), ClientArea(), dsCliBenef, "CLI_BENEF_ID",
                              SourceOf(*this, QStringLiteral("dsBeneficios"),
                                       PersonsModules::MDL().List(QStringLiteral("tbCliBenef"))),
                              QStringLiteral("CLI_BENEF_ID"), QStringLiteral("BENEFICIO"));
    layout->addRow(QStringLiteral("Beneficio :"), cbBeneficio);
    // The list's PER_REL_AUX_ID is what gets stored in PER_CAUSANTE_ID, and RZ_SOC is the text
    // shown for it.
    cbCausante = BoundLookup(*this, QStringLiteral("cbCausante"), ClientArea(), dsCliBenef, "PER_CAUSANTE_ID",
                             SourceOf(*this, QStringLiteral("dsPerRelFull"), tbPerRelFull),
                             QStringLiteral("PER_REL_AUX_ID"), QStringLiteral("RZ_SOC"));
    layout->addRow(QStringLiteral("Causante :"), cbCausante);
    chkReciprocidad = Bound<TDBCheckBox>(*this, QStringLiteral("chkReciprocidad"), ClientArea(), dsCliBenef,
                                         "RECIPROCIDAD");
    layout->addRow(QStringLiteral("Reciprocidad :"), chkReciprocidad);
    // One data source serves both the granting and the participating fund, since they are chosen
    // from the same list of companies.
    TDataSource* companies = SourceOf(*this, QStringLiteral("dsEmpresas"), AfiBenefUnit::companies());
    cbCajaOtorgante = BoundLookup(*this, QStringLiteral("cbCajaOtorgante"), ClientArea(), dsCliBenef,
                                  "CAJA_OTORGANTE_ID", companies, QStringLiteral("EMP_ID"), QStringLiteral("RZ_SOC"));
    layout->addRow(QStringLiteral("Caja otorgante :"), cbCajaOtorgante);
    cbCajaParticipante = BoundLookup(*this, QStringLiteral("cbCajaParticipante"), ClientArea(), dsCliBenef,
                                     "CAJA_PARTICIPANTE_ID", companies, QStringLiteral("EMP_ID"),
                                     QStringLiteral("RZ_SOC"));
    layout->addRow(QStringLiteral("Caja participante :"), cbCajaParticipante);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsCliBenef, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
    grdEstados = CreateComponent<GridTableView>(QStringLiteral("grdEstados"), ClientArea());
    grdEstados->SetDataSource(dsBenefDet);
    grdEstados->AddFieldColumns({"CLI_BENEF_ESTADO", "FEC_INI", "FEC_FIN", "BENEF_PORC"});
    layout->addRow(grdEstados);
}

void TdlgAfiBenef::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Beneficios"));
    SetDataSet(PersonsModules::MDP().tbCli_CliBenef);
    SetApplyChanges(false);
    TFBClientDataSet* periods = PersonsModules::MDP().tbCli_CliBenefDet;
    acInsertDet->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEditDet->SetShortCut(QKeySequence(Qt::Key_F2));
    acDeleteDet->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // Goes through InsertPeriod and not straight to the dialog, so that the shortcut and the
    // action both meet its check for open periods.
    acInsertDet->SetOnExecute([this](TAction&) { InsertPeriod(); });
    acEditDet->SetOnExecute([](TAction&) { ExecuteEdit<TdlgAfiBenefDet>(false); });
    acDeleteDet->SetOnExecute([periods](TAction&) {
        // Delete fails on a closed or empty dataset, so the action does nothing in those cases.
        if (periods->Active() && !periods->IsEmpty())
            periods->Delete();
    });
}

void TdlgAfiBenef::InitForm()
{
    // The list may still be open with another person's rows. Closing it first makes Open fetch
    // again with the new PER_ID, and doing so before the base InitForm means the rows are there
    // when the form is initialised. tbPersona must already be on the right person.
    tbPerRelFull->Close();
    tbPerRelFull->Params().ParamByName(QStringLiteral("PER_ID"))
        .SetAsInteger(PersonsModules::MDP().tbPersona->FieldByName(QStringLiteral("PER_ID"))->AsInteger());
    tbPerRelFull->Open();
    TDataBaseDialog::InitForm();
}

void TdlgAfiBenef::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The benefit itself is fixed once it exists: in edit mode only its other data and its periods
    // can change.
    cbBeneficio->setEnabled(Mode() != dmEdit);
    // Marks the periods as they were on opening; cancelling returns to this point.
    m_periodsSavePoint = PersonsModules::MDP().tbCli_CliBenefDet->SavePoint();
}

void TdlgAfiBenef::AfterShow()
{
    TDataBaseDialog::AfterShow();
    tbPerRelFull->Close();
}

void TdlgAfiBenef::InsertPeriod()
{
    // Refusing here keeps the periods a chain in which each one is closed before the next is
    // entered.
    if (AfiPeriods::AnyOpen(PersonsModules::MDP().tbCli_CliBenefDet)) {
        MsgInfo(QStringLiteral("Para cargar un nuevo estado debe completar la fecha fin del estado anterior."));
        return;
    }
    ExecuteInsert<TdlgAfiBenefDet>(false);
}

// Refuses a benefit without a type, without periods or without a state that can be worked out,
// then fills in the derived columns and lets the base class post.
void TdlgAfiBenef::PostData()
{
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* row = DataSet();
    // Posting a detail row posted this one: its own columns are set in edit.
    if (!row->IsEditing())
        row->Edit();
    TFBClientDataSet* periods = mdp.tbCli_CliBenefDet;
    if (cbBeneficio->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un Beneficio."));
    if (!periods->Active() || periods->IsEmpty())
        RaiseCliError(QStringLiteral("El detalle está vacío. Debe cargar al menos un Estado."));
    // The benefit is in the state of its latest period (the first of equal starts).
    Variant state;
    QString stateName;
    TDateTime latest;
    // The scan uses a cloned cursor with its own position, so the period selected in the grid
    // stays selected.
    TClientDataSet clone;
    clone.CloneCursor(periods, true);
    for (clone.First(); !clone.Eof(); clone.Next()) {
        const TField* start = clone.FieldByName(QStringLiteral("FEC_INI"));
        // Periods without a start are skipped. The first dated one is taken as it is, because
        // latest holds nothing to compare with yet; later ones must start strictly after it. With
        // starts of 1 January, 1 March and 1 March, the second row wins and the third is passed
        // over.
        if (start->IsNull() || (!state.isUnassigned() && !(start->AsDateTime() > latest)))
            continue;
        latest = start->AsDateTime();
        state = clone.FieldByName(QStringLiteral("CLI_BENEF_EST_ID"))->Value();
        stateName = clone.FieldByName(QStringLiteral("CLI_BENEF_ESTADO"))->AsString();
    }
    // Reached with no state when no period has a start date, or when the chosen one has no state
    // id.
    if (state.isEmptyOrNull())
        RaiseCliError(QStringLiteral("No se pudo determinar el estado del beneficio."));
    // Ties the benefit to the member that is current in tbCliente.
    row->FieldByName(QStringLiteral("CLI_ID"))->SetValue(mdp.tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
    row->FieldByName(QStringLiteral("CLI_BENEF_EST_ID"))->SetValue(state);
    row->FieldByName(QStringLiteral("CLI_BENEF_ESTADO"))->SetAsString(stateName);
    // The lookups store only ids through their bindings, so the texts shown in the combos are
    // copied into the row as well. An empty selection copies whatever text its combo shows.
    row->FieldByName(QStringLiteral("BENEFICIO"))->SetAsString(cbBeneficio->currentText());
    row->FieldByName(QStringLiteral("RZ_SOC"))->SetAsString(cbCausante->currentText());
    row->FieldByName(QStringLiteral("OTOR_NOM_FANTASIA"))->SetAsString(cbCajaOtorgante->currentText());
    row->FieldByName(QStringLiteral("PART_NOM_FANTASIA"))->SetAsString(cbCajaParticipante->currentText());
    TDataBaseDialog::PostData();
}

void TdlgAfiBenef::CancelData()
{
    TFBClientDataSet* row = DataSet();
    if (Mode() == dmInsert) {
        // Adding a period may already have posted the new benefit.
        if (row->State() == dsInsert)
            row->Cancel();
        else
            row->Delete();
    } else {
        // Only an existing benefit needs this: it takes back the periods added, changed or deleted
        // since BeforeShow, while the benefit's own row is left to the base class.
        PersonsModules::MDP().tbCli_CliBenefDet->SetSavePoint(m_periodsSavePoint);
    }
    TDataBaseDialog::CancelData();
}

bool TdlgAfiBenef::IsDataModified()
{
    // Adding, editing or deleting a period need not touch the benefit's own row, so a moved save
    // point counts as a change too.
    return TDataBaseDialog::IsDataModified()
           || PersonsModules::MDP().tbCli_CliBenefDet->SavePoint() != m_periodsSavePoint;
}

#include "moc_uAfiBenef.cpp"
