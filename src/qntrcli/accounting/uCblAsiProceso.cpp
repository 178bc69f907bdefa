/*
 * Runs journal-entry batches over rows: one process makes sure a voucher has its entry, the other
 * asks the server for daily or monthly grouping entries. BeforeExecute opens the process log,
 * ProcessRecord reports a failed row by throwing, and HandleRecordError turns that exception into
 * a log row and may stop the run. The log lives in the shared voucher service and the destructor
 * closes it, so its rows have to be applied before the process is freed.
 */
#include "qntrcli/accounting/uCblAsiProceso.h"

#include "common/DateTime.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uCbteService.h"

namespace CblAsiProcesoUnit {

// Row must hold an object whose properties carry the field names.
Variant field(const Variant& Row, const char16_t* Name) { return Row.toObject()->property(QString::fromUtf16(Name)); }

QString text(const Variant& Row, const char16_t* Name) { return field(Row, Name).toString(); }

// A null or empty field reads as 0, so an absent id falls below the "id < 1" kind of test.
int integer(const Variant& Row, const char16_t* Name)
{
    const Variant value = field(Row, Name);
    return value.isEmptyOrNull() ? 0 : value.toInt();
}

} // namespace CblAsiProcesoUnit

// ---------------------------------------------------------------- TBaseCblAsiProceso

TBaseCblAsiProceso::TBaseCblAsiProceso(int PRC_ID)
    : TProceso(PRC_ID)
{
}

TBaseCblAsiProceso::~TBaseCblAsiProceso()
{
    // The voucher data module may already be gone when the program ends;
    // its log rows go with it then.
    try {
        // An exception leaving a destructor would end the program, hence the catch-all.
        GetCbteService().ClosePrcLog();
    } catch (...) {
    }
}

void TBaseCblAsiProceso::BeforeExecute()
{
    TProceso::BeforeExecute();
    GetCbteService().OpenPrcLog();
}

// Runs while a row's error is being logged: a failure here must not replace that error, so the log
// row goes in with an empty description instead.
QString TBaseCblAsiProceso::GuardedDescription(const std::function<QString()>& Build)
{
    try {
        return Build();
    } catch (const Exception&) {
        return QString();
    }
}

// ---------------------------------------------------------------- TCblAsiProceso

TCblAsiProceso::TCblAsiProceso(int PRC_ID)
    : TBaseCblAsiProceso(PRC_ID)
{
    // A virtual call inside a constructor stops at this class, so this runs the Initialize below
    // even when a derived process is being built.
    Initialize();
}

void TCblAsiProceso::Initialize()
{
    Options = {};
    LogWithCbte = true;
}

// A voucher whose entry is 120 is skipped by default. With ForceGeneration, entry 120 is deleted,
// id falls back to 0 and the entry is generated anew. The service reports trouble in ErrorText,
// which is rethrown so that the row counts as failed.
void TCblAsiProceso::ProcessRecord(const Variant& Row)
{
    using namespace CblAsiProcesoUnit;
    const int cbteId = integer(Row, u"CBTE_ID");
    int id = CblService().GetCbteCblAsiID(cbteId);
    if (Options.testFlag(TCblAsiOption::ForceGeneration)) {
        if (id > 0)
            CblService().DeleteCblAsi(id);
        id = 0;
    }
    if (id < 1) {
        TCblAsiInfo info;
        CblService().GenerateCbteAsientoInfo(cbteId, CblEjerID, info);
        if (!info.ErrorText.isEmpty())
            throw Exception(info.ErrorText);
    }
}

