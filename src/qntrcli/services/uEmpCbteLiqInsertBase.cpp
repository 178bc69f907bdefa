/*
 * Runs the entry of a new monthly liquidation. The month boxes choose the period, acQuery has the
 * derived dialog fetch its lines, and the grid or the concept dialog corrects them; UpdateTotales
 * then carries their total into the footer row and the header's IMPORTE. Saving goes through
 * PostData, which checks the lines and completes the header, and then ApplyData, which sends both
 * in one call. The lines' dataset belongs to the module and outlives the dialog, so BeforeShow
 * empties and watches it, and AfterShow releases the watch and closes it.
 */
#include "qntrcli/services/uEmpCbteLiqInsertBase.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QToolBar>

TdlgEmpCbteLiqInsertBase::TdlgEmpCbteLiqInsertBase(TFBClientDataSet& Lines, QWidget* owner)
    : TdlgCustomCbteInt(owner)
    , barLines(new QToolBar(ClientArea()))
    , m_lines(Lines)
{
    using namespace BoundControls;
    // Shared by Editar and Borrar: both are disabled while the lines are closed or empty, and
    // their handlers test it again before touching a row.
    const auto withLines = [this](TAction& action) { action.SetEnabled(hasLines()); };
    // The buttons show their actions' captions whenever the actions change.
    acQuery = ShortcutAction(*this, QStringLiteral("acQuery"), QStringLiteral("..."), QKeySequence());
    acQuery->SetHint(QStringLiteral("Obtener conceptos en período"));
    // The warning comes only when there are lines to lose; any answer but yes leaves them as they
    // are.
    acQuery->SetOnExecute([this](TAction&) {
        if (hasLines()
            && AskWarning(QStringLiteral("Al obtener nuevamente los conceptos se perderán los cambios que hubiese "
                                         "realizado.\r\n¿Desea continuar igualmente?"))
                   != mrYes)
            return;
        GetConceptosPeriodo();
        // An empty list would leave the clerk wondering whether anything ran.
        if (!hasLines())
            MsgInfo(QStringLiteral("No hay conceptos para liquidar en el período: %1.")
                        .arg(FormatDateTime(QStringLiteral("mmmm \"de\" yyyy"), GetPeriodo()).toUpper()));
    });
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"), QKeySequence(Qt::Key_F2));
    acEdit->SetHint(QStringLiteral("Editar registro seleccionado"));
    acEdit->SetOnExecute([this](TAction&) {
        // The grid's cell editor is closed before the concept dialog opens, because both work on
        // the same current row. The totals are refreshed only when the dialog ends in OK.
        if (m_linesGrid)
            LiqDialogParts::CloseLineEditor(*m_linesGrid);
        if (hasLines() && EditLine())
            UpdateTotales();
    });
    acEdit->SetOnUpdate(withLines);
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Borrar"),
                              QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDelete->SetHint(QStringLiteral("Borrar registro seleccionado"));
    acDelete->SetOnExecute([this](TAction&) {
        if (!hasLines() || !RentSettlementLines::ConfirmDelete())
            return;
        {
            // The watch is suspended for the inner block only. UpdateTotales runs after it, when
            // the row is gone and the watch works again.
            const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
            m_lines.Delete();
        }
        UpdateTotales();
    });
    acDelete->SetOnUpdate(withLines);
    acTalonario = ShortcutAction(*this, QStringLiteral("acTalonario"), QString(), QKeySequence());
    // The number's box is not bound to a field, so its text has to be rewritten after a choice.
    acTalonario->SetOnExecute([this](TAction&) {
        SelectTalonario();
        showCbteNro();
    });

    edCbteNroText = CreateComponent<TButtonEdit>(QStringLiteral("edCbteNroText"), pnlCbteHeader);
    edCbteNroText->SetReadOnly(true);
    edCbteNroText->setAlignment(Qt::AlignCenter);
    edCbteNroText->OnButtonClick = [this](TButtonEdit&, int) { acTalonario->Execute(); };
    cbMeses = CreateComponent<TComboBox>(QStringLiteral("cbMeses"), pnlCbteHeader);
    seAnos = CreateComponent<TSpinEdit>(QStringLiteral("seAnos"), pnlCbteHeader);
    LiqDialogParts::SetUpPeriodo(*cbMeses, *seAnos);
    btnQuery = CreateComponent<TButton>(QStringLiteral("btnQuery"), pnlCbteHeader);
    btnQuery->SetAction(acQuery);
    // Connected after SetUpPeriodo has filled both boxes, so that setting the initial month does
    // not count as a change of month.
    QObject::connect(cbMeses, &QComboBox::currentIndexChanged, this, [this] { DiscardLines(); });
    QObject::connect(seAnos, &QSpinBox::valueChanged, this, [this] { DiscardLines(); });

    barLines->addAction(acEdit);
    barLines->addAction(acDelete);
    // Index 1 is the toolbar's place and PlaceLinesGrid uses index 2, so the bar has to be in the
    // column before the grid. Both casts need the client area's layout to be a box layout.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, barLines);
}

