/*
 * Edits one adherent row of tbCliAdh together with its document rows in tbCliAdhDet, keeping
 * FEC_FIN in step with them. While there are no documents the end date is worked out from the
 * relation type; afterwards the insert, edit and delete handlers take it from the documents and
 * write it through setFecFin. Both datasets come from the shared persons module, so changes to
 * documents take effect there before this dialog is accepted. For that reason BeforeShow records
 * the documents' save point, which CancelData and IsDataModified depend on.
 */
#include "qntrcli/persons/uAfiAdherente.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/AfiPeriods.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uAfiAdherenteDet.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>

namespace AfiAdherenteUnit {

TFBClientDataSet* types() { return PersonsModules::MDL().List(QStringLiteral("tbCliAdhTipos")); }

TFBClientDataSet* documents() { return PersonsModules::MDP().tbCliAdhDet; }

// A missing column and a null value both give the zero date, so callers test value() > 0 instead
// of handling nulls. The column is looked up with FindField because its name can come from data
// (FEC_BASE_FIELD) and need not exist in the row.
TDateTime dateOrZero(const TClientDataSet& row, const QString& name)
{
    const TField* value = row.FindField(name);
    return !value || value->IsNull() ? TDateTime() : value->AsDateTime();
}

// The end date a document dialog returned as the last element of its result.
TDateTime returnedEnd(const Variant& result)
{
    // The detail dialog appends its end date to whatever the result already holds, so earlier
    // elements are ignored. No array, an empty one and a null end all give the zero date.
    if (!result.isArray() || result.array().isEmpty())
        return {};
    const Variant end = result.array().last();
    return end.isEmptyOrNull() ? TDateTime() : end.toDateTime();
}

} // namespace AfiAdherenteUnit

