/*
 * Schedules or cancels the automatic debits of one liquidation by asking the server once per
 * member row. The two dialog entry points fetch the rows, run them through a common loop and hand
 * back row count, successes and log; the liquidation's own cancellation uses the same loop without
 * screen output and stores the log on the server instead. A refusal is written to the log and the
 * loop goes on, while an exception stops it with the counts and log gathered so far still in the
 * run record. The section builder stands apart and needs no liquidation.
 */
#include "qntrcli/services/uCliPagoService.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/files/uFileSection.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>

#include <exception>

namespace CliPagoServiceUnit {

// The provider's terms of a scheduled debit: one instalment, monthly.
constexpr int Cuotas = 1;
const QString Modalidad = QStringLiteral("mensual");
// The dialog's cancellations send this e-mail; a final save's or an annulment's none.
const QString CancelEmail = QStringLiteral("nn");
const QString LineBreak = QStringLiteral("\r\n");

// A column the packet lacks reads as empty text instead of failing, so a caller's own packet may
// carry fewer columns than the server's.
QString text(const TClientDataSet& Rows, const char* Name)
{
    const TField* field = Rows.FindField(QLatin1String(Name));
    return field ? field->AsString() : QString();
}

// A missing or null IMPORTE gives a default Currency(), so the row is still sent and counted.
TDebitoAut debitOf(const TClientDataSet& Rows)
{
    const TField* amount = Rows.FindField(QStringLiteral("IMPORTE"));
    return {text(Rows, "RZ_SOC"), text(Rows, "CUIT"), text(Rows, "COD_EXT"),
            amount && !amount->IsNull() ? amount->AsCurrency() : Currency()};
}

// A reply is an array of success flag and text. Another shape, or an empty array, counts as a
// refusal and not as an error.
bool accepted(const Variant& Reply) { return Reply.isArray() && Reply.count() > 0 && Reply[0].toBool(); }

QString replyText(const Variant& Reply) { return Reply.isArray() && Reply.count() > 1 ? Reply[1].toString() : QString(); }

} // namespace CliPagoServiceUnit

TCliPagoService::TCliPagoService(int ApiID, int LiqID) : FApiID(ApiID), FLiqID(LiqID) {}

// The bracket opened here is closed by the callers, which may add fields first. Fecha comes in as
// text because they write it differently, yyyy-mm-dd when scheduling and yyyymmdd when cancelling,
// while the concept's date is yyyymmdd in both. Liquidation 15, CUIT 20000000000 and 5 March 2024
// give the concept "15-2000000000020240305".
QString TCliPagoService::logHead(const TDebitoAut& Debito, const QString& Email, const QString& Fecha,
                                 TDateTime Concepto) const
{
    return QStringLiteral("[ApiID: ") + QString::number(FApiID) + QStringLiteral(", RzSoc: ") + Debito.RzSoc
           + QStringLiteral(", Cuit: ") + Debito.Cuit + QStringLiteral(", Email: ") + Email + QStringLiteral(", Cbu: ")
           + Debito.CodExt + QStringLiteral(", Importe: ") + CurrToStr(Debito.Importe) + QStringLiteral(", Fecha: ")
           + Fecha + QStringLiteral(", Concepto: ") + QString::number(FLiqID) + u'-' + Debito.Cuit
           + FormatDateTime(QStringLiteral("yyyymmdd"), Concepto);
}

QString TCliPagoService::FormatLogAgendar(const TDebitoAut& Debito, const QString& Email, TDateTime Fecha, int Cuotas,
                                          const QString& Modalidad, const QString& Referencia) const
{
    return logHead(Debito, Email, FormatDateTime(QStringLiteral("yyyy-mm-dd"), Fecha), Fecha)
           + QStringLiteral(", Cuotas: ") + QString::number(Cuotas) + QStringLiteral(", Modalidad_cuotas: ") + Modalidad
           + QStringLiteral(", Referencia: ") + Referencia + u']';
}

QString TCliPagoService::FormatLogCancelar(const TDebitoAut& Debito, const QString& Email, TDateTime Fecha) const
{
    return logHead(Debito, Email, FormatDateTime(QStringLiteral("yyyymmdd"), Fecha), Fecha) + u']';
}

