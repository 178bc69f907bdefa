/*
 * Shared editing of a saved liquidation. The header is MDC's tbCbte and the lines are the dataset
 * a derived dialog passes in; BeforeShow opens both for CbteID and AfterShow closes them. Editing
 * or deleting a line leads to UpdateTotales, which writes the derived LinesTotal to the footer and
 * the header. On saving, PostData checks the state and the lines and asks for confirmation, and
 * ApplyData sends lines and header in one call. A derived constructor builds its grid and
 * registers it with SetLinesGrid for FormCreate to use.
 */
#include "qntrcli/services/uEmpCbteLiqEditBase.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace EmpCbteLiqEditBaseUnit {

// The two states the user can choose from; InitForm limits the list to them.
constexpr int Draft = 11;
constexpr int Final = 12;

// A changed CBTE_ID takes effect at the next Open, hence the Close first. It serves for a first
// load and for a reload alike.
void reopen(TFBClientDataSet& DataSet, int CbteID)
{
    DataSet.Close();
    DataSet.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    DataSet.Open();
}

} // namespace EmpCbteLiqEditBaseUnit

TdlgEmpCbteLiqEditBase::TdlgEmpCbteLiqEditBase(TFBClientDataSet& Lines, const QString& LinesOrder, QWidget* owner)
    : TDataBaseDialog(owner)
    , tbCbteDatos(LiqDialogParts::OwnDataSet(*this, "tbCbteDatos", RequireModule<TMDO>().shcMDO(), "prCbteDatos", true))
    , tbCbteEstados(LiqDialogParts::OwnDataSet(*this, "tbCbteEstados", RequireModule<TMDL>().shcMDL(), "prCbteEstados",
                                               false))
    , lyHeader(new QGridLayout)
    , barLines(new QToolBar(ClientArea()))
    , lyClient(new QVBoxLayout(ClientArea()))
    , m_lines(Lines)
    , m_linesOrder(LinesOrder)
{
    using namespace BoundControls;
    tbCbteDatos->SetReadOnly(true);
    edEmpresa = CreateComponent<TTextEdit>(QStringLiteral("edEmpresa"), ClientArea());
    edPeriodo = CreateComponent<TTextEdit>(QStringLiteral("edPeriodo"), ClientArea());
    edFecha = CreateComponent<TTextEdit>(QStringLiteral("edFecha"), ClientArea());
    for (TTextEdit* edit : {edEmpresa, edPeriodo, edFecha})
        edit->SetReadOnly(true);
    dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), MDC().tbCbte);
    // The choice goes straight into the header's CBTE_EST_ID. The list behind it stays empty until
    // InitForm opens tbCbteEstados.
    cbEstado = BoundLookup(*this, QStringLiteral("cbEstado"), ClientArea(), dsCbte, "CBTE_EST_ID",
                           SourceOf(*this, QStringLiteral("dsCbteEstados"), tbCbteEstados),
                           QStringLiteral("CBTE_EST_ID"), QStringLiteral("CBTE_ESTADO"));
    lyHeader->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Empresa :"), edEmpresa), 0, 0);
    lyHeader->addWidget(edEmpresa, 0, 1, 1, 3);
    lyHeader->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Período :"), edPeriodo), 1, 0);
    lyHeader->addWidget(edPeriodo, 1, 1);
    lyHeader->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Fecha :"), edFecha), 1, 2);
    lyHeader->addWidget(edFecha, 1, 3);
    lyHeader->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Estado :"), cbEstado), 2, 0);
    lyHeader->addWidget(cbEstado, 2, 1);

    const auto withLines = [this](TAction& action) { action.SetEnabled(hasLines()); };
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"), QKeySequence(Qt::Key_F2));
    acEdit->SetHint(QStringLiteral("Editar registro seleccionado"));
    acEdit->SetOnUpdate(withLines);
    acEdit->SetOnExecute([this](TAction&) {
        // A cell editor still open in the grid is closed first, as the line dialog works on the
        // same record.
        if (m_linesGrid)
            LiqDialogParts::CloseLineEditor(*m_linesGrid);
        // The lines are tested again at this point, and a cancelled edit leaves the header
        // untouched.
        if (hasLines() && EditLine())
            UpdateTotales();
    });
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Borrar"),
                              QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDelete->SetHint(QStringLiteral("Borrar registro seleccionado"));
    acDelete->SetOnUpdate(withLines);
    acDelete->SetOnExecute([this](TAction&) {
        if (!hasLines() || !RentSettlementLines::ConfirmDelete())
            return;
        {
            // Quiet for the deletion only; the block ends before UpdateTotales, so the total is
            // computed once, by the call below.
            const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
            m_lines.Delete();
        }
        UpdateTotales();
    });
    barLines->addAction(acEdit);
    barLines->addAction(acDelete);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie));
    tvCbtePie->SetColumns({LiqDialogParts::Column("TEXTO", QStringLiteral("Concepto")),
                           LiqDialogParts::Column("IMPORTE", QStringLiteral("Importe"))});
    pcFooter = CreateComponent<TPageControl>(QStringLiteral("pcFooter"), ClientArea());
    auto* totals = new TTabSheet(pcFooter, QStringLiteral("Totales"));
    totals->setObjectName(QStringLiteral("tsTotales"));
    auto* note = new TTabSheet(pcFooter, QStringLiteral("Nota"));
    note->setObjectName(QStringLiteral("tsNota"));
    (new QVBoxLayout(totals))->addWidget(tvCbtePie);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), note, dsCbte, "NOTA");
    (new QVBoxLayout(note))->addWidget(mmNota);
    // Only the top of the layout is filled here: the derived constructor adds its grid and then
    // pcFooter underneath.
    lyClient->addLayout(lyHeader);
    lyClient->addWidget(barLines);
    resize(LiqDialogParts::DialogSize);
}

