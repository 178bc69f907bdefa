// System reports 22 (an account's movements with its running balance) and 30
// (the loans in force) printed to PDF from their demo templates through the
// report module and the in-process server, ratios measured side by side in
// one run (run it pinned to one CPU: taskset -c N):
//  - report 22 over an account of 50,000 movements costs at most 12x the same
//    report over an account of 5,000, and holds at most 12x the bytes while
//    the report is ready (allocator statistics);
//  - report 30 over an agreement of 20,000 loans costs at most 12x the same
//    report over an agreement of 2,000.
#include "BenchClient.h"
#include "MedianReporter.h"
#include "common/Variables.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/Report.h"
#include "report/ReportExpressions.h"
#include "report/uDBReport.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchTreasuryReports {

// Each large size is ten times its small one, so linear cost gives ratios near 10 against the
// budget of 12.
constexpr int ManyMovements = 50000;
constexpr int FewMovements = 5000;
constexpr int ManyLoans = 20000;
constexpr int FewLoans = 2000;

// Plain keys copied out of the database, so they stay usable after the connection that inserted
// the rows is closed.
struct Fixture
{
    int largeAccount = 0;
    int smallAccount = 0;
    int largeAgreement = 0;
    int smallAgreement = 0;
};

// Two cash accounts moving one value in and out through 2025, and loans of
// definition 33 under two agreements.
Fixture insertRows(Database& database)
{
    Fixture fixture;
    // All the rows go in as one transaction, which keeps the setup quick and lets each MAX() below
    // read back the key of the row just inserted.
    database.writeTransaction([&] {
        // Looping over pointers lets one INSERT serve both accounts and store each new key
        // straight into its fixture field.
        for (int* account : {&fixture.largeAccount, &fixture.smallAccount}) {
            database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
                          "VALUES (5, 1, 101, 'Caja de medición', 1, '2024-01-01', 'M')"_qs);
            *account = database.scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS"_qs).toInt();
        }
        database.exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, 100, 1)"_qs);
        const int value = database.scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
        // The recursive query counts i from 1 to count, and its limit is the first parameter
        // bound. For i = 1 the row has operation 2, date 2025-01-02 and amount 11. The day offset
        // runs from 0 to 359, so the last date is 2025-12-26 and every movement falls inside the
        // period that movements() asks for.
        for (const auto& [account, count] : {std::pair{fixture.largeAccount, ManyMovements},
                                             std::pair{fixture.smallAccount, FewMovements}})
            database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "SELECT ?, ?, 1 + i % 2, 1, date('2025-01-01', '+' || (i % 360) || ' days'), 10 + i % 90 "
                          "FROM n"_qs,
                          {count, account, value});
        // The lowest and highest keys serve as the two agreements, so CONVENIOS needs at least two
        // rows for the large and small loads to stay apart.
        const QVariant first = database.scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS"_qs);
        const QVariant last = database.scalar(u"SELECT MAX(CONV_ID) FROM CONVENIOS"_qs);
        fixture.largeAgreement = first.toInt();
        fixture.smallAgreement = last.toInt();
        const QVariant member = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
        // All loans belong to the same client and differ by i: loan 1 has amount 1001, requested
        // amount 801 and number 1. Numbers start again at 1 for the second agreement. The
        // parameters follow the order of the question marks: the limit, then ID, then CONV_CLI_ID.
        for (const auto& [agreement, count] : {std::pair{first, ManyLoans}, std::pair{last, FewLoans}})
            database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                          "IMP_SOLICITADO, CUOTAS, CONV_CLI_ID, CBTE_NRO, USR_ID) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "SELECT 33, 6, 1, ?, '2025-03-01', 1000 + i, 800 + i, 12, ?, i, 1 FROM n"_qs,
                          {count, member, agreement});
    });
    return fixture;
}

class World
{
public:
    static World& instance()
    {
        // Built on first use, so whichever benchmark runs first also carries the setup in its
        // first repetition; a median over five repetitions is not moved by one slow run.
        if (!s_world)
            s_world.reset(new World);
        return *s_world;
    }
    // Called by main before its QGuiApplication goes out of scope; static destruction would come
    // too late for the modules.
    static void release() { s_world.reset(); }

    // Returns nothing, but the ReportOutput callback that runs during the print leaves its heap
    // reading in m_heldAtOutput.
    void movements(int account)
    {
        TVariables bag;
        bag.SetValue(u"CTA_ID"_qs, account);
        // The same CTA_TIPO_ID that insertRows gave both accounts.
        bag.SetValue(u"CTA_TIPO_ID"_qs, 101);
        bag.SetValue(u"FEC_INI"_qs, TDateTime::encodeDate(2025, 1, 1));
        bag.SetValue(u"FEC_FIN"_qs, TDateTime::encodeDate(2025, 12, 31));
        m_mdr->RunSysReport(22, bag);
    }
    void loans(int agreement)
    {
        TVariables bag;
        bag.SetValue(u"CONV_PER_ID"_qs, agreement);
        // Later than the 2025-03-01 issue date of the inserted loans.
        bag.SetValue(u"FEC_HASTA"_qs, TDateTime::encodeDate(2025, 12, 31));
        m_mdr->RunSysReport(30, bag);
    }

