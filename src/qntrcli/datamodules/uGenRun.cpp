/*
 * Runs one batch generation at a time on the voucher module and keeps its text log, its counters
 * and its process log. Constructing a TGenRun claims the module, one of the two log starters opens
 * the file, and the row calls then count, log and report progress. Finish writes the closing
 * lines, ApplyPrcLog sends the failed journal entries, and the destructor releases whatever is
 * still held, also when an exception ends the run. The free functions build the header, summary
 * and naming texts that generators share.
 */
#include "qntrcli/datamodules/uGenRun.h"

#include "common/CliError.h"
#include "midas/ConnectionErrors.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>

TGenLog::TGenLog(const QString& FileName)
    : m_file(FileName)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        RaiseCliError(QStringLiteral("No se pudo crear el archivo de log %1: %2").arg(FileName, m_file.errorString()));
}

void TGenLog::Add(const QString& Line)
{
    m_file.write(Line.toUtf8());
    m_file.write("\n");
    // Flushed line by line because LogText reads the file through a second handle while this one
    // is still open.
    m_file.flush();
}

TGenRun::TGenRun(TMDC& Module, const TGenProgressEvent& Progress)
    : m_module(Module)
    , m_progress(Progress)
{
    // Raising here skips the destructor, so a refused run leaves the generation mark of the one in
    // progress untouched.
    if (m_module.IsGenerating())
        RaiseCliError(QStringLiteral("Hay una generación de comprobantes en curso: espere a que termine."));
    m_module.beginGeneration();
}

TGenRun::~TGenRun()
{
    if (m_prcLogOpen)
        GetCbteService().ClosePrcLog();
    m_module.endGeneration();
    // The name is taken before the log is deleted, and the file removed after, once its handle is
    // closed; some systems refuse to remove an open file.
    const QString temporary = m_temporaryLog && m_log ? m_log->FileName() : QString();
    delete m_log;
    if (!temporary.isEmpty())
        QFile::remove(temporary);
}

namespace GenRunUnit {

constexpr int MaxLogName = 100;

// A name built from a definition's texts names a file in the profile folder
// and nowhere else: no folder separators, no control or reserved characters,
// no leading dots, and a bounded length.
QString safeLogName(const QString& Name)
{
    // Separators go first, so dots standing behind them become leading ones and fall next:
    // "/..Cuota: A" gives "..Cuota A" and then "Cuota A".
    QString safe;
    for (QChar character : Name)
        if (character.category() != QChar::Other_Control && !QStringLiteral("/\\:*?\"<>|").contains(character))
            safe.append(character);
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    // Trimmed after the cut, which may end on a space; a text with nothing left falls back to a
    // fixed name.
    safe = safe.left(MaxLogName).trimmed();
    return safe.isEmpty() ? QStringLiteral("Generacion") : safe;
}

} // namespace GenRunUnit

void TGenRun::StartLog(const QString& Name, const QStringList& Header)
{
    const QString fileName = GenRunUnit::safeLogName(Name) + QStringLiteral(".log");
    m_log = new TGenLog(QDir(UserSession().ProfileDir).filePath(fileName));
    m_module.setGenLog(m_log);
    for (const QString& line : Header)
        m_log->Add(line);
    m_log->Add(QString());
}

void TGenRun::StartTemporaryLog(const QStringList& Header)
{
    // The process id and a counter keep apart the files of parallel programs and of successive
    // runs in one program.
    static std::atomic<int> sequence{0};
    const QString fileName = QDir(QDir::tempPath())
                                 .filePath(QStringLiteral("qntr-log-%1-%2.log")
                                               .arg(QCoreApplication::applicationPid())
                                               .arg(++sequence));
    m_log = new TGenLog(fileName);
    m_temporaryLog = true;
    m_module.setGenLog(m_log);
    for (const QString& line : Header)
        m_log->Add(line);
    m_log->Add(QString());
}