TdlgAfiAdherente::TdlgAfiAdherente(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliAdh(BoundControls::SourceOf(*this, QStringLiteral("dsCliAdh"), PersonsModules::MDP().tbCliAdh))
    , dsAdhDet(BoundControls::SourceOf(*this, QStringLiteral("dsAdhDet"), PersonsModules::MDP().tbCliAdhDet))
    , acInsertDoc(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Nuevo")))
    , acEditDoc(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDeleteDoc(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
    , acLoadFecBaja(CreateAction(QStringLiteral("acLoadFecBaja"), QString()))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbAdhTipo = BoundLookup(*this, QStringLiteral("cbAdhTipo"), ClientArea(), dsCliAdh, "CLI_ADHTIPO_ID",
                            SourceOf(*this, QStringLiteral("dsAdhTipos"), AfiAdherenteUnit::types()),
                            QStringLiteral("CLI_ADHTIPO_ID"), QStringLiteral("CLI_ADHTIPO"));
    layout->addRow(QStringLiteral("Relación :"), cbAdhTipo);
    // The activated signal fires when the user picks an entry, not when the program changes the
    // selection, so showing a row does not recompute its end date by itself.
    connect(cbAdhTipo, &QComboBox::activated, this, [this] { CalcFecFin(true); });
    pnlRzSoc = new QWidget(ClientArea());
    auto* rzSoc = new QFormLayout(pnlRzSoc);
    edRzSoc = Bound<TDBTextEdit>(*this, QStringLiteral("edRzSoc"), pnlRzSoc, dsCliAdh, "RZ_SOC");
    rzSoc->addRow(QStringLiteral("Razón Soc.:"), edRzSoc);
    layout->addRow(pnlRzSoc);
    pnlNombres = new QWidget(ClientArea());
    auto* names = new QFormLayout(pnlNombres);
    edApellido = Bound<TDBTextEdit>(*this, QStringLiteral("edApellido"), pnlNombres, dsCliAdh, "APELLIDO");
    names->addRow(QStringLiteral("Apellido :"), edApellido);
    edApellidoMaterno =
        Bound<TDBTextEdit>(*this, QStringLiteral("edApellidoMaterno"), pnlNombres, dsCliAdh, "APELLIDO_MATERNO");
    names->addRow(QStringLiteral("Apellido materno :"), edApellidoMaterno);
    edNombres = Bound<TDBTextEdit>(*this, QStringLiteral("edNombres"), pnlNombres, dsCliAdh, "NOMBRES");
    names->addRow(QStringLiteral("Nombres :"), edNombres);
    layout->addRow(pnlNombres);
    edNroDoc = Bound<TDBTextEdit>(*this, QStringLiteral("edNroDoc"), ClientArea(), dsCliAdh, "NRO_DOC");
    layout->addRow(QStringLiteral("Nº Doc. :"), edNroDoc);
    edCuit = Bound<TDBTextEdit>(*this, QStringLiteral("edCuit"), ClientArea(), dsCliAdh, "CUIT");
    layout->addRow(QStringLiteral("CUIL :"), edCuit);
    edFecNac = Bound<TDBDateEdit>(*this, QStringLiteral("edFecNac"), ClientArea(), dsCliAdh, "FEC_NAC");
    layout->addRow(QStringLiteral("Fec. Nac. :"), edFecNac);
    edEdad = Bound<TDBTextEdit>(*this, QStringLiteral("edEdad"), ClientArea(), dsCliAdh, "Edad");
    layout->addRow(QStringLiteral("Edad :"), edEdad);
    lbNota = new QLabel(QStringLiteral("(Nota : Para editar estos campos, vaya a Gestión de Personas)"), ClientArea());
    layout->addRow(lbNota);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), ClientArea(), dsCliAdh, "FEC_INI");
    layout->addRow(QStringLiteral("Fec. Alta :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), ClientArea(), dsCliAdh, "FEC_FIN");
    layout->addRow(QStringLiteral("Fec. Baja :"), edFecFin);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsCliAdh, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
    grdDocumentos = CreateComponent<GridTableView>(QStringLiteral("grdDocumentos"), ClientArea());
    grdDocumentos->SetDataSource(dsAdhDet);
    grdDocumentos->AddFieldColumns({"DOCUM_TIPO", "FEC_INI", "FEC_FIN", "NOTA"});
    layout->addRow(grdDocumentos);
}

void TdlgAfiAdherente::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Adherente"));
    SetDataSet(PersonsModules::MDP().tbCliAdh);
    SetApplyChanges(false);
    acInsertDoc->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEditDoc->SetShortCut(QKeySequence(Qt::Key_F2));
    acDeleteDoc->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acLoadFecBaja->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_T));
    acLoadFecBaja->SetHint(QStringLiteral("Calcular Fecha de baja según configuración"));
    acInsertDoc->SetOnExecute([this](TAction&) { InsertDocument(); });
    acEditDoc->SetOnExecute([this](TAction&) { EditDocument(); });
    acDeleteDoc->SetOnExecute([this](TAction&) { DeleteDocument(); });
    // Editing and deleting need a document, while recalculating from the relation type is offered
    // only when there is none, because documents then decide the end date.
    const auto withDocuments = [this](TAction& action) { action.SetEnabled(hasDocuments()); };
    acEditDoc->SetOnUpdate(withDocuments);
    acDeleteDoc->SetOnUpdate(withDocuments);
    acLoadFecBaja->SetOnUpdate([this](TAction& action) { action.SetEnabled(!hasDocuments()); });
    acLoadFecBaja->SetOnExecute([this](TAction&) { CalcFecFin(true); });
}

void TdlgAfiAdherente::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The person type is the optional third parameter. When it is absent or null, m_perTipoID
    // keeps its -1, which InitForm turns into 2.
    if (Params.array().size() > 2 && !Params[2].isEmptyOrNull())
        m_perTipoID = Params[2].toInt();
}

void TdlgAfiAdherente::InitForm()
{
    if (m_perTipoID == -1)
        m_perTipoID = 2;
    // FEC_FIN joins the person's columns in the read-only list below for another reason: it is
    // calculated or taken from the documents, not typed. FEC_INI and the note stay editable.
    TDataBaseDialog::InitForm();
    // The person's data belong to the person; here they are only shown.
    for (TTextEdit* edit : std::initializer_list<TTextEdit*>{edRzSoc, edApellido, edApellidoMaterno, edNombres, edNroDoc,
                                                             edCuit, edFecNac, edEdad, edFecFin})
        edit->SetReadOnly(true);
    // Type 1 shows the company name; any other value shows the surnames and given names, so
    // exactly one of the two panels is visible.
    pnlRzSoc->setVisible(m_perTipoID == 1);
    pnlNombres->setVisible(m_perTipoID != 1);
}

// A closed dataset counts as having no documents; Active is tested first so that IsEmpty is asked
// only of an open one.
bool TdlgAfiAdherente::hasDocuments() const
{
    TFBClientDataSet* docs = AfiAdherenteUnit::documents();
    return docs->Active() && !docs->IsEmpty();
}

