/*
 * Runs the scheduling or cancelling of one liquidation's automatic debits from a small dialog. The
 * opening parameters choose the mode and may fix the date; the single action then branches to the
 * matching handler. Both handlers lock the window with SetProcesando, let TCliPagoService write to
 * the memo and the progress bar, and read back a variant with the row count, the success count and
 * the log. The outcome is told and stored through MDC even when the run threw, and the exception
 * is passed on afterwards.
 */
#include "qntrcli/services/uCliCbtesLiqDebAut.h"

#include "common/Conversions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/uCliPagoService.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <exception>

namespace CliCbtesLiqDebAutUnit {

// The provider that debits three bank business days after it is told.
constexpr int ApiWithNotice = 2;
constexpr int NoticeDays = 3;

struct RunCounts
{
    int rows = 0;
    int successes = 0;
    QString log;
};

// The service hands back [rows, successes, log]. A variant that is not an array or has fewer than
// three elements, such as one left unset because the run threw early, gives zero rows, which the
// callers treat as nothing to store.
RunCounts countsOf(const Variant& Result)
{
    if (!Result.isArray() || Result.count() < 3)
        return {};
    return {Result[0].toInt(), Result[1].toInt(), Result[2].toString()};
}

} // namespace CliCbtesLiqDebAutUnit

// Members are initialised in the order the header declares them, so pnlFecha has to stay declared
// ahead of the date box and the button that take it as parent.
TdlgCliCbtesLiqDebAut::TdlgCliCbtesLiqDebAut(QWidget* owner)
    : TBaseDialog(owner)
    , pnlFecha(new QWidget(ClientArea()))
    , edFecDeb(CreateComponent<TDateEdit>(QStringLiteral("edFecDeb"), pnlFecha))
    , btnGenerar(CreateComponent<TButton>(QStringLiteral("btnGenerar"), pnlFecha))
    , meLog(CreateComponent<TMemo>(QStringLiteral("meLog"), ClientArea()))
    , pbGenDebAut(new QProgressBar(ClientArea()))
    , acProcessDeb(CreateAction(QStringLiteral("acProcessDeb"), QStringLiteral("Procesar")))
{
    using namespace BoundControls;
    pnlFecha->setObjectName(QStringLiteral("pnlFecha"));
    pbGenDebAut->setObjectName(QStringLiteral("pbGenDebAut"));
    edFecDeb->setToolTip(QStringLiteral("Fecha de impacto del debito"));
    auto* date = new QHBoxLayout(pnlFecha);
    date->addWidget(BuddyLabel(pnlFecha, QStringLiteral("Fecha débito : "), edFecDeb));
    date->addWidget(edFecDeb);
    date->addStretch(1);
    date->addWidget(btnGenerar);
    btnGenerar->SetAction(acProcessDeb);
    acProcessDeb->SetOnExecute([this](TAction&) { acProcessDebExecute(); });
    meLog->SetReadOnly(true);
    meLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(pnlFecha);
    layout->addWidget(meLog, 1);
    layout->addWidget(pbGenDebAut);
    resize(640, 420);
}

void TdlgCliCbtesLiqDebAut::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
    // BeforeShow compares this with ApiWithNotice to propose the date, so it has to be set by
    // then.
    FApiID = ParamSys().ApiPagoDigitalID;
}

void TdlgCliCbtesLiqDebAut::FormClose(TCloseAction& Action)
{
    // The window's close command is out of reach while a run lasts.
    if (m_procesando)
        Action = TCloseAction::caNone;
    else
        TBaseDialog::FormClose(Action);
}

// Missing parameters fall back to liquidation -1, scheduling mode and no date. A text in third
// place is not parsed as a date but counts as none.
void TdlgCliCbtesLiqDebAut::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    FLiqID = GetParam(Params, 0, -1).toInt();
    FCancelar = GetParam(Params, 1, false).toBool();
    const Variant scheduled = GetParam(Params, 2, Variant());
    FFecDebito = scheduled.isEmptyOrNull() || scheduled.isString() ? TDateTime() : scheduled.toDateTime();
}

void TdlgCliCbtesLiqDebAut::BeforeShow()
{
    using namespace CliCbtesLiqDebAutUnit;
    TBaseDialog::BeforeShow();
    SetCaption(FCancelar ? QStringLiteral("Cancelar débitos automáticos")
                         : QStringLiteral("Agendar débitos automáticos"));
    // A date fixed by the caller is shown locked and skips the proposal below. The test is for a
    // value above 0 because the caller passes a zero date when nothing is scheduled yet.
    if (FFecDebito.value() > 0) {
        edFecDeb->setText(DateToStr(FFecDebito));
        edFecDeb->setEnabled(false);
        return;
    }
    TDateTime date = MD().GetServerDate().datePart();
    if (FApiID == ApiWithNotice)
        date = GetCbteService().AddDiasHabiles(date, NoticeDays);
    edFecDeb->setText(DateToStr(date));
    edFecDeb->setEnabled(true);
}

