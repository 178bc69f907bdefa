// The pending-balance engine on the client's voucher module, ratios of
// medians measured side by side in one run:
//  - Calculate over 2,000 overdue balance rows with their detail costs at
//    most 12x the same over 200 rows;
//  - the bytes the balance list holds once calculated (allocator
//    statistics): at most 12x;
//  - ImputarSaldosAuto paying 2,000 rows costs at most 12x paying 200.
#include "BenchClient.h"
#include "MedianReporter.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace BenchBalances {

// Answers the concept articles of the process (surcharge, compensatory and
// punitive interest) without a server round trip.
class ConceptSource : public IAppServer
{
public:
    // Builds the answer once, as a packet of three rows, so that each later request costs only the
    // return of m_packet.
    ConceptSource()
    {
        TClientDataSet rows;
        // The loop below fills these columns by position, so their order here must match Fields(0)
        // to Fields(3).
        rows.AddField(u"ART_ID"_qs, ftInteger, 0);
        rows.AddField(u"COD_ART"_qs, ftString, 15);
        rows.AddField(u"DESCRIPCION"_qs, ftString, 50);
        rows.AddField(u"ART_CLASIF_ID"_qs, ftInteger, 0);
        rows.CreateDataSet();
        // The three classes give the articles 110, 104 and 105 with codes C10, C4 and C5, apart
        // from the articles 1 and 2 that fillBalances puts on the lines.
        for (int articleClass : {10, 4, 5}) {
            rows.Append();
            rows.Fields(0)->SetValue(100 + articleClass);
            rows.Fields(1)->SetValue(u"C%1"_qs.arg(articleClass));
            rows.Fields(2)->SetValue(u"Concepto %1"_qs.arg(articleClass));
            rows.Fields(3)->SetValue(articleClass);
            rows.Post();
        }
        m_packet = rows.Data();
    }
    // The provider name, the row count and the parameters are ignored: whatever is asked, the
    // answer is the whole packet. The source therefore suits only a dataset that wants these
    // concepts.
    Variant AS_GetRecords(const QString&, int, int& recsOut, int, const QString&, Variant&, Variant&) override
    {
        recsOut = 0;
        return m_packet;
    }
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int&, Variant&) override { return fail(); }
    Variant AS_GetParams(const QString&, Variant&) override { return fail(); }
    Variant AS_DataRequest(const QString&, const Variant&) override { return fail(); }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return fail(); }
    Variant Call(int, VariantArray&) override { return fail(); }

private:
    // Throws and never returns; the Variant type only lets the overrides above be written as one
    // return statement. A call that should not happen during the measurement thus stops it instead
    // of being timed.
    static Variant fail() { throw Exception(QStringLiteral("Sin servidor en la medición")); }
    Variant m_packet;
};

// The client logged in on the in-process server with the voucher module.
class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

private:
    Client()
    {
        // Unlike the benchmarks that open forms, main creates no application object here, so it is
        // provided before the client is opened.
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_md->SetSessionOnModules();
        // Only this dataset is redirected; the rest of the module stays on the in-process server.
        m_mdc->tbArtCptos->SetRemoteServer(&m_concepts);
        m_mdc->tbCbteSaldos->SetNegativeKeys(false);
        ParamSys().CurrencyDecimals = 2;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    ConceptSource m_concepts;
};

// The dataset must be between Append and Post, as a field can't be written while its row is only
// being browsed.
void set(TClientDataSet& rows, const char* name, const Variant& value)
{
    rows.FieldByName(QString::fromLatin1(name))->SetValue(value);
}

