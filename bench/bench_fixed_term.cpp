// Fixed-term certificates and the loans query, ratios of medians measured
// side by side in one run:
//  - the interest schedule of a 3,650-day certificate costs at most 15x one
//    of 365 days (ten times the periods, each of them as cheap);
//  - the loans query's instalment balances at a date over 20,000 loans cost
//    at most 12x those over 2,000 (read from the in-process server into the
//    window's dataset) and hold at most 11x the bytes.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/credit/FixedTermSchedule.h"
#include "server/Database.h"
#include "server/SqlDialect.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchFixedTerm {

// The benchmark names that main looks up, such as Schedule/3650 and CuotasSaldos/20000, are formed
// from these values. Changing one means changing the names there.
constexpr int OneYear = 365;
constexpr int TenYears = 3650;
constexpr int FewLoans = 2000;
constexpr int ManyLoans = 20000;
// Six instalments of 1,000 make up the 6,000 of each loan, and give 12,000 and 120,000 rows for
// the two populations.
constexpr int Instalments = 6;

void Schedule(benchmark::State& state)
{
    FixedTermTerms terms;
    terms.FecEmision = TDateTime::encodeDate(2024, 1, 15);
    terms.Dias = int(state.range(0));
    terms.Capital = Currency::fromInt(10000);
    terms.TasaPorc = 36.5;
    for (auto _ : state) {
        const QList<FixedTermPeriod> periods = FixedTermSchedule(terms);
        // Keeps the schedule's size in use, so that the compiler cannot drop the work being timed.
        benchmark::DoNotOptimize(periods.size());
    }
}
BENCHMARK(Schedule)->Arg(OneYear)->Arg(TenYears)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Holds an in-process server with both loan populations and a single dataset, reopened with one
// loan type or the other.
class Client
{
public:
    // Never destroyed: its modules would outlive the application object.
    static Client& instance()
    {
        static Client* client = new Client;
        return *client;
    }

    // The instalment balances of the loans of a population, as the window
    // reads them; their rows.
    int balances(int loans)
    {
        m_balances->Close();
        // loans must be one of the two population sizes: QHash gives 0 for an unknown key, which
        // is neither population's type.
        m_balances->Params().ParamByName(u"CBTETIPO_ID"_qs).SetValue(m_types[loans]);
        m_balances->Open();
        return m_balances->RecordCount();
    }