void TCliPagoService::runDebitos(TDebitoOp Op, const QString& Email, const Variant& Packet, QPlainTextEdit* Memo,
                                 QProgressBar* Bar, TDateTime Fecha, TDebitoRun& Run)
{
    using namespace CliPagoServiceUnit;
    TClientDataSet rows;
    rows.SetData(Packet);
    // An empty packet leaves Run at zero and the memo and bar as they were.
    if (rows.IsEmpty())
        return;
    // The total is set before the first call, so a run of 5 rows whose third call raises after two
    // acceptances still reports 5 rows and 2 successes.
    Run.Rows = rows.RecordCount();
    if (Memo)
        Memo->clear();
    if (Bar) {
        Bar->setRange(0, Run.Rows);
        Bar->setValue(0);
    }
    Run.Log.clear();
    TMDC& mdc = MDC();
    const bool scheduling = Op == TDebitoOp::Agendar;
    const QString action = scheduling ? QStringLiteral(" = agendar débito automático")
                                      : QStringLiteral(" = cancelar débito automático");
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TDebitoAut debit = debitOf(rows);
        QString line = DateTimeToStr(TDateTime::now()) + QStringLiteral(" CUIT: ") + debit.Cuit + action;
        // The two server calls take the liquidation and API ids in opposite order. Both are plain
        // ints, so the compiler would not notice a swap.
        const Variant reply =
            scheduling ? mdc.ScheduleDebitoAut(FLiqID, FApiID, debit.RzSoc, debit.Cuit, Email, debit.CodExt,
                                               debit.Importe, Fecha, Cuotas, Modalidad, QString())
                       : mdc.CancelDebitoAut(FApiID, FLiqID, debit.RzSoc, debit.Cuit, Email, debit.CodExt,
                                             debit.Importe, Fecha);
        if (accepted(reply)) {
            line += QStringLiteral(" : ") + replyText(reply);
            ++Run.Successes;
        } else {
            line += QStringLiteral(" : Error = ") + replyText(reply);
        }
        if (Bar)
            Bar->setValue(Bar->value() + 1);
        if (Memo)
            Memo->appendPlainText(line);
        // Added only after the call has answered: a row whose call raises leaves no entry, and the
        // log ends with the row before it.
        Run.Log += line + LineBreak
                   + (scheduling ? FormatLogAgendar(debit, Email, Fecha, Cuotas, Modalidad, QString())
                                 : FormatLogCancelar(debit, Email, Fecha))
                   + LineBreak + LineBreak;
        // The loop holds the GUI thread, so without this the memo and bar would not repaint until
        // the end. Other queued events are delivered too, so Memo and Bar must stay alive
        // throughout the loop.
        QCoreApplication::processEvents();
    }
}

void TCliPagoService::runWithResult(TDebitoOp Op, QPlainTextEdit* Memo, QProgressBar* Bar, Variant& Result,
                                    TDateTime Fecha)
{
    TDebitoRun run;
    Result = Variant::arrayOf({0, 0, QString()});
    // The guard fills Result on a normal return and while an exception unwinds. It reads run by
    // reference, so run has to be declared before it to be still alive then. If fetching the rows
    // raises, the answer is [0, 0, ""].
    const auto answer = qScopeGuard([&] { Result = Variant::arrayOf({run.Rows, run.Successes, run.Log}); });
    const QString email = Op == TDebitoOp::Cancelar ? CliPagoServiceUnit::CancelEmail : QString();
    runDebitos(Op, email, MDC().GetLiqDebitos(FLiqID), Memo, Bar, Fecha, run);
}

void TCliPagoService::AgendarDebitos(QPlainTextEdit* Memo, QProgressBar* Bar, Variant& Result, TDateTime Fecha)
{
    runWithResult(TDebitoOp::Agendar, Memo, Bar, Result, Fecha);
}

void TCliPagoService::CancelarDebitos(QPlainTextEdit* Memo, QProgressBar* Bar, Variant& Result, TDateTime Fecha)
{
    runWithResult(TDebitoOp::Cancelar, Memo, Bar, Result, Fecha);
}

void TCliPagoService::CancelarDebitosLiquidacion()
{
    TMDC& mdc = MDC();
    // A date of zero or less means nothing was scheduled, and the server is then asked neither for
    // rows nor to save a result.
    const TDateTime scheduled = mdc.GetDebitoAutFecha(FLiqID);
    if (scheduled.value() <= 0)
        return;
    const Variant packet = FDebitos.isEmptyOrNull() ? mdc.GetLiqDebitos(FLiqID) : FDebitos;
    TDebitoRun run;
    std::exception_ptr failure;
    try {
        // The date read from the server goes back with each cancellation, so the concept in the
        // log carries the day the debits were scheduled for, not today's.
        runDebitos(TDebitoOp::Cancelar, QString(), packet, nullptr, nullptr, scheduled, run);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever the walk reached is kept with the liquidation before an error goes on.
    const QString summary = run.Successes == run.Rows ? QStringLiteral("Se cancelaron todos los débitos automáticos")
                                                      : QStringLiteral("No se pudo cancelar los débitos automáticos");
    // Saving has its own try so that its failure cannot replace the walk's error. When the walk
    // went well, the save's error is the one that goes on.
    try {
        mdc.SaveDebitoAutResult(FLiqID, scheduled, 0, summary, run.Log);
    } catch (...) {
        // The walk's own error is the one the clerk needs.
        if (!failure)
            throw;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TCliPagoService::GetArchSecDebitos(TFileSection& Section)
{
    // Starts from a fresh section so that no setting of the caller's earlier one survives.
    // DelimChar and DecSepChar are derived from their text codes, so a change of code must come
    // before the conversion.
    Section = TFileSection();
    Section.Orden = 1;
    Section.Delimitador = QStringLiteral("&");
    Section.DelimChar = DelimitadorToChar(Section.Delimitador);
    Section.QryID = 0;
    Section.LineaIniDatos = 0;
    Section.SearchField = QStringLiteral("COD_EXT");
    Section.SearchFieldPos = QStringLiteral("1");
    // The key must be 22 digits; the backslash is doubled only for the C++ literal.
    Section.SearchFieldMask = QStringLiteral("\\d{22}");
    Section.MontoImputPos = QStringLiteral("2");
    Section.MontoImputDec = 2;
    Section.MontoImputDecSep = QStringLiteral(".");
    Section.DecSepChar = DelimitadorToChar(Section.MontoImputDecSep);
    Section.CodAceptado = QStringLiteral("Cobrado").toUpper();
    Section.CodAceptadoPos = QStringLiteral("3");
    Section.HasSearchField2 = false;
}
