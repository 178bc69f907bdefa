/*
 * Lets the clerk correct a loan's computed instalments by hand and keeps the concepts, the header
 * and the footer in step with them. The calculation itself stays with the base class. While the
 * dialog is shown, a hook on the plan table reports posted rows, and one typed in edit mode sends
 * the plan's sums back through the concepts to the footer. The flag m_recalculating tells rows
 * written by code from rows typed by the clerk, so new code that posts plan rows has to raise it.
 * Saving checks the plan and generates the vouchers from it as it stands.
 */
#include "qntrcli/credit/uCliCbteAyudaEconProvCustom.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/uAyudaEconCalc.h"
#include "qntrcli/credit/uCbteAux.h"
#include "qntrcli/credit/uCbteConceptos.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/Memos.h"
#include "vcl/grid/GridTableView.h"

#include <QEvent>
#include <QScopeGuard>

namespace CliCbteAyudaEconProvCustomUnit {

// The ART_CLASIF_ID value that marks a concept line as the expense.
constexpr int ExpenseClass = 3;

// Any row whose amount is empty or below Minimum.
bool hayImporteMenorA(TClientDataSet& Plan, const char16_t* Field, Currency Minimum)
{
    // The scan runs on a cursor of its own, so the row the clerk has selected in the grid does not
    // move.
    TClientDataSet rows;
    rows.CloneCursor(&Plan, true);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TField* value = rows.FieldByName(QString::fromUtf16(Field));
        if (value->IsNull() || value->AsCurrency() < Minimum)
            return true;
    }
    return false;
}

// The sum comes back unrounded; callers round it before they store or compare it.
Currency planSum(TClientDataSet& Plan, const char16_t* Field)
{
    Currency sum;
    TClientDataSet rows;
    rows.CloneCursor(&Plan, true);
    for (rows.First(); !rows.Eof(); rows.Next())
        sum += CreditFields::amount(rows, Field);
    return sum;
}

} // namespace CliCbteAyudaEconProvCustomUnit

TdlgCliCbteAyudaEconProvCustom::TdlgCliCbteAyudaEconProvCustom(QWidget* owner)
    : TdlgCliCbteAyudaEconProv(owner)
{
    acEditMode = BoundControls::ShortcutAction(*this, QStringLiteral("acEditMode"), QStringLiteral("Editar cuotas"),
                                               QKeySequence(Qt::Key_F2));
    acEditMode->SetOnExecute([this](TAction&) { ToggleEditMode(); });
    acGridView->SetVisible(false);
    chkRefinanciacion->setText(QStringLiteral(" Prést. de Refinanciación :"));
    tvCuotas->installEventFilter(this);
}

bool TdlgCliCbteAyudaEconProvCustom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvCuotas && event->type() == QEvent::FocusIn)
        focusCapital();
    return TdlgCliCbteAyudaEconProv::eventFilter(watched, event);
}

// Keeps the current row and changes only the column; with no current cell it starts at the first
// row. An empty plan or a missing IMP_CAP column leaves the selection alone.
void TdlgCliCbteAyudaEconProvCustom::focusCapital()
{
    const int column = tvCuotas->ColumnByFieldName(QStringLiteral("IMP_CAP"));
    if (column < 0 || tvCuotas->model()->rowCount() == 0)
        return;
    const QModelIndex current = tvCuotas->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (current.column() != column || !current.isValid())
        tvCuotas->setCurrentIndex(tvCuotas->model()->index(row, column));
}

int TdlgCliCbteAyudaEconProvCustom::NewCbte(int PrcID)
{
    return Execute<TdlgCliCbteAyudaEconProvCustom>({int(dmInsert), 1, PrcID});
}

