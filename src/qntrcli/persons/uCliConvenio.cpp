/*
 * Edits one of the client's agreement rows together with its code rows, working directly on the
 * datasets of the persons module. The agreement chosen in the combo drives the rest: its id
 * selects the categories offered, decides whether codes can be added and is what the code dialog
 * receives. Code changes reach their dataset while this dialog is still open, so a save point
 * taken before showing lets an edit be undone and changes be noticed. Posting checks for a
 * duplicate agreement and for required codes first, then fills the descriptive columns and leaves
 * the post itself to the base dialog.
 */
#include "qntrcli/persons/uCliConvenio.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uCliConvCod.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QKeySequence>

namespace CliConvenioUnit {

// The constructor binds the agreement combo to this list, InitForm opens it, AfterShow closes it
// and PostData reads from it if it is open.
TFBClientDataSet* agreementsList() { return PersonsModules::MDL().List(QStringLiteral("tbConvenioCli")); }

} // namespace CliConvenioUnit

TdlgCliConvenio::TdlgCliConvenio(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliConvenios(
          BoundControls::SourceOf(*this, QStringLiteral("dsCliConvenios"), PersonsModules::MDP().tbCliConvenios))
    , dsCliConvCod(BoundControls::SourceOf(*this, QStringLiteral("dsCliConvCod"), PersonsModules::MDP().tbCliConvCod))
    , acInsertCod(CreateAction(QStringLiteral("acInsertCod"), QStringLiteral("Nuevo")))
    , acEditCod(CreateAction(QStringLiteral("acEditCod"), QStringLiteral("Editar")))
    , acDeleteCod(CreateAction(QStringLiteral("acDeleteCod"), QStringLiteral("Eliminar")))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbConvCli = BoundLookup(*this, QStringLiteral("cbConvCli"), ClientArea(), dsCliConvenios, "CONV_ID",
                            SourceOf(*this, QStringLiteral("dsConvenioCli"), CliConvenioUnit::agreementsList()),
                            QStringLiteral("CONV_ID"), QStringLiteral("CONV_DSCR"));
    layout->addRow(QStringLiteral("Convenio :"), cbConvCli);
    // activated fires only when the user picks an item, so loading or scrolling the row does not
    // run ConvCliChanged and wipe its codes.
    connect(cbConvCli, &QComboBox::activated, this, [this] { ConvCliChanged(); });
    cbConvCateg = BoundLookup(*this, QStringLiteral("cbConvCateg"), ClientArea(), dsCliConvenios, "CONV_CATEG_ID",
                              SourceOf(*this, QStringLiteral("dsConvCateg"),
                                       PersonsModules::MDL().List(QStringLiteral("tbConvCateg"))),
                              QStringLiteral("CONV_CATEG_ID"), QStringLiteral("CATEG_NOMBRE"));
    layout->addRow(QStringLiteral("Categoría :"), cbConvCateg);
    edFecAlta = Bound<TDBDateEdit>(*this, QStringLiteral("edFecAlta"), ClientArea(), dsCliConvenios, "FEC_ALTA");
    layout->addRow(QStringLiteral("Fec. Alta :"), edFecAlta);
    edFecBaja = Bound<TDBDateEdit>(*this, QStringLiteral("edFecBaja"), ClientArea(), dsCliConvenios, "FEC_BAJA");
    layout->addRow(QStringLiteral("Fec. Baja :"), edFecBaja);
    chkDefecto = Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsCliConvenios, "DEFECTO");
    layout->addRow(QStringLiteral("Predeterminado :"), chkDefecto);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsCliConvenios, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
    grdCodigos = CreateComponent<GridTableView>(QStringLiteral("grdCodigos"), ClientArea());
    grdCodigos->SetDataSource(dsCliConvCod);
    grdCodigos->AddFieldColumns({"COD_NAME", "COD_CONV"});
    layout->addRow(grdCodigos);
}

