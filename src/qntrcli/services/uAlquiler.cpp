/*
 * Edits one rental contract with its two child lists, concepts and guarantees, on datasets shared
 * through MDG. The constructor builds and binds the controls, FormCreate sets the main dataset,
 * and BeforeShow loads the client and unit frames from the record. Those frames are not bound to
 * it, so takeFrames and PostData copy their ids back. The insert, edit and delete actions serve
 * both lists and act on the active page's one. PostData checks dates, availability and concepts
 * before the inherited post.
 */
#include "qntrcli/services/uAlquiler.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/services/uAlquilerCpto.h"
#include "qntrcli/services/uAlquilerGtia.h"
#include "qntrcli/services/uFrameInmuebleUnidad.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace AlquilerUnit {

TField* field(const TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

// Field names are plain ASCII, but captions carry accents and so are decoded as UTF-8. Without a
// caption the column keeps GridColumn's default, which is enough for the hidden ones.
GridColumn column(const char* Field, const char* Caption = nullptr, bool Visible = true)
{
    GridColumn each;
    each.fieldName = QString::fromLatin1(Field);
    if (Caption)
        each.caption = QString::fromUtf8(Caption);
    each.visible = Visible;
    return each;
}

// Puts a row of buttons over a grid and returns the grid so the caller can set its columns. Both
// list pages pass the same three actions, so their buttons share one state and one handler, and
// pageRows decides which list is meant.
GridTableView* listPage(TdlgAlquiler& Dialog, TTabSheet* Page, const QString& Name, TDataSource* Source,
                        std::initializer_list<TAction*> Actions)
{
    auto* layout = new QVBoxLayout(Page);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : Actions) {
        auto* button = new QToolButton(Page);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* grid = Dialog.CreateComponent<GridTableView>(Name, Page);
    grid->SetDataSource(Source);
    layout->addWidget(grid);
    return grid;
}

} // namespace AlquilerUnit