// Answers from the concept lines as they are now, and false while they are closed, so it can be
// asked before a line is chosen.
bool TdlgCliCbteAyudaEconProvCustom::TieneConceptoGasto() const
{
    using namespace CliCbteAyudaEconProvCustomUnit;
    TFBClientDataSet& concepts = *MDC().tbCbteDet;
    if (!concepts.Active())
        return false;
    TClientDataSet rows;
    rows.CloneCursor(&concepts, true);
    return rows.Locate(QStringLiteral("ART_CLASIF_ID"), ExpenseClass);
}

void TdlgCliCbteAyudaEconProvCustom::BeforeShow()
{
    m_editMode = false;
    TdlgCliCbteAyudaEconProv::BeforeShow();
    applyEditMode();
    // Hooked after the inherited opening and with m_editMode already false, so rows posted while
    // the dialog loads do not count as edits.
    MDC().tbAyudasDet->AfterPost = [this](TClientDataSet& Row) {
        if (m_editMode && !m_recalculating)
            cuotaEditada(Row);
    };
    SetCaption(Caption() + QStringLiteral(" Personalizados"));
}

void TdlgCliCbteAyudaEconProvCustom::AfterShow()
{
    // The lambda holds this dialog while the table belongs to the data module, so it has to be
    // dropped before the dialog goes away.
    MDC().tbAyudasDet->AfterPost = nullptr;
    TdlgCliCbteAyudaEconProv::AfterShow();
}

// A new set of concepts may bring or drop the expense, so the columns are decided again.
void TdlgCliCbteAyudaEconProvCustom::AfterConceptos()
{
    applyEditMode();
}

void TdlgCliCbteAyudaEconProvCustom::ToggleEditMode()
{
    if (!hayPlan())
        return;
    m_editMode = !m_editMode;
    applyEditMode();
    tvCuotas->setFocus();
    // A grid that already had the focus gets no FocusIn event, so the event filter would not move
    // the cell in that case.
    focusCapital();
}

void TdlgCliCbteAyudaEconProvCustom::applyEditMode()
{
    QList<GridColumn> columns = tvCuotas->Columns();
    const bool expense = TieneConceptoGasto();
    for (GridColumn& column : columns) {
        if (column.fieldName == u"IMP_CAP" || column.fieldName == u"IMP_INT")
            column.editable = m_editMode;
        else if (column.fieldName == u"IMP_GASTO") {
            // The expense can be typed only where a concept line exists to receive it; otherwise
            // cuotaEditada would have nowhere to put the sum.
            column.editable = m_editMode && expense;
            column.visible = expense;
        } else if (column.fieldName == u"IMP_CUOTA" || column.fieldName == u"IMP_IMPTOS")
            column.visible = false;
    }
    tvCuotas->SetColumns(columns);
}

void TdlgCliCbteAyudaEconProvCustom::CalcularAyuda()
{
    // A recalculated plan is not an edit.
    m_recalculating = true;
    // The guard lowers the flag even if the calculation throws; left raised, it would make later
    // edits go unnoticed.
    const auto done = qScopeGuard([this] { m_recalculating = false; });
    TdlgCliCbteAyudaEconProv::CalcularAyuda();
}