void TdlgAfiAdherente::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Taken before the user can touch a document, so that it marks the state to return to on
    // cancel.
    m_docsSavePoint = AfiAdherenteUnit::documents()->SavePoint();
    const bool documents = hasDocuments();
    // The relation type can change only while there are no documents; InsertDocument locks it
    // again as soon as the first one is accepted.
    cbAdhTipo->setEnabled(!documents);
    if (!documents)
        CalcFecFin(true);
}

// Locates the row's relation type in the shared list, which moves that list's cursor, and reads
// from it which date column to count from and how many months to add. If FEC_BASE_FIELD names
// FEC_NAC and MESES_VIGENCIA is 216, a birth date of 10 May 2010 gives 10 May 2028. With no type,
// no matching entry, no column name, no base date or null months, the result is the zero date.
TDateTime TdlgAfiAdherente::CalcFecFin(bool Apply)
{
    TFBClientDataSet* row = DataSet();
    TFBClientDataSet* kinds = AfiAdherenteUnit::types();
    TDateTime end;
    const Variant kind = row->FieldByName(QStringLiteral("CLI_ADHTIPO_ID"))->Value();
    if (!kind.isEmptyOrNull() && kinds->Active() && kinds->Locate(QStringLiteral("CLI_ADHTIPO_ID"), kind)) {
        const QString baseField = kinds->FieldByName(QStringLiteral("FEC_BASE_FIELD"))->AsString().trimmed();
        const TField* months = kinds->FieldByName(QStringLiteral("MESES_VIGENCIA"));
        const TDateTime base = baseField.isEmpty() ? TDateTime() : AfiAdherenteUnit::dateOrZero(*row, baseField);
        if (base.value() > 0 && !months->IsNull())
            end = AfiPeriods::AddMonths(base, months->AsInteger());
    }
    // Unlike setFecFin, this does not open the row for editing: on a row that is only being
    // browsed the date is returned and nothing is written.
    if (Apply && row->IsEditing())
        setFecFin(end);
    return end;
}

// Posting a document also posts the adherent, so the row may be back in browse state, where
// writing to a field fails; it is put in edit first. A zero date clears the column, so that "no
// end" is stored as null and not as a date.
void TdlgAfiAdherente::setFecFin(TDateTime End)
{
    TFBClientDataSet* row = DataSet();
    if (!row->IsEditing())
        row->Edit();
    TField* field = row->FieldByName(QStringLiteral("FEC_FIN"));
    if (End.value() > 0)
        field->SetAsDateTime(End);
    else
        field->Clear();
}

TDateTime TdlgAfiAdherente::adherentEnd() const { return AfiAdherenteUnit::dateOrZero(*DataSet(), QStringLiteral("FEC_FIN")); }

void TdlgAfiAdherente::InsertDocument()
{
    // A document without an end date blocks a new one, so the user has to close the current period
    // before starting the next.
    if (AfiPeriods::AnyOpen(AfiAdherenteUnit::documents())) {
        MsgInfo(QStringLiteral("Para cargar un nuevo detalle debe completar la fecha fin del registro anterior."));
        return;
    }
    Variant result;
    if (ExecuteWithResult<TdlgAfiAdherenteDet>({int(dmInsert), 0}, result) != mrOk)
        return;
    const TDateTime end = AfiAdherenteUnit::returnedEnd(result);
    // A document left open returns no end and FEC_FIN stays as it is. An equal date is skipped
    // too, which avoids putting the row in edit for nothing.
    if (end.value() > 0 && end != adherentEnd())
        setFecFin(end);
    cbAdhTipo->setEnabled(false);
}

// Compares the ids of the selected and the last document. The cloned cursor shares the records but
// has its own position, so going to the last row does not move the selection in the grid. When
// they differ, the user is told why and the caller must stop.
bool TdlgAfiAdherente::onLastDocument(const QString& Operation) const
{
    TFBClientDataSet* docs = AfiAdherenteUnit::documents();
    TClientDataSet clone;
    clone.CloneCursor(docs, true);
    clone.Last();
    if (clone.FieldByName(QStringLiteral("CLI_ADHDET_ID"))->Value()
        == docs->FieldByName(QStringLiteral("CLI_ADHDET_ID"))->Value())
        return true;
    MsgInfo(QStringLiteral("Solo puede %1 el último registro cargado.").arg(Operation));
    return false;
}