// The sources and actions are set up before the body runs, because the controls and handlers made
// there attach to them.
TdlgAlquiler::TdlgAlquiler(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsAlquiler(BoundControls::SourceOf(*this, QStringLiteral("dsAlquiler"), PersonsModules::MDG().tbAlquiler))
    , dsAlquilerCpto(BoundControls::SourceOf(*this, QStringLiteral("dsAlquilerCpto"),
                                             PersonsModules::MDG().tbAlquilerCpto))
    , dsAlquilerGtia(BoundControls::SourceOf(*this, QStringLiteral("dsAlquilerGtia"),
                                             PersonsModules::MDG().tbAlquilerGtia))
    , dsInmuebleUsos(BoundControls::SourceOf(*this, QStringLiteral("dsInmuebleUsos"),
                                             PersonsModules::MDL().List(QStringLiteral("tbInmuebleUsos"))))
    , acInsert(BoundControls::ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEdit(BoundControls::ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"),
                                           QKeySequence(Qt::Key_F2)))
    , acDelete(BoundControls::ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                                             QKeySequence(Qt::SHIFT | Qt::Key_Delete)))
{
    using namespace BoundControls;
    using AlquilerUnit::column;
    QWidget* area = ClientArea();
    auto* layout = new QVBoxLayout(area);
    auto* top = new QFormLayout;
    frmCliente = CreateComponent<TfrmCliente>(QStringLiteral("frmCliente"), area);
    frmCliente->SetShowCtaCte(false);
    top->addRow(frmCliente);
    frmUnidad = CreateComponent<TfrmInmuebleUnidad>(QStringLiteral("frmUnidad"), area);
    top->addRow(frmUnidad);
    cbUso = BoundLookup(*this, QStringLiteral("cbUso"), area, dsAlquiler, "INMUEBLE_USO_ID", dsInmuebleUsos,
                        QStringLiteral("INMUEBLE_USO_ID"), QStringLiteral("USO"));
    top->addRow(QStringLiteral("Uso :"), cbUso);
    auto* period = new QGroupBox(QStringLiteral(" Vigencia "), area);
    auto* periodLayout = new QHBoxLayout(period);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), period, dsAlquiler, "FEC_INI");
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), period, dsAlquiler, "FEC_FIN");
    periodLayout->addWidget(new QLabel(QStringLiteral("Inicio : "), period));
    periodLayout->addWidget(edFecIni);
    periodLayout->addWidget(new QLabel(QStringLiteral("Fin : "), period));
    periodLayout->addWidget(edFecFin);
    top->addRow(period);
    layout->addLayout(top);

    pcAlquiler = CreateComponent<TPageControl>(QStringLiteral("pcAlquiler"), area);
    layout->addWidget(pcAlquiler, 1);
    tsConceptos = new TTabSheet(pcAlquiler, QStringLiteral("Conceptos"));
    grdConceptos = AlquilerUnit::listPage(*this, tsConceptos, QStringLiteral("grdConceptos"), dsAlquilerCpto,
                                          {acInsert, acEdit, acDelete});
    grdConceptos->SetColumns({column("TEXTO", "Texto"), column("FEC_INI", "Fec. Inicio"), column("FEC_FIN", "Fec. Fin"),
                              column("SubTotal", "Subtotal Neto"), column("FUNCION", "Función"),
                              column("IMPORTE", "Importe"), column("ARTICULO", "Concepto"),
                              column("CLI_FACT_ID", nullptr, false), column("COD_ART", nullptr, false),
                              column("COD_CLI", nullptr, false), column("RZ_SOC", nullptr, false),
                              column("CALC_PROPORC", nullptr, false)});
    tsGarantias = new TTabSheet(pcAlquiler, QStringLiteral("Garantías"));
    grdGarantias = AlquilerUnit::listPage(*this, tsGarantias, QStringLiteral("grdGarantias"), dsAlquilerGtia,
                                          {acInsert, acEdit, acDelete});
    grdGarantias->SetColumns({column("FZA_GRUPO", "Tipo"), column("GtiaDscrFull", "Descripción"),
                              column("ACTIVO", "Activa"), column("PER_ID", nullptr, false),
                              column("NRO_GTIA", "Nº Garantía", false), column("RZ_SOC", nullptr, false),
                              column("FEC_VENC", nullptr, false), column("IMPORTE", nullptr, false),
                              column("NRO_DOC", "Nro. Doc.", false)});
    tsObservaciones = new TTabSheet(pcAlquiler, QStringLiteral("Observaciones"));
    auto* notes = new QVBoxLayout(tsObservaciones);
    mmObservaciones = Bound<TDBMemo>(*this, QStringLiteral("mmObservaciones"), tsObservaciones, dsAlquiler,
                                     "OBSERVACIONES");
    notes->addWidget(mmObservaciones);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Total :"), area));
    edTotal = CreateComponent<TCurrencyEdit>(QStringLiteral("edTotal"), area);
    // UpdateTotal rewrites this text from the concepts, so anything typed here would be lost.
    edTotal->setReadOnly(true);
    bottom->addWidget(edTotal);
    layout->addLayout(bottom);

    // Adding needs only a list page and a mode other than view, so it stays possible on an empty
    // list. Editing and deleting also need a row, which editable checks.
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(pageRows() && Mode() != dmView); });
    for (TAction* action : {acEdit, acDelete})
        action->SetOnUpdate([this](TAction& each) { each.SetEnabled(editable()); });
    acInsert->SetOnExecute([this](TAction&) { runPageDialog(dmInsert); });
    acEdit->SetOnExecute([this](TAction&) { runPageDialog(dmEdit); });
    acDelete->SetOnExecute([this](TAction&) { deleteRow(); });
    // Wide enough for a concept's text, period and net amount side by side.
    resize(860, 540);
}

void TdlgAlquiler::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Alquiler"));
    SetDataSet(PersonsModules::MDG().tbAlquiler);
    SetApplyChanges(true);
    SetTabCaptionNumbers(pcAlquiler, 0);
    pcAlquiler->SetActivePage(tsConceptos);
}

void TdlgAlquiler::BeforeShow()
{
    using AlquilerUnit::field;
    TDataBaseDialog::BeforeShow();
    // Cleared before the insert mode returns below, so a new contract starts with no client or
    // unit left over in the frames.
    frmCliente->Clear();
    frmUnidad->Clear();
    // Placed before the early return so that a new contract also shows a total.
    UpdateTotal();
    if (Mode() == dmInsert)
        return;
    frmCliente->SetCliID(field(*DataSet(), "CLI_ID")->AsInteger());
    frmUnidad->SetInmuebleUnidadID(field(*DataSet(), "INMUEBLE_UNIDAD_ID")->AsInteger());
    if (Mode() == dmView) {
        // The frames hold their own values outside the record, so view mode has to lock them
        // explicitly.
        frmCliente->SetReadOnly(true);
        frmUnidad->SetReadOnly(true);
    }
}