void TdlgEmpCbteLiqEditBase::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The ID is the third element: {dmEdit, 1, 1234} gives 1234, and a list without it gives -1.
    CbteID = GetParam(Params, 2, -1).toInt();
}

// Active is tested first, so a closed dataset counts as having no lines and IsEmpty is not asked
// of it.
bool TdlgEmpCbteLiqEditBase::hasLines() const { return m_lines.Active() && !m_lines.IsEmpty(); }

// Keeps only the address, so the grid must live as long as the dialog. FormCreate reads both
// values once; a later call no longer changes the Enter path.
void TdlgEmpCbteLiqEditBase::SetLinesGrid(GridTableView& Grid, bool EditOnEntering)
{
    m_linesGrid = &Grid;
    m_editOnEntering = EditOnEntering;
}

void TdlgEmpCbteLiqEditBase::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetTabCaptionNumbers(pcFooter, 0);
    // Without a registered grid the dialog still works, only without the Enter path; acEdit tests
    // the same pointer.
    if (!m_linesGrid)
        return;
    GridEnterPath::Options path;
    path.field = QStringLiteral("IMPORTE");
    path.clickEditsField = true;
    // One setting drives both: a grid that opens its amount on entering also clears its selection
    // on leaving.
    path.editOnEntering = m_editOnEntering;
    path.clearSelectionOnLeave = m_editOnEntering;
    m_linesPath = new GridEnterPath(*m_linesGrid, KeyControl(), path);
}

void TdlgEmpCbteLiqEditBase::InitForm()
{
    using namespace EmpCbteLiqEditBaseUnit;
    SetDataSet(MDC().tbCbte);
    tbCbteEstados->Close();
    // Conditions and order are cleared before they are added, so a repeated call does not pile
    // them up.
    tbCbteEstados->ClearConditions();
    tbCbteEstados->AddCondition(QStringLiteral("CBTE_EST_ID"), Variant::arrayOf({Draft, Final}), coInList, false);
    tbCbteEstados->ClearOrderBy();
    tbCbteEstados->AddOrderBy(QStringLiteral("CBTE_ESTADO"), false);
    tbCbteEstados->Open();
    TDataBaseDialog::InitForm();
}

