/*
 * Keeps the concept lines of an account voucher in the shared tbCbteDet dataset and turns their
 * sum into a single value row on OK. The insert, edit and delete actions change the lines and then
 * have the voucher module bring the footer total up to date. PostData sums the lines again, writes
 * the amount into the voucher and lets buildValor fill tbFPValores before the base class goes on.
 * BeforeShow notes the starting account and date, which IsDataModified later compares with what is
 * on screen.
 */
#include "qntrcli/credit/uCliCbteCtaLiq.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QScopeGuard>
#include <QToolBar>

namespace CliCbteCtaLiqUnit {

// The account concepts.
constexpr int ConceptGroup = 6;
constexpr int WholeQuantities = 0;

} // namespace CliCbteCtaLiqUnit

TdlgCliCbteCtaLiq::TdlgCliCbteCtaLiq(QWidget* owner)
    : TdlgCliCbteCta(owner)
{
    using namespace CliCbteCtaLiqUnit;
    using namespace BoundControls;
    pcCbteDet = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    pcCbteDet->tabBar()->hide();
    tsConceptos = new TTabSheet(pcCbteDet, QStringLiteral("Conceptos"));
    tsConceptos->setObjectName(QStringLiteral("tsConceptos"));
    auto* lines = new QVBoxLayout(tsConceptos);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), tsConceptos);
    tvCbteDet->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteDet"), MDC().tbCbteDet));
    // Only the unit price needs its own caption; the loop below swaps this column in when it meets
    // the same field name, so the order stays in one list.
    GridColumn price;
    price.fieldName = QStringLiteral("PR_NETO");
    price.caption = QStringLiteral("Imp. Unit.");
    QList<GridColumn> columns;
    for (const char* name : {"COD_ART", "DESCRIPCION", "CANT", "PR_NETO", "IMPORTE"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        columns.append(column.fieldName == price.fieldName ? price : column);
    }
    tvCbteDet->SetColumns(columns);
    tvCbteDet->SetColumnAutoWidth(true);
    lines->addWidget(tvCbteDet, 1);
    barCptos = new QToolBar(tsConceptos);
    barCptos->setObjectName(QStringLiteral("barCptos"));
    lines->addWidget(barCptos);
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, pcCbteDet, 3);

    acInsCptos = ShortcutAction(*this, QStringLiteral("acInsCptos"), QStringLiteral("Nuevo Concepto"),
                                QKeySequence(Qt::Key_Insert));
    acEditCptos = ShortcutAction(*this, QStringLiteral("acEditCptos"), QStringLiteral("Editar concepto"),
                                 QKeySequence(Qt::Key_F2));
    acDelCptos = ShortcutAction(*this, QStringLiteral("acDelCptos"), QStringLiteral("Borrar Concepto"),
                                QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acInsCptos->SetOnExecute([this](TAction&) { acInsCptosExecute(); });
    acEditCptos->SetOnExecute([this](TAction&) { acEditCptosExecute(); });
    acDelCptos->SetOnExecute([this](TAction&) { acDelCptosExecute(); });
    // A line needs an account first, so Insert stays off until one is picked; editing and deleting
    // need a line to work on.
    acInsCptos->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCta->CtaID() > 0); });
    for (TAction* lineAction : {acEditCptos, acDelCptos})
        lineAction->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(HasCptos()); });
    for (TAction* lineAction : {acInsCptos, acEditCptos, acDelCptos})
        barCptos->addAction(lineAction);
}

int TdlgCliCbteCtaLiq::NewCbte(int PRC_ID, int CTA_ID)
{
    return Execute<TdlgCliCbteCtaLiq>({int(dmInsert), 1, PRC_ID, CTA_ID});
}

void TdlgCliCbteCtaLiq::FormCreate()
{
    TdlgCliCbteCta::FormCreate();
    // The voucher engine warns about lines whose article ended before the issue date.
    DetDataSet = MDC().tbCbteDet;
    if (TField* price = MDC().tbCbteDet->FindField(QStringLiteral("PR_NETO")))
        price->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
    WireGridMouse(*tvCbteDet);
    // Enter from the date goes on to the concept lines, not to the footer built before them.
    QWidget::setTabOrder(edFecEmision, tvCbteDet);
    SetFullWorkArea(true);
}