// Null on the notes page, which the callers take as no list to work on.
TFBClientDataSet* TdlgAlquiler::pageRows() const
{
    TMDG& mdg = PersonsModules::MDG();
    TTabSheet* page = pcAlquiler->ActivePage();
    return page == tsConceptos ? mdg.tbAlquilerCpto : page == tsGarantias ? mdg.tbAlquilerGtia : nullptr;
}

bool TdlgAlquiler::editable() const
{
    const TFBClientDataSet* rows = pageRows();
    // A missing page and a closed list are ruled out before IsEmpty is asked.
    return rows && rows->Active() && !rows->IsEmpty() && Mode() != dmView;
}

// Walks the concepts on the list itself (their subtotal is calculated),
// keeping the row the grid shows.
void TdlgAlquiler::forEachConcept(const std::function<void(TClientDataSet&)>& Visit) const
{
    TFBClientDataSet& concepts = *PersonsModules::MDG().tbAlquilerCpto;
    // With the list closed nothing is visited, so the total comes out as zero and the period check
    // passes.
    if (!concepts.Active())
        return;
    const TBookmark current = concepts.GetBookmark();
    concepts.DisableControls();
    // Runs even if Visit throws. The position is restored before the controls are enabled, so the
    // grid does not follow the walk.
    const auto restore = qScopeGuard([&] {
        if (concepts.BookmarkValid(current))
            concepts.GotoBookmark(current);
        concepts.EnableControls();
    });
    // Next starts from wherever Visit leaves the cursor, so Visit must only read the row and
    // neither move nor delete.
    for (concepts.First(); !concepts.Eof(); concepts.Next())
        Visit(concepts);
}

void TdlgAlquiler::UpdateTotal()
{
    // Recounted from all concepts each time instead of adjusted by differences: subtotals of
    // 1000.00 and 250.50 give 1250.50.
    Currency total;
    forEachConcept(
        [&](TClientDataSet& concept_) { total = total + AlquilerUnit::field(concept_, "SubTotal")->AsCurrency(); });
    // The part after the semicolon is for negative totals and puts the minus behind the currency
    // sign.
    edTotal->setText(FormatCurr(QStringLiteral("$ ,0.00;$-,0.00"), total));
}

// The sub-dialogs read the contract's tenant and unit.
void TdlgAlquiler::takeFrames()
{
    using AlquilerUnit::field;
    // Fields can be written only while the record is being edited or inserted; a record already in
    // such a state stays in it.
    if (DataSet()->State() == dsBrowse)
        DataSet()->Edit();
    // An id of zero or less means no client chosen and leaves the field alone. An equal id is not
    // written again, so the record gets no needless change. The unit below follows the same rule.
    if (frmCliente->CliID() > 0 && field(*DataSet(), "CLI_ID")->AsInteger() != frmCliente->CliID())
        field(*DataSet(), "CLI_ID")->SetAsInteger(frmCliente->CliID());
    if (frmUnidad->InmuebleUnidadID > 0
        && field(*DataSet(), "INMUEBLE_UNIDAD_ID")->AsInteger() != frmUnidad->InmuebleUnidadID)
        field(*DataSet(), "INMUEBLE_UNIDAD_ID")->SetAsInteger(frmUnidad->InmuebleUnidadID);
}

void TdlgAlquiler::runPageDialog(TDataDialogMode Mode)
{
    TFBClientDataSet* rows = pageRows();
    // Repeats the conditions of the actions' update handlers, so a call made when they would be
    // disabled does nothing. The parameter hides the method Mode, hence the explicit this.
    if (!rows || this->Mode() == dmView || (Mode == dmEdit && !editable()))
        return;
    // Only adding a row writes the frames' ids into the contract first; editing a row leaves the
    // contract as it stands.
    if (Mode == dmInsert)
        takeFrames();
    const Variant address(frmUnidad->Domicilio);
    if (rows == PersonsModules::MDG().tbAlquilerCpto) {
        // Only concepts carry a subtotal, so the total is recounted after an accepted concept and
        // not after a guarantee.
        if (Execute<TdlgAlquilerCpto>({int(Mode), false, address}) == mrOk)
            UpdateTotal();
    } else {
        Execute<TdlgAlquilerGtia>({int(Mode), false, Variant(frmCliente->GetRzSoc()), address});
    }
}