void TdlgEmpCbteLiqEditBase::BeforeShow()
{
    using namespace EmpCbteLiqEditBaseUnit;
    TFBClientDataSet& cbte = *MDC().tbCbte;
    // Opened before the base step, so that the base finds this liquidation's header in the
    // dataset.
    reopen(cbte, CbteID);
    TDataBaseDialog::BeforeShow();
    edFecha->setText(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->AsString());
    // The dataset is not the dialog's own, so an order left by earlier use is replaced and not
    // added to.
    m_lines.ClearOrderBy();
    m_lines.AddOrderBy(m_linesOrder, false);
    reopen(m_lines, CbteID);
    LinesOpened();
    reopen(*tbCbteDatos, CbteID);
    edEmpresa->setText(tbCbteDatos->IsEmpty() ? QString()
                                             : tbCbteDatos->FieldByName(QStringLiteral("RZ_SOC"))->AsString());
    // The header goes into edit state without any field being set, ready for the state and the
    // note.
    if (!cbte.IsEditing())
        cbte.Edit();
    // The quotes keep de as plain text; unquoted, its d would be read as a day. A date in March
    // 2024 shows the month's name, de and 2024.
    edPeriodo->setText(FormatDateTime(QStringLiteral("mmmm \"de\" yyyy"),
                                      cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->AsDateTime()));
    // Attached once the lines are loaded, so the loading itself is not watched.
    m_watch.Attach(m_lines, [this] { LinePosted(); });
    // The header takes the total once a line changes or on saving: written
    // now, Esc on an untouched liquidation would ask about changes.
    if (cbte.Active())
        updateFooter(LinesTotal());
}

void TdlgEmpCbteLiqEditBase::UpdateTotales()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    if (!cbte.Active())
        return;
    const Currency total = LinesTotal();
    updateFooter(total);
    // The header may have left edit state since BeforeShow, and its fields can be set only while
    // it is being edited.
    if (!cbte.IsEditing())
        cbte.Edit();
    // Both amounts take the same figure: a total of 350 puts 350 here, in IMPORTE and in the
    // footer's two amounts.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    cbte.FieldByName(QStringLiteral("IMP_DOCUMENTADO"))->SetAsCurrency(total);
}

void TdlgEmpCbteLiqEditBase::updateFooter(Currency Total)
{
    TFBClientDataSet& pie = *MDC().tbCbtePie;
    // Only the first footer row is written and none is created; a closed or empty footer is left
    // alone.
    if (pie.Active() && !pie.IsEmpty()) {
        pie.First();
        pie.Edit();
        pie.FieldByName(QStringLiteral("CBTE_ID"))->SetAsInteger(CbteID);
        pie.FieldByName(QStringLiteral("BASE_IMPONIBLE"))->SetAsCurrency(Total);
        pie.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Total);
        pie.Post();
    }
}

void TdlgEmpCbteLiqEditBase::PostData()
{
    // A line still being edited is posted first, so that its amount is part of the total saved
    // below.
    if (m_lines.IsEditing())
        m_lines.Post();
    const Variant state = cbEstado->EditValue();
    // Both are tested, as a value without a text would leave the confirmation without the state's
    // name.
    if (state.isEmptyOrNull() || cbEstado->currentText().isEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar el estado en el que se guardará la liquidación."));
    // A liquidation is never kept without concepts, here as when it was issued.
    if (!hasLines())
        RaiseCliError(QStringLiteral("No puede emitir una liquidación sin conceptos"));
    // Any answer but Yes ends in Abort, before the total reaches the header and before the base
    // posts.
    if (AskConfirm(QStringLiteral("El Comprobante de Liquidación se guardará como: %1").arg(cbEstado->currentText()))
        != mrYes)
        Abort();
    // Comes before the base PostData so that the header is posted with the current total.
    UpdateTotales();
    TDataBaseDialog::PostData();
}

void TdlgEmpCbteLiqEditBase::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    try {
        // Declared inside the try, so the cursor is restored before the handler runs.
        const auto hourglass = NewCursorSnapshot();
        Variant none;
        // The lines first: the server checks the header against the lines it then holds.
        mdc.ApplyUpdatesMulti({&m_lines, mdc.tbCbte}, none);
        // Reached only when the joint call succeeded; if it throws, Handled keeps the value it
        // came with.
        TDataBaseDialog::ApplyData(Handled);
    } catch (...) {
        // After a failed save the header returns to edit state, so the state and note can be
        // changed for another try. The exception still goes on to the caller.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
}

void TdlgEmpCbteLiqEditBase::AfterShow()
{
    // Released before the lines close, because the callback captures this while the dataset can
    // outlive the dialog.
    m_watch.Release();
    TDataBaseDialog::AfterShow();
    // The lines are closed inside this test too: m_lines is a reference, and in the rental dialog
    // it points at a dataset held by this module.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        m_lines.Close();
        mdc->tbCbte->Close();
    }
    tbCbteEstados->Close();
    tbCbteDatos->Close();
}

#include "moc_uEmpCbteLiqEditBase.cpp"