    size_t heldBytes(int loans)
    {
        // Closed before the first reading, so that rows left from an earlier query do not raise
        // the baseline. The second reading is taken with the dataset still open.
        m_balances->Close();
        const size_t before = HeapHeldAfterTrim();
        balances(loans);
        const size_t after = HeapHeldAfterTrim();
        m_balances->Close();
        return after - before;
    }

private:
    Client()
    {
        const QString path = m_folder.filePath(u"qntr.sqlite"_qs);
        m_md.reset(OpenBenchClient(m_folder));
        Database database(DatabaseSettings::sqlite(path));
        // Two loan definitions of types of their own, so that each population is one query.
        database.writeTransaction([&] {
            // The small population gets type 90 and definition 900, the large one 91 and 910.
            int type = 90;
            for (const int loans : {FewLoans, ManyLoans}) {
                m_types[loans] = type;
                database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, ?, 1)"_qs,
                              {type, u"Préstamo %1"_qs.arg(loans)});
                database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, "
                              "PRC_ID) VALUES (?, 1, ?, 1, ?, 5)"_qs,
                              {type * 10, type, u"Ayuda %1"_qs.arg(loans)});
                // All the loans belong to one member, so the two populations differ in number of
                // loans, not of members.
                const QVariant member = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
                for (int loan = 0; loan < loans; ++loan) {
                    // Issue dates run over 300 days, from 2026-01-01 to 2026-10-27, and then start
                    // again.
                    const QString issued = SqlDialect::dateText(TDateTime::encodeDate(2026, 1, 1).addDays(loan % 300));
                    const QVariant main = database.insertReturning(
                        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                        "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, CUOTAS, USR_ID) VALUES (?, ?, 5, ?, ?, ?, "
                        "1, ?, 'X', 6000, 0, ?, 1)"_qs,
                        {type * 10, type, member, issued, issued, loan + 1, Instalments}, u"CBTE_ID"_qs);
                    for (int n = 1; n <= Instalments; ++n) {
                        // Every 30 days from the issue: loan 0 has its first instalment due on
                        // 2026-01-31, and the latest of all falls on 2027-04-25, well before the
                        // HASTA set below.
                        const QString due =
                            SqlDialect::dateText(TDateTime::encodeDate(2026, 1, 1).addDays(loan % 300 + 30 * n));
                        // The first two instalments have no balance left and the other four owe
                        // 1,000 each. All six still count as rows in the check made by
                        // CuotasSaldos.
                        const QVariant instalment = database.insertReturning(
                            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                            "FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (34, 2, 5, ?, "
                            "?, ?, ?, 1, ?, 'X', 1000, ?, 1)"_qs,
                            {member, issued, due, due, n, n <= 2 ? 0 : 1000}, u"CBTE_ID"_qs);
                        // Instalments have type 2, not their loan's type, so this link is what
                        // ties them to the loan whose type the query asks for.
                        database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) "
                                      "VALUES (?, ?, 2)"_qs,
                                      {instalment, main});
                    }
                }
                ++type;
            }
        });
        m_shcMDQ = std::make_unique<TSharedConnection>(m_md->SharedConnectionParent(), u"rdmMDQ"_qs);
        m_balances = std::make_unique<TFBClientDataSet>();
        m_balances->SetRemoteServer(m_shcMDQ.get());
        m_balances->SetProviderName(u"prCuotasAECSaldos"_qs);
        // Makes Open bring every row at once. With rows fetched on demand, RecordCount and the
        // bytes held could cover only a part.
        m_balances->SetFetchOnDemand(false);
        // The two ids are small integers and the other three are dates. CBTETIPO_ID gets its value
        // in balances, at each query.
        for (const char* name : {"FEC_CONS", "BZO_ID", "CBTETIPO_ID", "DESDE", "HASTA"})
            m_balances->Params().CreateParam(QLatin1String(name) == QLatin1String("BZO_ID")
                                                     || QLatin1String(name) == QLatin1String("CBTETIPO_ID")
                                                 ? ftSmallint
                                                 : ftDate,
                                             QString::fromLatin1(name), TParamType::Input);
        m_balances->Params().ParamByName(u"FEC_CONS"_qs).SetValue(TDateTime::encodeDate(2026, 12, 1));
        m_balances->Params().ParamByName(u"DESDE"_qs).SetValue(TDateTime::encodeDate(2026, 12, 1));
        m_balances->Params().ParamByName(u"HASTA"_qs).SetValue(TDateTime::encodeDate(2050, 1, 1));
        m_balances->SetSID(UserSession().SID);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TSharedConnection> m_shcMDQ;
    std::unique_ptr<TFBClientDataSet> m_balances;
    QHash<int, int> m_types;
};

void CuotasSaldos(benchmark::State& state)
{
    Client& client = Client::instance();
    const int loans = int(state.range(0));
    // Expects 12,000 or 120,000 rows, so that a query returning fewer cannot pass for a fast one.
    for (auto _ : state)
        if (client.balances(loans) != loans * Instalments)
            state.SkipWithError("the instalments were not all read");
}
BENCHMARK(CuotasSaldos)->Arg(FewLoans)->Arg(ManyLoans)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace BenchFixedTerm

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ParamSys().CurrencyDecimals = 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    using namespace BenchFixedTerm;
    // Built here, after the application object and before the benchmarks, so that inserting the
    // 22,000 loans falls into no timing.
    Client& client = Client::instance();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("certificate schedule of 3,650 days / 365", "Schedule/3650", "Schedule/365", 15);
    reporter.printRatio("instalment balances of 20,000 loans / 2,000", "CuotasSaldos/20000", "CuotasSaldos/2000", 12);
    // Measured after the benchmarks, when earlier queries have normally filled whatever is
    // allocated once and kept, so that it does not count against the first population.
    const size_t few = client.heldBytes(FewLoans);
    const size_t many = client.heldBytes(ManyLoans);
    // Ten times the rows should hold about ten times the bytes; the budget of 11 leaves a tenth
    // over that.
    std::printf("bytes held by the balances of 20,000 loans / 2,000: %.4f (budget 11; %zu and %zu bytes)\n",
                double(many) / double(few), many, few);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