// Overdue balances of 1,000.00 with a due-date surcharge and both fixed
// interests, each with two article lines.
void fillBalances(int count)
{
    // Called for its effect: MDC() below needs the voucher module that the first call creates.
    Client::instance();
    TMDC& module = MDC();
    // Each fill starts from an empty list and numbers from 1 again. The library may run a
    // benchmark function several times to settle its iteration count, and the rows must not add
    // up.
    module.CreateEmpty(*module.tbCbteSaldos);
    TClientDataSet& rows = *module.tbCbteSaldos;
    TClientDataSet& lines = *module.tbCbteImputDet;
    for (int id = 1; id <= count; ++id) {
        rows.Append();
        set(rows, "CBTE_ID", id);
        set(rows, "CTA_ID", 1);
        set(rows, "CBTETIPO_ID", 1);
        set(rows, "SALDO", Currency::fromInt(1000));
        set(rows, "SALDO_FINAL", Currency::fromInt(1000));
        set(rows, "MONTO_IMPUT", Currency());
        set(rows, "FEC_VENC", TDateTime::encodeDate(2024, 3, 10));
        set(rows, "CBTE_VENC_FECHA", TDateTime::encodeDate(2024, 3, 20));
        set(rows, "FEC_INI_MORA", TDateTime::encodeDate(2024, 3, 11));
        set(rows, "IMP_RGO_VTO", Currency::fromInt(50));
        set(rows, "APLICA_COMPENSATORIO", u"S"_qs);
        set(rows, "TASA_INT_ID", 1);
        set(rows, "TASA_INT_VAR", u"N"_qs);
        set(rows, "PORC_INTERES", Currency::fromInt(36));
        set(rows, "PUNIT_TASA_ID", 2);
        set(rows, "PUNIT_TASA_VAR", u"N"_qs);
        set(rows, "PUNIT_TASA_PORC", Currency::fromInt(12));
        set(rows, "SAVE_NEW_VENC", u"S"_qs);
        set(rows, "LN_CRED_ID", 0);
        // The balance is posted before its lines are appended. They set no CBTE_ID, so their tie
        // to it rests on this row being the current one.
        rows.Post();
        // Two lines of 500 make up the balance of 1,000.
        for (int article : {1, 2}) {
            lines.Append();
            set(lines, "ART_ID", article);
            set(lines, "IMPORTE", Currency::fromInt(500));
            set(lines, "SALDO", Currency::fromInt(500));
            lines.Post();
        }
    }
}

void calculate()
{
    TCbteSaldos saldos(1);
    // Ten days after the rows' FEC_VENC (10 March) and nine after FEC_INI_MORA (11 March), so
    // every row is overdue.
    saldos.Fecha = TDateTime::encodeDate(2024, 3, 20);
    saldos.Calculate();
}

// The rows are filled once, outside the clock; from the second iteration on, the calculation runs
// over rows it has already calculated.
void Calculate(benchmark::State& state)
{
    fillBalances(int(state.range(0)));
    for (auto _ : state)
        calculate();
}
BENCHMARK(Calculate)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ImputarSaldosAutoAll(benchmark::State& state)
{
    const int count = int(state.range(0));
    fillBalances(count);
    calculate();
    // Summed after calculate(), so that the amount matches the final balances as calculated and is
    // enough to pay every row.
    const Currency everything = MDC().tbCbteSaldos->SumField(u"SALDO_FINAL"_qs);
    for (auto _ : state) {
        // Takes back the previous payment with the clock stopped; otherwise later iterations would
        // meet rows already paid and measure less work.
        state.PauseTiming();
        ClearCbteSaldosImput();
        state.ResumeTiming();
        ImputarSaldosAuto(everything);
    }
}
BENCHMARK(ImputarSaldosAutoAll)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes the balance list holds once filled and calculated.
size_t BalanceBytes(int count)
{
    fillBalances(count); // the first run warms the fields and caches
    calculate();
    // Drops the warm-up rows before the first reading; if they stayed, the second fill would
    // merely replace them and the difference would come out near zero.
    MDC().tbCbteSaldos->Close();
    malloc_trim(0);
    // uordblks counts the bytes in allocated blocks, so the difference is what the second fill and
    // calculation left in use.
    const size_t before = mallinfo2().uordblks;
    fillBalances(count);
    calculate();
    const size_t after = mallinfo2().uordblks;
    MDC().tbCbteSaldos->Close();
    // The sizes are unsigned: without the comparison a smaller second reading would wrap to a huge
    // number. Zero means no usable measurement.
    return after > before ? after - before : 0;
}

} // namespace BenchBalances

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("balances calculated, 2,000 / 200 rows", "Calculate/2000", "Calculate/200", 12);
    const size_t small = BenchBalances::BalanceBytes(200);
    const size_t large = BenchBalances::BalanceBytes(2000);
    // A zero from BalanceBytes would be a division by zero, so the line is left out instead.
    if (small > 0)
        std::printf("calculated balance list bytes, 2,000 / 200 rows: %.2f (budget 12; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    reporter.printRatio("automatic imputation, 2,000 / 200 rows", "ImputarSaldosAutoAll/2000",
                        "ImputarSaldosAutoAll/200", 12);
    return 0;
}
