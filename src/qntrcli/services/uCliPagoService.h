#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

class QPlainTextEdit;
class QProgressBar;
struct TFileSection;

// One member's debit of a liquidation, as the server or the caller gives it.
struct TDebitoAut
{
    QString RzSoc;
    QString Cuit;
    QString CodExt; // the member's bank account key
    Currency Importe;
};

// The automatic debits of a customer liquidation through the digital-payment
// provider, which only the server talks to: one call per member row, each
// row's outcome shown and written to a log that the server keeps.
class TCliPagoService
{
public:
    // LiqID -1 when only the debit-result section is wanted.
    TCliPagoService(int ApiID, int LiqID);

    // The caller's own debit rows (a data packet), used instead of the
    // server's when cancelling on a final save or an annulment.
    Variant FDebitos;

    // Result is [rows, successes, log] once the run ends, also when a call
    // raised on the way (the error then goes on). A refusal of the provider
    // is no error: it is logged and the walk goes on.
    void AgendarDebitos(QPlainTextEdit* Memo, QProgressBar* Bar, Variant& Result, TDateTime Fecha);
    void CancelarDebitos(QPlainTextEdit* Memo, QProgressBar* Bar, Variant& Result, TDateTime Fecha);
    // Cancels the debits scheduled for the liquidation, if any, without
    // screen output, and has the server keep the outcome (0) with the log,
    // also when a call raised on the way.
    void CancelarDebitosLiquidacion();

    // The fixed section with which the results of the debits are read back as
    // a payments file: tab-delimited, the 22-digit key first, the amount with
    // two decimals second and "COBRADO" third.
    static void GetArchSecDebitos(TFileSection& Section);

    QString FormatLogAgendar(const TDebitoAut& Debito, const QString& Email, TDateTime Fecha, int Cuotas,
                             const QString& Modalidad, const QString& Referencia) const;
    QString FormatLogCancelar(const TDebitoAut& Debito, const QString& Email, TDateTime Fecha) const;

private:
    enum class TDebitoOp { Agendar, Cancelar };
    struct TDebitoRun
    {
        int Rows = 0;
        int Successes = 0;
        QString Log;
    };
    // Walks Packet's rows one call each; Run holds what was reached when a call raises.
    void runDebitos(TDebitoOp Op, const QString& Email, const Variant& Packet, QPlainTextEdit* Memo, QProgressBar* Bar,
                    TDateTime Fecha, TDebitoRun& Run);
    void runWithResult(TDebitoOp Op, QPlainTextEdit* Memo, QProgressBar* Bar, Variant& Result, TDateTime Fecha);
    // "[ApiID: ..., Concepto: <liquidation>-<CUIT><yyyymmdd>" shared by both detail lines.
    QString logHead(const TDebitoAut& Debito, const QString& Email, const QString& Fecha, TDateTime Concepto) const;

    int FApiID;
    int FLiqID;
};