void TdlgCliCbteAyudaEconProvCustom::cuotaEditada(TClientDataSet& Row)
{
    using namespace CliCbteAyudaEconProvCustomUnit;
    // The Post of the row further down fires AfterPost again; with the flag raised that second
    // call ends at once instead of recursing.
    m_recalculating = true;
    const auto done = qScopeGuard([this] { m_recalculating = false; });
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    TCbteConceptos& concepts = m_calc->Conceptos;
    // The plan's expenses go to the line's one expense concept alone: every
    // other concept keeps its amount, so no charge is counted twice.
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    if (lines.Locate(QStringLiteral("ART_CLASIF_ID"), ExpenseClass)) {
        const Currency expenses = RoundDecimals(GetCantDec(), planSum(plan, u"IMP_GASTO"));
        lines.Edit();
        CreditFields::setAmount(lines, u"PR_NETO", expenses);
        CreditFields::setAmount(lines, u"IMPORTE", expenses);
        lines.Post();
    }
    // At the voucher's decimals, as the computed plan's interest is: a voucher
    // amount of four decimals would be refused on saving.
    const int decimals = GetCantDec();
    concepts.Recalc(RoundDecimals(decimals, planSum(plan, u"IMP_CAP")),
                    RoundDecimals(decimals, planSum(plan, u"IMP_INT")), Currency::fromInt(-1));
    keepEditing();
    if (editing())
        DataSet()->FieldByName(QStringLiteral("IMP_DOCUMENTADO"))->SetAsCurrency(concepts.CapitalDocumentado);
    // The inherited totals are refreshed before armarPie runs, so the footer is not built beside
    // figures of the plan before the edit.
    m_cptosFinanciados = concepts.CptosFinanciados;
    m_cptosCuota = concepts.CptosCuota;
    // The row was just posted, so it must be reopened to take its total: capital 100, interest 20
    // and expense 5 give a TOT_CUOTA of 125.
    Row.Edit();
    CreditFields::setAmount(Row, u"TOT_CUOTA",
                            CreditFields::amount(Row, u"IMP_CAP") + CreditFields::amount(Row, u"IMP_INT")
                                + CreditFields::amount(Row, u"IMP_GASTO"));
    CreditFields::setAmount(Row, u"IMP_CAP_REAL", CreditFields::amount(Row, u"IMP_CAP"));
    Row.Post();
    armarPie();
}

// Posting the pending cell comes first: it fires AfterPost, so the last typed amount also reaches
// the concepts before the sums are compared. Zero amounts pass, empty or negative ones are
// refused.
void TdlgCliCbteAyudaEconProvCustom::CheckPlan()
{
    using namespace CliCbteAyudaEconProvCustomUnit;
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    // A cell the clerk typed and did not leave counts.
    if (plan.Active())
        plan.CheckBrowseMode();
    const std::pair<const char16_t*, const char*> amounts[] = {
        {u"IMP_CAP", "Capital"}, {u"IMP_INT", "Interes"}, {u"IMP_GASTO", "Gastos"}};
    for (const auto& [field, name] : amounts)
        if (hayImporteMenorA(plan, field, Currency()))
            RaiseCliError(QStringLiteral("No debe haber importes menores a %1 en %2.").arg(0).arg(QLatin1String(name)));
    // The edited capital must add up exactly: a loan of 1000.00 split into three instalments of
    // 333.33 sums 999.99 and is refused until one of them is 333.34.
    if (RoundDecimals(2, planSum(plan, u"IMP_CAP")) != capital())
        RaiseCliError(QStringLiteral("El importe solicitado debe ser igual al total del capital."));
}

void TdlgCliCbteAyudaEconProvCustom::RunCbteAux(TCbteAux& Aux) { Aux.ExecuteCustom(); }

void TdlgCliCbteAyudaEconProvCustom::PostData()
{
    checkCabecera(QStringLiteral("Faltan ingresar datos requeridos"));
    CheckPlan();
    // The plan, the concepts and the footer are saved as they stand.
    completarCabecera();
    checkCuentaYRecibo();
    // Raised only after CheckPlan, which needs the edit hook alive for the pending cell; from here
    // on, rows posted while the vouchers are generated are not edits.
    m_recalculating = true;
    const auto done = qScopeGuard([this] { m_recalculating = false; });
    generarCbtes();
    const QString nota = memNota()->toPlainText();
    if (nota.isEmpty())
        DataSet()->FieldByName(QStringLiteral("NOTA"))->Clear();
    else
        DataSet()->FieldByName(QStringLiteral("NOTA"))->SetAsString(nota);
    // Goes straight to TdlgCustomCbteCli and passes over the direct base class, whose own steps
    // are replaced by the ones above.
    TdlgCustomCbteCli::PostData();
}

#include "moc_uCliCbteAyudaEconProvCustom.cpp"