void TdlgAfiAdherente::EditDocument()
{
    if (!hasDocuments() || !onLastDocument(QStringLiteral("modificar")))
        return;
    // Kept from before the dialog runs, to tell whether the document's end changes anything. From
    // 30 June, a returned 31 August is written, while a returned 30 June leaves the row alone.
    const TDateTime before = adherentEnd();
    Variant result;
    if (ExecuteWithResult<TdlgAfiAdherenteDet>({int(dmEdit), 0}, result) != mrOk)
        return;
    const TDateTime end = AfiAdherenteUnit::returnedEnd(result);
    if (end.value() > 0) {
        if (end != before)
            setFecFin(end);
        return;
    }
    if (before.value() <= 0)
        return;
    // The document no longer closes the relation: the one before it, or the
    // relation type, says when it ends.
    TFBClientDataSet* docs = AfiAdherenteUnit::documents();
    if (docs->RecordCount() == 1) {
        CalcFecFin(true);
        return;
    }
    // The last document is now open, so the clone steps back one row from it to find the end of
    // the previous period, leaving the grid's cursor where it is.
    TClientDataSet clone;
    clone.CloneCursor(docs, true);
    clone.Last();
    clone.Prior();
    const TDateTime previous = AfiAdherenteUnit::dateOrZero(clone, QStringLiteral("FEC_FIN"));
    if (previous.value() > 0)
        setFecFin(previous);
}

void TdlgAfiAdherente::DeleteDocument()
{
    if (!hasDocuments() || !onLastDocument(QStringLiteral("eliminar")))
        return;
    TFBClientDataSet* docs = AfiAdherenteUnit::documents();
    // Deleted first, so that everything below looks at the documents that remain.
    docs->Delete();
    if (adherentEnd().value() <= 0)
        return;
    if (docs->IsEmpty()) {
        CalcFecFin(true);
        cbAdhTipo->setEnabled(true);
        return;
    }
    // The clone's last row is now the one that came before the deleted document: with ends of 31
    // March and 30 June, deleting the second brings FEC_FIN back to 31 March.
    TClientDataSet clone;
    clone.CloneCursor(docs, true);
    clone.Last();
    const TDateTime last = AfiAdherenteUnit::dateOrZero(clone, QStringLiteral("FEC_FIN"));
    if (last.value() > 0)
        setFecFin(last);
}

// Checks the relation type, the dates and the presence of documents before the base class posts,
// so the base PostData is reached only by a complete row.
void TdlgAfiAdherente::PostData()
{
    TFBClientDataSet* row = DataSet();
    // Posting a detail row posted this one: its own columns are set in edit.
    if (!row->IsEditing())
        row->Edit();
    if (cbAdhTipo->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un tipo de relación."));
    // The dates are compared only when both are set, and an end on the start date itself is
    // accepted.
    const TDateTime start = AfiAdherenteUnit::dateOrZero(*row, QStringLiteral("FEC_INI"));
    const TDateTime end = adherentEnd();
    if (start.value() > 0 && end.value() > 0 && end < start)
        RaiseCliError(QStringLiteral("La fecha de baja no puede ser mayor a la fecha de alta."));
    if (!hasDocuments())
        RaiseCliError(QStringLiteral("El detalle está vacío. Debe cargar al menos un registro."));
    // The binding writes only the type's id; its name is copied here so that the row carries both.
    row->FieldByName(QStringLiteral("CLI_ADHTIPO"))->SetAsString(cbAdhTipo->currentText());
    TDataBaseDialog::PostData();
}

void TdlgAfiAdherente::CancelData()
{
    TFBClientDataSet* row = DataSet();
    // A new adherent still in dsInsert was not posted and can simply be cancelled. Once adding a
    // document has posted it, Cancel would no longer remove it, so the row is deleted.
    if (Mode() == dmInsert) {
        if (row->State() == dsInsert)
            row->Cancel();
        else
            row->Delete();
    } else {
        // Going back to the save point undoes the documents inserted, edited or deleted since the
        // dialog was shown, which cancelling the adherent's own row would not do.
        AfiAdherenteUnit::documents()->SetSavePoint(m_docsSavePoint);
    }
    TDataBaseDialog::CancelData();
}

// Documents are in a dataset of their own, so the adherent's row can look unchanged although they
// are not; a save point that has moved reveals it.
bool TdlgAfiAdherente::IsDataModified()
{
    return TDataBaseDialog::IsDataModified() || AfiAdherenteUnit::documents()->SavePoint() != m_docsSavePoint;
}

#include "moc_uAfiAdherente.cpp"