void TdlgCliConvenio::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Convenio de prestación de servicios"));
    SetDataSet(PersonsModules::MDP().tbCliConvenios);
    SetApplyChanges(false);
    TFBClientDataSet* codes = PersonsModules::MDP().tbCliConvCod;
    acInsertCod->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEditCod->SetShortCut(QKeySequence(Qt::Key_F2));
    acDeleteCod->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acInsertCod->SetOnExecute([this](TAction&) { runCod(dmInsert); });
    acEditCod->SetOnExecute([this](TAction&) { runCod(dmEdit); });
    // The deletion goes straight to the dataset; only the save point can bring the code back.
    acDeleteCod->SetOnExecute([codes](TAction&) { codes->Delete(); });
    // Serves editing and deleting, which need an existing code. Inserting is left out because it
    // depends on the agreement and is decided in enableInsertCod.
    const auto withCodes = [codes](TAction& action) { action.SetEnabled(codes->Active() && !codes->IsEmpty()); };
    acEditCod->SetOnUpdate(withCodes);
    acDeleteCod->SetOnUpdate(withCodes);
}

// Gives -1 while no agreement is chosen, so callers test for id > 0 instead of dealing with null.
int TdlgCliConvenio::convID() const
{
    const TField* id = DataSet()->FieldByName(QStringLiteral("CONV_ID"));
    return id->IsNull() ? -1 : id->AsInteger();
}

void TdlgCliConvenio::InitForm()
{
    TDataBaseDialog::InitForm();
    CliConvenioUnit::agreementsList()->Open();
    const int id = convID();
    // Without an agreement there are no categories to choose from: the combo is disabled and the
    // list is opened with -1.
    cbConvCateg->setEnabled(id > 0);
    PersonsModules::MDL().OpenConvCateg(id);
}

// Opens the agreement's code kinds just to see whether there are any, and closes the list again at
// once. With no agreement the id test comes first and the action ends up disabled. Has to run
// again whenever the agreement changes, as BeforeShow and ConvCliChanged do.
void TdlgCliConvenio::enableInsertCod()
{
    const int id = convID();
    TMDL& mdl = PersonsModules::MDL();
    mdl.OpenConvCodigos(id);
    const bool hasKinds = id > 0 && !mdl.List(QStringLiteral("tbConvCodigos"))->IsEmpty();
    mdl.CloseConvCodigos();
    acInsertCod->SetEnabled(hasKinds);
}

void TdlgCliConvenio::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Mark of the codes as they were on entry; CancelData returns to it and IsDataModified
    // compares against it.
    m_codesSavePoint = PersonsModules::MDP().tbCliConvCod->SavePoint();
    // The agreement of an existing row is fixed, so an edit cannot reach the code deletion in
    // ConvCliChanged through this combo.
    cbConvCli->setEnabled(Mode() != dmEdit);
    enableInsertCod();
}

void TdlgCliConvenio::AfterShow()
{
    TDataBaseDialog::AfterShow();
    CliConvenioUnit::agreementsList()->Close();
}

void TdlgCliConvenio::ConvCliChanged()
{
    TFBClientDataSet* row = DataSet();
    if (!row->IsEditing())
        return;
    const int id = convID();
    // The categories are reloaded before the old choice is cleared and the combo refreshed, so
    // that the refresh reads the new agreement's list and no category of the former one stays in
    // the row.
    PersonsModules::MDL().OpenConvCateg(id > 0 ? id : -1);
    row->FieldByName(QStringLiteral("CONV_CATEG_ID"))->Clear();
    cbConvCateg->RefreshList();
    cbConvCateg->setEnabled(id > 0);
    if (id <= 0)
        return;
    // Codes belong to the agreement that defined them.
    PersonsModules::MDP().tbCliConvCod->DeleteAll();
    enableInsertCod();
}

