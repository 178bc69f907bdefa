/*
 * Lists the loans of one credit line in a grid, lets the clerk tick them and runs the rate update
 * over the ticked ones. SetParams stores the line, date and first instalment, InitForm loads the
 * rows with them, and AfterShow closes the dataset. The rows live in the TMDC data module rather
 * than in the dialog, so every method reaches them through loans(). The ticks are ordinary edits
 * to the SELEC field of those rows, and m_running keeps the actions disabled while an update is in
 * progress.
 */
#include "qntrcli/credit/uCreditosUpdView.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/LoanRateUpdateRun.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolButton>

namespace CreditosUpdViewUnit {

// Field names are read as Latin-1 because they are plain identifiers; captions are read as UTF-8
// so that accented text such as "Emisión" survives.
GridColumn column(const char* field, const char* caption)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(field);
    result.caption = QString::fromUtf8(caption);
    return result;
}

// Looks at the current row only. Just "S" counts as marked, so "N", an empty value or a null are
// all unmarked. Actualizar uses this same test for its count and for the run, which keeps the
// progress total in step with the rows handled.
bool marked(TClientDataSet& Loans) { return Loans.FieldByName(QStringLiteral("SELEC"))->AsString() == u"S"; }

} // namespace CreditosUpdViewUnit

TdlgCreditosUpdView::TdlgCreditosUpdView(QWidget* owner)
    : TBaseDialog(owner)
    , dsCreditosForUpd(CreateComponent<TDataSource>(QStringLiteral("dsCreditosForUpd")))
    , lbLinea(CreateComponent<TLabel>(QStringLiteral("lbLinea")))
    , grdCreditos(CreateComponent<GridTableView>(QStringLiteral("grdCreditos")))
    , pbProgreso(CreateComponent<QProgressBar>(QStringLiteral("pbProgreso")))
    , acSeleccionarTodos(CreateAction(QStringLiteral("acSeleccionarTodos"), QStringLiteral("Seleccionar todos")))
    , acDesseleccionarTodos(
          CreateAction(QStringLiteral("acDesseleccionarTodos"), QStringLiteral("Desseleccionar todos")))
    , acActualizar(CreateAction(QStringLiteral("acActualizar"), QStringLiteral("Actualizar")))
{
    using namespace CreditosUpdViewUnit;
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    // Binds the data module's dataset before it has been loaded for this line; the rows arrive in
    // openLoans.
    dsCreditosForUpd->SetDataSet(&loans());
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    lbLinea->setTextFormat(Qt::PlainText);
    layout->addWidget(lbLinea);
    auto* bar = new QHBoxLayout;
    for (TAction* action : {acSeleccionarTodos, acDesseleccionarTodos, acActualizar}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        bar->addWidget(button);
    }
    bar->addStretch();
    layout->addLayout(bar);
    GridColumn tick = column("SELEC", "Sel.");
    // The tick is the one column made editable here; the others keep the default of GridColumn.
    tick.checkColumn = true;
    tick.editable = true;
    grdCreditos->SetDataSource(dsCreditosForUpd);
    grdCreditos->SetColumns({tick, column("COMPROBANTE", "Comprobante"), column("FEC_EMISION", "Emisión"),
                             column("COD_CLI", "Código"), column("RZ_SOC", "Razón social"),
                             column("IMPORTE", "Importe"), column("SALDO", "Saldo"),
                             column("CAPITAL", "Capital adeudado"), column("CUOTAS", "Cuotas"),
                             column("CUOTAS_UPD", "Cuotas a actualizar"), column("TASA_SERV_DSCR", "Tasa"),
                             column("CURRENT_PORC", "Porcentaje a la fecha"),
                             column("FEC_ULT_AJUSTE", "Último ajuste")});
    layout->addWidget(grdCreditos, 1);
    // An empty format keeps text off the bar until the first progress callback sets one.
    pbProgreso->setFormat(QString());
    pbProgreso->hide();
    layout->addWidget(pbProgreso);
    resize(900, 450);

    connect(grdCreditos, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click on the tick column must not open the voucher, since the clerk is marking
        // there. The field is found by the index's position in Columns().
        if (index.isValid() && hasLoans() && grdCreditos->Columns().at(index.column()).fieldName != u"SELEC")
            ShowCbteFromDataSet(loans());
    });
    acSeleccionarTodos->SetOnExecute([this](TAction&) { Seleccionar(true); });
    acDesseleccionarTodos->SetOnExecute([this](TAction&) { Seleccionar(false); });
    acActualizar->SetOnExecute([this](TAction&) { Actualizar(); });
    for (TAction* action : {acSeleccionarTodos, acDesseleccionarTodos, acActualizar})
        action->SetOnUpdate([this](TAction& self) { self.SetEnabled(hasLoans() && !m_running); });
}

void TdlgCreditosUpdView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Préstamos a actualizar"));
    SetViewOnly(true);
}