void TCblAsiProceso::HandleRecordError(const Variant& Row, const Exception& E, bool& Continue)
{
    using namespace CblAsiProcesoUnit;
    if (Options.testFlag(TCblAsiOption::StopOnFirstError))
        Continue = false;
    // Two blanks before "Nro.", as the log has always shown it.
    const QString description = GuardedDescription([&] {
        return u"%1 %2  Nro. %3-%4-%5 (%6)"_qs.arg(text(Row, u"CBTE_DSCR"), text(Row, u"CBTE_CLASIF"),
                                                  text(Row, u"CBTE_PTOVTA"), text(Row, u"CBTE_NRO"),
                                                  text(Row, u"CBTE_LETRA"), text(Row, u"RZ_SOC"));
    });
    const int cbteId = integer(Row, u"CBTE_ID");
    if (LogWithCbte)
        GetCbteService().AddPrcLogCbte(PrcID, LogBzoID, cbteId, text(Row, u"CBTE_DSCR"), text(Row, u"CBTE_CLASIF"),
                                       description, E.message());
    else
        GetCbteService().AddPrcLog(PrcID, LogBzoID, cbteId, description, E.message(), u"N"_qs);
}

// ---------------------------------------------------------------- TCblAsiAgrupProceso

TCblAsiAgrupProceso::TCblAsiAgrupProceso(int PRC_ID)
    : TBaseCblAsiProceso(PRC_ID)
{
    Initialize();
}

void TCblAsiAgrupProceso::Initialize()
{
    Options = {};
    Modo = 0;
}

void TCblAsiAgrupProceso::ProcessRecord(const Variant& Row)
{
    using namespace CblAsiProcesoUnit;
    const int cbteDefId = integer(Row, u"CBTEDEF_ID");
    const int cblEjerId = integer(Row, u"CBL_EJER_ID");
    if (Options.testFlag(TCblAsiOption::ForceGeneration)) {
        if (Modo == 1) {
            // A month's grouping entry is dated its last day, or the fiscal
            // year's when the year ends first.
            const int anio = integer(Row, u"ANIO");
            const int mes = integer(Row, u"MES");
            // First day of the next month, less one day: 2024 and 2 give 2024-03-01 and so
            // 2024-02-29. December moves on to the next year: 2023 and 12 give 2024-01-01 and so
            // 2023-12-31.
            TDateTime fecha = TDateTime::encodeDate(mes == 12 ? anio + 1 : anio, mes == 12 ? 1 : mes + 1, 1).addDays(-1);
            const TDateTime finEjercicio = CblService().GetCblEjerFecFin(cblEjerId);
            // With a fiscal year ending 2024-06-15, June's date becomes the 15th instead of the
            // 30th.
            if (finEjercicio < fecha)
                fecha = finEjercicio;
            CblService().DeleteCblAsiAgrup(fecha);
        } else {
            CblService().DeleteCblAsiAgrup(field(Row, u"FECHA").toDateTime());
        }
    }
    // Only an exception fails the row: the server's reply is not read.
    if (Modo == 1)
        CblService().GenCblAsiAgrupMes(cbteDefId, cblEjerId, qint16(integer(Row, u"ANIO")),
                                       qint16(integer(Row, u"MES")));
    else
        CblService().GenCblAsiAgrupDia(cbteDefId, cblEjerId, field(Row, u"FECHA").toDateTime());
}

// The definition id goes where the voucher process logs a voucher id; LogBzoID tells the two kinds
// of row apart.
void TCblAsiAgrupProceso::HandleRecordError(const Variant& Row, const Exception& E, bool& Continue)
{
    using namespace CblAsiProcesoUnit;
    if (Options.testFlag(TCblAsiOption::StopOnFirstError))
        Continue = false;
    const QString description = GuardedDescription([&] {
        if (Modo == 1)
            return u"Asiento agrupador mensual (CbteDefID: %1 - Mes: %2-%3)"_qs.arg(
                text(Row, u"CBTEDEF_ID"), text(Row, u"MES"), text(Row, u"ANIO"));
        return u"Asiento agrupador (CbteDefID: %1 - Fecha: %2)"_qs.arg(text(Row, u"CBTEDEF_ID"), text(Row, u"FECHA"));
    });
    GetCbteService().AddPrcLogCbte(PrcID, LogBzoID, integer(Row, u"CBTEDEF_ID"), text(Row, u"CBTE_DSCR"),
                                   text(Row, u"CBTE_CLASIF"), description, E.message());
}