void TdlgEmpCbteLiqInsertBase::PlaceLinesGrid(GridTableView& Grid)
{
    // To be called before FormCreate, which builds the Enter path only if a grid is already known.
    // The stretch of 1 gives the grid the spare height.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(2, &Grid, 1);
    m_linesGrid = &Grid;
}

void TdlgEmpCbteLiqInsertBase::EnterLines()
{
    // Without a placed grid m_linesPath stays null and this does nothing; past this test
    // m_linesGrid is set too.
    if (!hasLines() || !m_linesPath)
        return;
    m_lines.First();
    m_linesGrid->setFocus();
    m_linesPath->EnterGrid();
}

void TdlgEmpCbteLiqInsertBase::FormCreate()
{
    TdlgCustomCbteInt::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    // The footer's one row, on the totals page.
    TTabSheet* totals = qobject_cast<TTabSheet*>(pcCbteFooter()->widget(0));
    auto* totalsLayout = totals->layout() ? totals->layout() : new QVBoxLayout(totals);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), totals);
    tvCbtePie->SetDataSource(BoundControls::SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie));
    tvCbtePie->SetColumns({LiqDialogParts::Column("TEXTO", QStringLiteral("Concepto")),
                           LiqDialogParts::Column("IMPORTE", QStringLiteral("Importe"))});
    totalsLayout->addWidget(tvCbtePie);
    // The lines take the room; the footer holds one "Total" row.
    pcCbteFooter()->setMaximumHeight(140);
    resize(LiqDialogParts::DialogSize);
    if (m_linesGrid) {
        GridEnterPath::Options path;
        path.field = QStringLiteral("IMPORTE");
        path.clickEditsField = true;
        m_linesPath = new GridEnterPath(*m_linesGrid, KeyControl(), path);
    }
}

bool TdlgEmpCbteLiqInsertBase::linesOpen() const { return m_lines.Active(); }
bool TdlgEmpCbteLiqInsertBase::hasLines() const { return linesOpen() && !m_lines.IsEmpty(); }

TDateTime TdlgEmpCbteLiqInsertBase::GetPeriodo() const { return LiqDialogParts::GetFecPeriodo(*cbMeses, *seAnos); }

// Without this, lines fetched for March would be saved under April once the boxes move, because
// PostData takes FEC_IMPUT from the boxes and not from the lines.
void TdlgEmpCbteLiqInsertBase::DiscardLines()
{
    if (!hasLines())
        return;
    {
        const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
        m_lines.DeleteAll();
    }
    UpdateTotales();
}

void TdlgEmpCbteLiqInsertBase::showCbteNro() { edCbteNroText->setText(FormatCbteNro()); }

void TdlgEmpCbteLiqInsertBase::CheckTalonario()
{
    TdlgCustomCbteInt::CheckTalonario();
    // The button shows only when the candidates' high bound is above 0. With no talonario its
    // state is left alone here, and BeforeShow hides it.
    if (HasTalonario())
        edCbteNroText->SetButtonsVisible(Talonario->GetCandidatosHighBound() > 0);
}