TDateTime TdlgCliCbtesLiqDebAut::FecDebito() const { return TypedDate(edFecDeb->text()); }

// Locks or frees the controls and sets the flag that makes FormClose refuse to close. Both
// handlers undo it through a scope guard, so an exception cannot leave the window locked.
void TdlgCliCbtesLiqDebAut::SetProcesando(bool On)
{
    m_procesando = On;
    for (QWidget* control : {pnlFecha, pnlBottom(), static_cast<QWidget*>(btnGenerar), static_cast<QWidget*>(btnCancel())})
        control->setEnabled(!On);
    acProcessDeb->SetEnabled(!On);
    acCancel()->SetEnabled(!On);
}

void TdlgCliCbtesLiqDebAut::acProcessDebExecute()
{
    if (FCancelar)
        acDebCancelExecute();
    else
        acDebGenExecute();
}

void TdlgCliCbtesLiqDebAut::acDebGenExecute()
{
    using namespace CliCbtesLiqDebAutUnit;
    const TDateTime date = FecDebito();
    // An empty box gives a date of 0, which is refused before the business-day question is asked.
    if (date.value() <= 0 || !GetCbteService().IsDiaHabilBancario(date)) {
        MsgWarning(QStringLiteral("Debe seleccionar un día hábil"));
        return;
    }
    SetProcesando(true);
    const auto done = qScopeGuard([this] { SetProcesando(false); });
    Variant result;
    std::exception_ptr failure;
    try {
        TCliPagoService(FApiID, FLiqID).AgendarDebitos(meLog, pbGenDebAut, result, date);
    } catch (...) {
        // Held back rather than passed on at once: rows handled before the failure may already be
        // counted in result, and their outcome has to be stored first.
        failure = std::current_exception();
    }
    const RunCounts run = countsOf(result);
    if (run.rows == 0) {
        // A liquidation without debit rows has nothing to keep an outcome for.
        if (!failure)
            MsgInfo(QStringLiteral("La liquidación no tiene débitos automáticos para agendar"));
    } else {
        // Once a row is scheduled, a retry has to keep the same date. The box stays disabled when
        // SetProcesando(false) enables the panel again, because Qt does not re-enable a child that
        // was disabled explicitly.
        if (run.successes > 0)
            edFecDeb->setEnabled(false);
        QString message;
        if (run.successes == run.rows) {
            message = QStringLiteral("Se agendaron todos los débitos automáticos");
            MsgInfo(message);
        } else if (run.successes == 0) {
            message = QStringLiteral("No se pudo agendar los débitos automáticos");
            MsgError(message);
        } else {
            message = QStringLiteral("Se agendaron parcialmente los débitos automáticos");
            MsgWarning(message);
        }
        MDC().SaveDebitoAutResult(FLiqID, date, run.successes, message, run.log);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TdlgCliCbtesLiqDebAut::acDebCancelExecute()
{
    using namespace CliCbtesLiqDebAutUnit;
    // Unlike scheduling, cancelling does not ask for a bank business day; the date is passed on as
    // it stands.
    const TDateTime date = FecDebito();
    SetProcesando(true);
    const auto done = qScopeGuard([this] { SetProcesando(false); });
    Variant result;
    std::exception_ptr failure;
    try {
        TCliPagoService(FApiID, FLiqID).CancelarDebitos(meLog, pbGenDebAut, result, date);
    } catch (...) {
        failure = std::current_exception();
    }
    const RunCounts run = countsOf(result);
    if (run.rows == 0) {
        if (!failure)
            MsgInfo(QStringLiteral("La liquidación no tiene débitos automáticos para cancelar"));
    } else {
        // Cancelling has no partial outcome. With 5 rows, 5 successes are stored as -1, while 4
        // give the error message and are stored as 0; the log still goes along in both cases.
        const bool all = run.successes == run.rows;
        const QString message = all ? QStringLiteral("Se cancelaron todos los débitos automáticos")
                                    : QStringLiteral("No se pudo cancelar los débitos automáticos");
        if (all)
            MsgInfo(message);
        else
            MsgError(message);
        MDC().SaveDebitoAutResult(FLiqID, date, all ? -1 : 0, message, run.log);
    }
    if (failure)
        std::rethrow_exception(failure);
}

#include "moc_uCliCbtesLiqDebAut.cpp"