void TdlgAlquiler::deleteRow()
{
    if (!editable())
        return;
    TFBClientDataSet* rows = pageRows();
    // A concept goes after the question; a guarantee at once.
    DeleteRecordConfirm(*rows, false, rows == PersonsModules::MDG().tbAlquilerCpto);
    // Runs for both lists and after a refused question too; being a full recount, it changes
    // nothing when no concept went.
    UpdateTotal();
}

// True when each concept lies within the contract, both end days included. For a contract from 1
// March to 31 August, a concept with those same dates passes and one starting on 28 February
// fails. A concept lacking either date fails as well.
bool TdlgAlquiler::CheckCptoPeriodos() const
{
    using AlquilerUnit::field;
    const TDateTime start = field(*DataSet(), "FEC_INI")->AsDateTime();
    const TDateTime end = field(*DataSet(), "FEC_FIN")->AsDateTime();
    bool inside = true;
    // The walk cannot be stopped early, so the flag is only ever lowered and a later valid concept
    // does not hide an earlier failure.
    forEachConcept([&](TClientDataSet& concept_) {
        const TField* conceptStart = field(concept_, "FEC_INI");
        const TField* conceptEnd = field(concept_, "FEC_FIN");
        if (conceptStart->IsNull() || conceptEnd->IsNull() || conceptStart->AsDateTime() < start
            || conceptEnd->AsDateTime() > end)
            inside = false;
    });
    return inside;
}

void TdlgAlquiler::PostData()
{
    using AlquilerUnit::field;
    TClientDataSet& rental = *DataSet();
    const TDateTime start = field(rental, "FEC_INI")->AsDateTime();
    const TDateTime end = field(rental, "FEC_FIN")->AsDateTime();
    // Equal dates pass, so a contract of a single day is allowed.
    if (end < start)
        RaiseCliError(QStringLiteral("La fecha de inicio del alquiler no puede ser mayor que la fecha fin."));
    // Copied again here because takeFrames runs only before a child row is added; a client picked
    // without adding one, or changed afterwards, would otherwise not reach the record.
    if (frmCliente->CliID() > 0 && field(rental, "CLI_ID")->AsInteger() != frmCliente->CliID())
        field(rental, "CLI_ID")->SetAsInteger(frmCliente->CliID());
    if (frmUnidad->InmuebleUnidadID > 0) {
        if (field(rental, "INMUEBLE_UNIDAD_ID")->AsInteger() != frmUnidad->InmuebleUnidadID)
            field(rental, "INMUEBLE_UNIDAD_ID")->SetAsInteger(frmUnidad->InmuebleUnidadID);
        // Asked with the dates held in the record, so it covers the whole period being saved and
        // not just the days that changed.
        if (!PersonsModules::MDG().CheckInmuebleUnidadDisp(frmUnidad->InmuebleUnidadID,
                                                           field(rental, "ALQUILER_ID")->AsInteger(), start, end))
            RaiseCliError(QStringLiteral("El inmueble no está disponible en este período."));
    }
    // An empty list passes this check, since no concept is outside the period; the next test is
    // the one that rejects it.
    if (!CheckCptoPeriodos())
        RaiseCliError(
            QStringLiteral("Los períodos de los conceptos deben estar dentro del período de vigencia del alquiler."));
    if (PersonsModules::MDG().tbAlquilerCpto->IsEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar al menos un concepto en el alquiler."));
    // Reached only when no check has raised an error. After a failed one the record is not posted,
    // though ids copied from the frames above remain in its fields.
    TDataBaseDialog::PostData();
}

bool TdlgAlquiler::IsDataModified()
{
    TMDG& mdg = PersonsModules::MDG();
    // Concepts and guarantees live in datasets of their own, so a contract whose own fields are
    // untouched still counts as modified while either list has pending changes.
    return TDataBaseDialog::IsDataModified() || mdg.tbAlquilerCpto->ChangeCount() > 0
           || mdg.tbAlquilerGtia->ChangeCount() > 0;
}

int RunAlquiler(int AlquilerID, TDataDialogMode Mode)
{
    // Works on the same tbAlquiler that FormCreate gives the dialog, so the record chosen here is
    // the one it edits.
    return RunRecordDialog<TdlgAlquiler>(*PersonsModules::MDG().tbAlquiler, "ALQUILER_ID", AlquilerID, Mode);
}

#include "moc_uAlquiler.cpp"