QList<TClientDataSet*> TdlgEmpCbteLiqInsertBase::CbteRows() const
{
    QList<TClientDataSet*> rows = TdlgCustomCbteInt::CbteRows();
    rows.append(&m_lines);
    return rows;
}

// Leaves the header in edit mode. A closed header is passed over, so callers need not test for it.
void TdlgEmpCbteLiqInsertBase::UpdateTotales()
{
    TFBClientDataSet& cbte = *MDC().tbCbte;
    if (!cbte.Active())
        return;
    const Currency total = LinesTotal();
    MDC().SetCbtePieTotal(total);
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
}

// The order matters: the header is opened empty before the inherited step, its definition is
// written before HeaderOpened runs, and the lines are opened before the watch is attached and the
// first total, that of an empty list, is taken.
void TdlgEmpCbteLiqInsertBase::BeforeShow()
{
    TMDC& mdc = MDC();
    mdc.ReopenEmpty(*mdc.tbCbte);
    TdlgCustomCbteInt::BeforeShow();
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    HeaderOpened();
    if (!UsaTalonario() || !HasTalonario())
        edCbteNroText->SetButtonsVisible(false);
    showCbteNro();
    mdc.ReopenEmpty(m_lines);
    m_watch.Attach(m_lines, [this] { LinePosted(); });
    UpdateTotales();
}

void TdlgEmpCbteLiqInsertBase::PostData()
{
    // Closed lines end the save before anything is written to the header.
    if (!linesOpen())
        Abort();
    // A row still being typed is posted first, so that it counts in the emptiness test and in the
    // total.
    if (m_lines.IsEditing())
        m_lines.Post();
    if (m_lines.IsEmpty())
        RaiseCliError(QStringLiteral("No puede emitir una liquidación sin conceptos"));
    const TDateTime periodo = GetPeriodo();
    // A liquidation already saved counts itself in its month.
    if (!CbteAlreadySaved() && CountCbtesPeriodo(periodo) > 0
        && AskConfirm(QStringLiteral("Ya existe al menos una liquidación en el período: %1\r\n¿Desea guardar igualmente?")
                          .arg(FormatDateTime(QStringLiteral("mmmm \"de\" yyyy"), periodo).toUpper()))
               != mrYes)
        Abort();
    TFBClientDataSet& cbte = *DataSet();
    // The header's last values go in before the inherited PostData. The total is taken again here
    // because the line posted above may have changed it.
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->SetAsDateTime(periodo);
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
    UpdateTotales();
    StoreNota();
    TdlgCustomCbteInt::PostData();
}

void TdlgEmpCbteLiqInsertBase::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    Handled = true;
    try {
        // The lines name the liquidation by the key it has until the server gives it one.
        const Variant header = mdc.tbCbte->FieldByName(QStringLiteral("CBTE_ID"))->Value();
        {
            const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
            // Only lines with another key are rewritten: under a header key of -3, a line holding
            // 0 becomes -3 and one already at -3 is not touched. The watch is suspended because a
            // key does not alter the total.
            for (m_lines.First(); !m_lines.Eof(); m_lines.Next())
                if (m_lines.FieldByName(QStringLiteral("CBTE_ID"))->AsInteger() != header.toInt()) {
                    m_lines.Edit();
                    m_lines.FieldByName(QStringLiteral("CBTE_ID"))->SetValue(header);
                    m_lines.Post();
                }
        }
        TCbteData data;
        data[0] = mdc.tbCbteDatos->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte, &m_lines}, data);
        TdlgCustomCbteInt::ApplyData(Handled);
    } catch (...) {
        // After a failed save the header returns to edit mode, so the dialog can go on and be
        // saved again. The exception still reaches the caller.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
}

void TdlgEmpCbteLiqInsertBase::AfterShow()
{
    // Released first, so that cancelling and closing the lines cannot call back into the dialog.
    m_watch.Release();
    // The module is looked up rather than assumed, and m_lines is touched only if it is found,
    // since the dataset belongs to it. CancelUpdates drops changes not yet applied.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        if (m_lines.Active())
            m_lines.CancelUpdates();
        m_lines.Close();
        mdc->tbCbte->Close();
    }
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uEmpCbteLiqInsertBase.cpp"