    const Fixture& fixture() const { return m_fixture; }
    // Holds the reading of the latest print, whichever report that was, so it has to be read
    // before another one runs.
    size_t heldAtOutput() const { return m_heldAtOutput; }

private:
    static inline std::unique_ptr<World> s_world;

    World()
    {
        const QString file = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            // The inner block closes this connection before the client's server opens the same
            // file.
            Database database(DatabaseSettings::sqlite(file));
            MigrateServerDatabase(database, [](const QString&) { return BenchPassword; });
            m_fixture = insertRows(database);
        }
        m_md.reset(LoginBenchClient(m_folder, file));
        UserSession().UsrName = u"admin"_qs;
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdr.reset(CreateDataModule<TMDR>(nullptr));
        // Comes after the modules are created, since it hands the login's session on to them.
        m_md->SetSessionOnModules();
        // To PDF in memory, as a clerk's export would write it.
        m_mdr->ReportOutput = [this](TDBReport& report) {
            for (int i = 0; i < report.GetVariables().Count(); ++i) {
                const TVariable& variable = report.GetVariables().GetItem(i);
                // Values go in as quoted string literals, numbers too: 101 becomes the quoted text
                // 101. They have to be set before PrepareReport, which builds the pages from them.
                report.Report().SetVariable(variable.Name, QuotedStringLiteral(variable.Value.toString()));
            }
            report.Report().PrepareReport();
            const QByteArray pdf = report.Report().PdfBytes();
            // Read while the prepared report and the PDF are both alive; after the callback
            // returns, the PDF at least would be gone.
            m_heldAtOutput = mallinfo2().uordblks;
            benchmark::DoNotOptimize(pdf.size());
        };
    }

    // The folder is declared first so that it is destroyed last, after the modules that work on
    // the database inside it.
    QTemporaryDir m_folder;
    Fixture m_fixture;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDR> m_mdr;
    size_t m_heldAtOutput = 0;
};

void MovementsLarge(benchmark::State& state)
{
    for (auto _ : state)
        World::instance().movements(World::instance().fixture().largeAccount);
}
// One iteration per repetition makes each sample a single full print, and the five repetitions
// supply the median.
BENCHMARK(MovementsLarge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void MovementsSmall(benchmark::State& state)
{
    for (auto _ : state)
        World::instance().movements(World::instance().fixture().smallAccount);
}
BENCHMARK(MovementsSmall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void LoansLarge(benchmark::State& state)
{
    for (auto _ : state)
        World::instance().loans(World::instance().fixture().largeAgreement);
}
BENCHMARK(LoansLarge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void LoansSmall(benchmark::State& state)
{
    for (auto _ : state)
        World::instance().loans(World::instance().fixture().smallAgreement);
}
BENCHMARK(LoansSmall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Bytes held while report 22 of the account is ready, over those before.
size_t heldByMovements(int account)
{
    World& world = World::instance();
    // Gives the free memory left by earlier prints back to the system before the baseline is read.
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    world.movements(account);
    const size_t at = world.heldAtOutput();
    // The sizes are unsigned, so a reading below the baseline would wrap to a huge number; it
    // counts as 0 instead.
    return at > before ? at - before : 0;
}

} // namespace BenchTreasuryReports

int main(int argc, char** argv)
{
    // Has to be set before the application is constructed, as Qt chooses its platform there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Takes the benchmark flags out of argv; whatever is left over is reported below and ends the
    // run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    using namespace BenchTreasuryReports;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("report 22 to PDF, 50,000 / 5,000 movements", "MovementsLarge", "MovementsSmall", 12);
    reporter.printRatio("report 30 to PDF, 20,000 / 2,000 loans", "LoansLarge", "LoansSmall", 12);
    // Measured after the timed runs, so World and whatever the earlier prints left allocated are
    // already in the baseline.
    const size_t small = heldByMovements(World::instance().fixture().smallAccount);
    const size_t large = heldByMovements(World::instance().fixture().largeAccount);
    // A small reading of 0 would make the division meaningless, so no ratio is printed then.
    if (small > 0)
        std::printf("bytes held by report 22, 50,000 / 5,000 movements: %.4f (budget 12)\n",
                    double(large) / double(small));
    std::fflush(stdout);
    World::release();
    return 0;
}