// The parameter hides the dialog's own Mode(): a code can be inserted while the agreement is being
// edited, and the other way round. The code dialog gets the agreement's id and its displayed text.
void TdlgCliConvenio::runCod(int Mode)
{
    const int id = convID();
    if (id <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un convenio."));
    Execute<TdlgCliConvCod>({Mode, 0, id, cbConvCli->currentText()});
}

void TdlgCliConvenio::PostData()
{
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* row = DataSet();
    // Posting a detail row posted this one: its own columns are set in edit.
    if (!row->IsEditing())
        row->Edit();
    const int id = convID();
    if (id <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un convenio."));
    // Only an insert can bring in a duplicate, since the combo is disabled in edit mode.
    if (Mode() == dmInsert) {
        TClientDataSet clone;
        // The clone reads the same data through a cursor of its own, so the scan does not move the
        // row being edited.
        clone.CloneCursor(row, true);
        const Variant own = row->FieldByName(QStringLiteral("CLI_CONV_ID"))->Value();
        for (clone.First(); !clone.Eof(); clone.Next()) {
            // The new row may itself be among those scanned, so it is told apart by its key. With
            // agreement 7 chosen and own key 20, a row (7, 20) is passed over while a row (7, 15)
            // raises the error.
            if (clone.FieldByName(QStringLiteral("CONV_ID"))->AsInteger() == id
                && !(clone.FieldByName(QStringLiteral("CLI_CONV_ID"))->Value() == own))
                RaiseCliErrorFmt(QStringLiteral("El convenio [%s] ha sido asignado previamente"),
                                 {cbConvCli->currentText()});
        }
    }
    row->FieldByName(QStringLiteral("CONV_DSCR"))->SetAsString(cbConvCli->currentText());
    row->FieldByName(QStringLiteral("CLI_ID"))->SetValue(mdp.tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
    // NOM_FANTASIA is copied only if the list is open and holds the agreement; otherwise the
    // column keeps its value.
    TFBClientDataSet* agreements = CliConvenioUnit::agreementsList();
    if (agreements->Active() && agreements->Locate(QStringLiteral("CONV_ID"), id))
        row->FieldByName(QStringLiteral("NOM_FANTASIA"))
            ->SetValue(agreements->FieldByName(QStringLiteral("NOM_FANTASIA"))->Value());
    if (cbConvCateg->EditValue().isEmptyOrNull())
        row->FieldByName(QStringLiteral("CATEG_NOMBRE"))->Clear();
    else
        row->FieldByName(QStringLiteral("CATEG_NOMBRE"))->SetAsString(cbConvCateg->currentText());

    TMDL& mdl = PersonsModules::MDL();
    mdl.OpenConvCodigos(id);
    TFBClientDataSet* kinds = mdl.List(QStringLiteral("tbConvCodigos"));
    // Collects each missing code instead of stopping at the first, so the user sees them together.
    // If kinds 3 and 5 are required and only 5 has a row, the message gets one line, for 3.
    QString missing;
    for (kinds->First(); !kinds->Eof(); kinds->Next()) {
        if (kinds->FieldByName(QStringLiteral("COD_REQ"))->AsString() != QStringLiteral("S"))
            continue;
        const int kind = kinds->FieldByName(QStringLiteral("CONV_COD_ID"))->AsInteger();
        TClientDataSet codes;
        // Searching through a clone keeps the selected row of the code grid where it is.
        codes.CloneCursor(mdp.tbCliConvCod, true);
        if (!codes.Locate(QStringLiteral("CONV_COD_ID"), kind))
            missing += QStringLiteral("\r\n- Debe especificar un valor para [%1] ")
                           .arg(kinds->FieldByName(QStringLiteral("COD_NAME"))->AsString());
    }
    // Closed before the throw, so that the list does not stay open when codes are missing.
    mdl.CloseConvCodigos();
    if (!missing.isEmpty())
        throw EDatabaseError(QStringLiteral("Se encontraron los siguientes errores:") + missing);
    TDataBaseDialog::PostData();
    SetDefectoUnico(row->FieldByName(QStringLiteral("CLI_CONV_ID")));
}

// An insert is undone by removing the agreement row, an edit by rolling the codes back; the base
// dialog then does its own cancelling.
void TdlgCliConvenio::CancelData()
{
    TFBClientDataSet* row = DataSet();
    if (Mode() == dmInsert) {
        // Adding a code may already have posted the new agreement row.
        if (row->State() == dsInsert)
            row->Cancel();
        else
            row->Delete();
    } else {
        PersonsModules::MDP().tbCliConvCod->SetSavePoint(m_codesSavePoint);
    }
    TDataBaseDialog::CancelData();
}

// Codes are changed in another dataset, which the base check on the agreement row does not cover;
// a save point different from the one taken on entry reveals them.
bool TdlgCliConvenio::IsDataModified()
{
    TFBClientDataSet* codes = PersonsModules::MDP().tbCliConvCod;
    return TDataBaseDialog::IsDataModified() || (codes->Active() && codes->SavePoint() != m_codesSavePoint);
}

#include "moc_uCliConvenio.cpp"