void TdlgCliCbteCtaLiq::BeforeShow()
{
    TdlgCliCbteCta::BeforeShow();
    ShowCtaPedido();
    // Taken after ShowCtaPedido, so the account standing by then counts as the starting state and
    // not as a change by the clerk.
    m_shownCtaID = frmCta->CtaID();
    m_shownFecha = edFecEmision->text();
}

bool TdlgCliCbteCtaLiq::IsDataModified()
{
    // A new note comes with its header's defaults and the account its opener
    // chose: only what the clerk typed or picked is a change to drop.
    if (Mode() != dmInsert)
        return TdlgCliCbteCta::IsDataModified();
    // A typed voucher number counts as a change only without a talonario; with one, the number box
    // is left out of the comparison.
    return HasCptos() || !memNota()->toPlainText().isEmpty() || frmCta->CtaID() != m_shownCtaID
           || edFecEmision->text() != m_shownFecha || (!HasTalonario() && !edCbteNroText->text().trimmed().isEmpty());
}

bool TdlgCliCbteCtaLiq::HasCptos() const
{
    // A closed dataset counts as having no lines; Active is tested first so that IsEmpty is asked
    // only of an open one.
    const TFBClientDataSet* lines = MDC().tbCbteDet;
    return lines->Active() && !lines->IsEmpty();
}

void TdlgCliCbteCtaLiq::cptosChanged()
{
    // The voucher module writes the amount only into a record being edited.
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    MDC().UpdateCbtePieTotal();
}

void TdlgCliCbteCtaLiq::acInsCptosExecute()
{
    using namespace CliCbteCtaLiqUnit;
    if (frmCta->CtaID() <= 0)
        return;
    const TDateTime fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    // The total is recomputed only when the line dialog returns true; otherwise the voucher is not
    // put into edit state for nothing.
    if (TdlgCbteDetCptos::InsertLine(*MDC().tbCbteDet, ConceptGroup, ArtDscrEdit(), WholeQuantities, fecha))
        cptosChanged();
}

void TdlgCliCbteCtaLiq::acEditCptosExecute()
{
    using namespace CliCbteCtaLiqUnit;
    if (!HasCptos())
        return;
    if (TdlgCbteDetCptos::EditLine(*MDC().tbCbteDet, ConceptGroup, ArtDscrEdit(), WholeQuantities))
        cptosChanged();
}

void TdlgCliCbteCtaLiq::acDelCptosExecute()
{
    if (!HasCptos())
        return;
    MDC().tbCbteDet->Delete();
    // Also needed when the last line goes, or the footer would keep the deleted line's amount.
    cptosChanged();
}

// Leaves one row in tbFPValores for Total. Clearing comes first, so a second OK after a failed one
// replaces the earlier row instead of adding the amount twice. When the balance check raises, the
// values stay empty and no row is built.
void TdlgCliCbteCtaLiq::buildValor(Currency Total)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& values = *mdc.tbFPValores;
    if (!values.Active())
        mdc.CreateEmpty(values);
    ClearFPValores();
    if (ExceedsSaldoDisponible(Total))
        RaiseCliError(QStringLiteral("El saldo disponible es insuficiente para realizar la operación."));
    // The value takes its type, states and direction from the process's first value type.
    mdc.OpenValTiposByPrc(PrcID);
    // The guard closes the value types on each way out, including an exception from Append or
    // Post.
    const auto close = qScopeGuard([&mdc] { mdc.CloseValTipos(); });
    values.Append();
    values.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(frmCta->CtaID());
    values.FieldByName(QStringLiteral("FECHA"))
        ->SetAsDateTime(DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
    values.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Total);
    values.Post();
}

void TdlgCliCbteCtaLiq::PostData()
{
    if (!HasCptos())
        RaiseCliError(QStringLiteral("Debe cargar al menos un concepto."));
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // Summed from the lines at this moment instead of read from the footer: lines of 100.00 and
    // 50.00 give an IMPORTE of 150.00 and one value of 150.00.
    const Currency total = MDC().tbCbteDet->SumField(QStringLiteral("IMPORTE"));
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    buildValor(total);
    // Comes last, because the voucher's amount and its value must both be in place when the base
    // class posts.
    TdlgCliCbteCta::PostData();
}

#include "moc_uCliCbteCtaLiq.cpp"