QString TGenRun::LogText() const
{
    if (!m_log)
        return {};
    QFile file(m_log->FileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Add ends each line with a newline; the last one is dropped so the text does not close with
    // an empty line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

void TGenRun::LogRow(const QString& Prefix, const QString& Text)
{
    if (m_log)
        m_log->Add(Prefix + Text);
}

void TGenRun::RowStarted()
{
    ++m_processed;
    m_rowCounted = true;
}

void TGenRun::RowDone()
{
    // A row counts once whichever way it came: RowStarted then RowDone adds one, and RowDone alone
    // adds one too.
    if (!m_rowCounted)
        ++m_processed;
    m_rowCounted = false;
    if (m_progress)
        m_progress(nullptr, m_processed);
}

bool TGenRun::StopRequested() const { return m_module.IsStopRequested(); }

void TGenRun::Finish(const QStringList& Summary)
{
    if (!m_log || m_finished)
        return;
    m_finished = true;
    m_log->Add(QString());
    if (StopRequested())
        m_log->Add(QStringLiteral("Generación detenida por el usuario."));
    for (const QString& line : Summary)
        m_log->Add(line);
}

void TGenRun::OpenPrcLog()
{
    GetCbteService().OpenPrcLog();
    m_prcLogOpen = true;
}

void TGenRun::MakeAsiento(int CbteID, int PrcID, const QString& CbteDscr, const QString& CbteClasif,
                          const QString& Party)
{
    const QString error = GenAsientoError(CbteID);
    if (!error.isEmpty())
        GetCbteService().AddPrcLogCbte(PrcID, 15, CbteID, CbteDscr, CbteClasif,
                                       GenAsientoLogTitle(CbteDscr, CbteClasif, Party), error);
}

QString GenAsientoError(int CbteID)
{
    try {
        // Failure arrives in two ways, as text in info or as an exception. An exception without a
        // message gets a fixed text, since an empty result means success.
        TCblAsiInfo info;
        CblService().GenerateCbteAsientoInfo(CbteID, 0, info);
        return info.ErrorText;
    } catch (const std::exception& failure) {
        const QString error = QString::fromUtf8(failure.what());
        return error.isEmpty() ? QStringLiteral("Error en generación de asiento") : error;
    }
}

QString GenAsientoLogTitle(const QString& CbteDscr, const QString& CbteClasif, const QString& Party)
{
    return CbteDscr.isEmpty() ? QStringLiteral("Error en generación de asiento")
                              : QStringLiteral("%1 %2 (%3)").arg(CbteDscr, CbteClasif, Party);
}

void TGenRun::ApplyPrcLog()
{
    if (!m_prcLogOpen)
        return;
    TClientDataSet& logs = *m_module.tbPrcLogs;
    // The vouchers are saved; a log that cannot be written loses only itself.
    try {
        if (logs.Active() && logs.ChangeCount() > 0)
            CheckApplyUpdates(logs, 0, false);
    } catch (const std::exception&) {
    }
    // Closed even after a failed send, and the mark cleared so the destructor does not close it
    // again.
    GetCbteService().ClosePrcLog();
    m_prcLogOpen = false;
}

void GenLogRowFailure(TGenLog* Log, const QString& Prefix, const std::exception& Error)
{
    if (Log) {
        const auto* known = dynamic_cast<const Exception*>(&Error);
        Log->Add(Prefix + (known ? known->message() : QString::fromUtf8(Error.what())));
    }
    // The bare throw passes on the exception being handled with its own type; outside a handler it
    // would terminate the program.
    if (dynamic_cast<const EConnectionLost*>(&Error))
        throw;
}

QString GenLogLine(const QString& Text) { return QStringLiteral("-------------------------") + Text; }

QString GenLogMonth(TDateTime Fecha) { return QStringLiteral("%1-%2").arg(Fecha.month()).arg(Fecha.year()); }

QString GenLogDay(TDateTime Fecha)
{
    return QStringLiteral("%1-%2-%3").arg(Fecha.day()).arg(Fecha.month()).arg(Fecha.year());
}

QString GenLogUserLine()
{
    return GenLogLine(QStringLiteral("Usuario: %1---------------------------------").arg(UserSession().UsrName));
}

QStringList GenLogCbteHeader(const QString& Title, const QString& Caption, const QString& DateLine)
{
    return {GenLogLine(Title), GenLogLine(QStringLiteral("Comprobante: %1--------------------------").arg(Caption)),
            GenLogLine(DateLine), GenLogUserLine(),
            GenLogLine(QStringLiteral("Fecha de alta: %1---------------------------")
                           .arg(GenLogDay(UserSession().GetWorkDate())))};
}

QStringList GenLogCbteSummary(const TGenRun& Run)
{
    return {GenLogLine(QStringLiteral("Registros procesados: %1-------------------").arg(Run.Processed())),
            GenLogLine(QStringLiteral("Comprobantes Generados: %1-----------").arg(Run.Generated()))};
}

QString GenLogCbteName(const QString& CbteDscr, const QString& CbteClasif, int CbteClasifID)
{
    // Class 1 uses the description alone; with another class, "Factura" and "B" give "Factura_B".
    return CbteClasifID == 1 ? CbteDscr : QStringLiteral("%1_%2").arg(CbteDscr, CbteClasif);
}

QString GenLogCbteCaption(const QString& CbteDscr, const QString& CbteClasif, int CbteClasifID)
{
    return CbteClasifID == 1 ? CbteDscr : QStringLiteral("%1 - %2").arg(CbteDscr, CbteClasif);
}
