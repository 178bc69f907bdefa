#pragma once

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "qntrcli/core/uCustomDM.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TMDC;

// A batch generator's progress: the rows processed so far, the current one
// counted; the sender is always null.
using TGenProgressEvent = std::function<void(QObject* Sender, int Position)>;

// The text log of a run, written to its file line by line as it grows (UTF-8),
// so a run over the whole membership keeps none of it in memory. A later run
// of the same name overwrites the file.
class TGenLog
{
public:
    // Raises when the file cannot be written.
    explicit TGenLog(const QString& FileName);

    void Add(const QString& Line);
    QString FileName() const { return m_file.fileName(); }

private:
    QFile m_file;
};

// One run of a batch generator on the voucher module: one at a time, its
// log, its counts, its progress event and a stop the clerk may ask for.
// Vouchers saved stay saved whatever ends the run: there is no batch
// transaction.
class TGenRun
{
public:
    // Refuses a second run while one is going on.
    TGenRun(TMDC& Module, const TGenProgressEvent& Progress);
    ~TGenRun();
    TGenRun(const TGenRun&) = delete;
    TGenRun& operator=(const TGenRun&) = delete;

    // Creates the log in the session's profile folder under Name + ".log"
    // and writes the header lines and an empty line.
    void StartLog(const QString& Name, const QStringList& Header);
    // The same in a file of its own in the temporary folder, removed when
    // the run ends: for a log the server keeps instead, read back whole only
    // once the run is over.
    void StartTemporaryLog(const QStringList& Header);
    QString LogText() const;
    // One line about a row: Prefix names the row, Text says what happened.
    void LogRow(const QString& Prefix, const QString& Text);
    // Counts the row in hand as processed before its checks, so that a row
    // a server error ends the run on is counted too.
    void RowStarted();
    // Reports the row's progress; counts it first unless RowStarted did.
    void RowDone();
    void VoucherGenerated() { ++m_generated; }
    // The clerk asked to stop; the generator leaves after the voucher in hand.
    bool StopRequested() const;
    // An empty line, the stop line when the run was stopped, and the summary.
    void Finish(const QStringList& Summary);

    // Journal entries of the saved vouchers, when the definition makes them
    // at once: a failure is kept as a process-log row, sent with the others
    // when the run ends; the voucher stays saved and counted.
    void OpenPrcLog();
    void MakeAsiento(int CbteID, int PrcID, const QString& CbteDscr, const QString& CbteClasif, const QString& Party);
    void ApplyPrcLog();

    int Processed() const { return m_processed; }
    int Generated() const { return m_generated; }
    bool HasLog() const { return m_log != nullptr; }

private:
    TMDC& m_module;
    TGenProgressEvent m_progress;
    TGenLog* m_log = nullptr;
    bool m_prcLogOpen = false;
    bool m_finished = false;
    bool m_temporaryLog = false;
    bool m_rowCounted = false;
    int m_processed = 0;
    int m_generated = 0;
};

// A row's failure: its line in the run's log under Prefix. A lost
// connection is no row's failure: once logged, it goes on and ends the run.
// Only while handling Error.
void GenLogRowFailure(TGenLog* Log, const QString& Prefix, const std::exception& Error);

// A saved voucher's journal entry, made at once: the error text of a failed
// one, empty when it was made.
QString GenAsientoError(int CbteID);
// The title of a failed entry's process-log row.
QString GenAsientoLogTitle(const QString& CbteDscr, const QString& CbteClasif, const QString& Party);

// A data module a generator needs beside the voucher module.
template <class Module> Module& GenModule()
{
    Module* module = TCustomDM::Find<Module>();
    if (!module)
        throw Exception(QStringLiteral("Falta un módulo de datos para generar los comprobantes."));
    return *module;
}

// The log lines' shared pieces: the dashes that open every header and
// summary line, and dates as numbers without leading zeros.
QString GenLogLine(const QString& Text);
QString GenLogMonth(TDateTime Fecha);
QString GenLogDay(TDateTime Fecha);
QString GenLogUserLine();
// The header of a generator of one voucher definition: the title, the
// definition's caption, the run's date line, the user and the working date.
QStringList GenLogCbteHeader(const QString& Title, const QString& Caption, const QString& DateLine);
// Its summary: the rows processed and the vouchers generated.
QStringList GenLogCbteSummary(const TGenRun& Run);
// A definition's name in a log's file name: CBTE_DSCR, with "_" and
// CBTE_CLASIF unless its class is the plain one (1).
QString GenLogCbteName(const QString& CbteDscr, const QString& CbteClasif, int CbteClasifID);
// A definition's caption: CBTE_DSCR, with " - " and CBTE_CLASIF unless its
// class is the plain one.
QString GenLogCbteCaption(const QString& CbteDscr, const QString& CbteClasif, int CbteClasifID);