void TdlgCreditosUpdView::SetParams(const Variant& Params)
{
    // Short parameter lists fall back to line -1, an empty description, a null date and instalment
    // 1.
    m_lineaID = GetParam(Params, 0, -1).toInt();
    m_linea = GetParam(Params, 1, QString()).toString();
    m_fecha = GetParam(Params, 2, Variant()).toDateTime();
    m_cuotaNroIni = GetParam(Params, 3, 1).toInt();
}

void TdlgCreditosUpdView::InitForm()
{
    TBaseDialog::InitForm();
    openLoans();
    lbLinea->setText(QStringLiteral(" LINEA: %1").arg(m_linea));
}

void TdlgCreditosUpdView::AfterShow()
{
    TCustomDM::Find<TMDC>()->CloseCreditosForUpd();
    TBaseDialog::AfterShow();
}

void TdlgCreditosUpdView::Seleccionar(bool Marked)
{
    if (!hasLoans())
        return;
    TFBClientDataSet& rows = loans();
    // The loop below moves the dataset's cursor, so the clerk's place is remembered first.
    const TBookmark current = rows.GetBookmark();
    // The guard lasts until the method returns, which is after the cursor has been put back.
    const CreditFields::ControlsOff off(rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        rows.Edit();
        rows.FieldByName(QStringLiteral("SELEC"))->SetAsString(Marked ? u"S"_qs : u"N"_qs);
        rows.Post();
    }
    if (rows.BookmarkValid(current))
        rows.GotoBookmark(current);
    else
        rows.First();
}

void TdlgCreditosUpdView::Actualizar()
{
    using namespace CreditosUpdViewUnit;
    if (!hasLoans())
        return;
    TFBClientDataSet& rows = loans();
    // A tick still being edited is not in the posted row yet; posting it first makes it count in
    // this run.
    if (rows.State() == dsEdit || rows.State() == dsInsert)
        rows.Post();
    if (!ConfirmLoanRateUpdate(m_fecha, QStringLiteral("Se actualizarán los comprobantes seleccionados de la línea con "
                                                       "fecha [%1].\r\r\n¿Confirma?")
                                            .arg(DateToStr(m_fecha))))
        return;
    m_running = true;
    acActualizar->SetEnabled(false);
    // Runs on every way out, including the return when nothing is marked and an exception in the
    // update, so the actions cannot stay disabled by m_running.
    const auto atEnd = qScopeGuard([this] {
        pbProgreso->hide();
        pbProgreso->setFormat(QString());
        m_running = false;
    });
    int total = 0;
    {
        // Counts the marked rows in a pass of its own because the bar needs its maximum before
        // work starts. The inner block ends the guard and restores the cursor before any message
        // is shown.
        const TBookmark current = rows.GetBookmark();
        const CreditFields::ControlsOff off(rows);
        for (rows.First(); !rows.Eof(); rows.Next())
            total += marked(rows) ? 1 : 0;
        if (rows.BookmarkValid(current))
            rows.GotoBookmark(current);
    }
    if (total == 0) {
        MsgInfo(QStringLiteral("No hay créditos seleccionados para actualizar."));
        return;
    }
    // The total is at least 1 here. A range of 0 to 0 would turn the bar into a busy indicator.
    pbProgreso->setRange(0, total);
    pbProgreso->setValue(0);
    pbProgreso->show();
    const LoanRateUpdateOutcome outcome =
        UpdateLoanRates(rows, m_cuotaNroIni, m_fecha, marked, [this, total](int Done) {
            // With 12 loans marked, the third call sets the value to 3 and the text to
            // "Procesando... 3 de 12".
            pbProgreso->setValue(Done);
            pbProgreso->setFormat(QStringLiteral("Procesando... %1 de %2").arg(Done).arg(total));
            // Lets the bar repaint during the loop. User input is left out so that a click or key
            // cannot start another action halfway through the run.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    ReportLoanRateUpdate(QStringLiteral("Se procesaron %1 comprobantes seleccionados.\r\nSe actualizaron %2 "
                                        "comprobante/s.\r\nConsulte el log para más información.")
                             .arg(outcome.Processed)
                             .arg(outcome.Updated),
                         outcome);
    // With no loan updated the list and its ticks stay as they are, so the clerk can try again.
    if (outcome.Updated > 0) {
        const auto busy = NewCursorSnapshot();
        // Drops the ticks, which are pending changes in the dataset, before the rows are read
        // anew.
        rows.CancelUpdates();
        openLoans();
    }
}

// The module is dereferenced directly, so TMDC must exist before any method that touches the rows
// is called.
TFBClientDataSet& TdlgCreditosUpdView::loans() const { return *TCustomDM::Find<TMDC>()->tbCreditosForUpd; }

// Active is tested first, so a closed dataset counts as having no loans.
bool TdlgCreditosUpdView::hasLoans() const { return loans().Active() && !loans().IsEmpty(); }

void TdlgCreditosUpdView::openLoans()
{
    // Called on first load and after an update; SELEC is made writable again after each opening.
    TCustomDM::Find<TMDC>()->OpenCreditosForUpd(m_lineaID, m_cuotaNroIni, m_fecha);
    // The mark is the clerk's alone; the server never reads it.
    loans().FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
}

#include "moc_uCreditosUpdView.cpp"
