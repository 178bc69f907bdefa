// System report 64 (the members' account statements of March 2024) made
// for every selected member from its demo template through the report
// module and the in-process server, ratios measured side by side in one run
// on one database of 2,000 members, each with a current account, a debt due
// in each of January, February and March and a receipt paying part of
// February's (run it pinned to one CPU: taskset -c N):
//  - the statements of the 2,000 members cost at most 12x those of 200;
//  - each member costs the same fixed set of records requests, none per row;
//  - the bytes held after the 2,000th statement are at most 1.2x those held
//    after the 200th (nothing piles up from member to member).
#include "BenchClient.h"
#include "CountingAppServer.h"
#include "MedianReporter.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/Report.h"
#include "report/ReportExpressions.h"
#include "report/uDBReport.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchStatements {

constexpr int Members = 2000;
constexpr int Few = 200;

void insertMembers(Database& database)
{
    database.writeTransaction([&] {
        // The surname RESUMEN marks the benchmark's persons: the inserts below and the
        // constructor's select find them by it. Document numbers run from 40000001 to 40002000.
        database.exec(u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, SEXO_ID, "
                      "IVA_CLASIF_ID, PAIS_ID) "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT 'RESUMEN', 'SOCIO ' || i, 'RESUMEN SOCIO ' || i, 1, 40000000 + i, 2, 4, 1 FROM n"_qs,
                      {Members});
        database.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA) "
                      "SELECT p.PER_ID, 2, printf('R%07d', p.PER_ID), 2, '2020-01-15' FROM PERSONAS p "
                      "WHERE p.APELLIDO = 'RESUMEN'"_qs);
        // The account number is an R followed by the client's key; the voucher inserts below pick
        // their accounts by that R.
        database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
                      "SELECT 1, c.CLI_ID, 301, 'Cuenta corriente', 1, '2020-01-15', 'R' || c.CLI_ID FROM CLIENTES c "
                      "JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE p.APELLIDO = 'RESUMEN'"_qs);
        const int debtDefinition =
            database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1 AND CBTETIPO_ID = 1"_qs).toInt();
        // One pass adds a debt of 1000 to each of those accounts. The date serves as issue,
        // posting and due date, and the due date later tells February's debt from the other two.
        for (const char* due : {"2024-01-10", "2024-02-10", "2024-03-10"})
            database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, "
                          "FEC_VENC, IMPORTE, SALDO, CBTE_NRO, USR_ID) "
                          "SELECT ?, 1, 1, k.ID, k.CTA_ID, ?, ?, ?, 1000, 1000, k.CTA_ID, 1 FROM CUENTAS k "
                          "WHERE k.NRO_CTA LIKE 'R%'"_qs,
                          {debtDefinition, QString::fromLatin1(due), QString::fromLatin1(due), QString::fromLatin1(due)});
        database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, "
                      "IMPORTE, SALDO, CBTE_NRO, USR_ID) SELECT 2, 4, 1, k.ID, k.CTA_ID, '2024-02-20', '2024-02-20', "
                      "400, 0, k.CTA_ID, 1 FROM CUENTAS k WHERE k.NRO_CTA LIKE 'R%'"_qs);
        // Joins each receipt to its client's debt due on 2024-02-10 and applies 400 of the 1000;
        // the debts of January and March fail the date test. Definition, date and CBTE_NRO =
        // CTA_ID limit r to the receipts written just above.
        database.exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, "
                      "FEC_EMISION) SELECT r.CBTE_ID, d.CBTE_ID, r.CBTE_ID, 400, 1, r.ID, '2024-02-20' FROM CBTES r "
                      "JOIN CBTES d ON d.ID = r.ID AND d.FEC_VENC = '2024-02-10' "
                      "WHERE r.CBTEDEF_ID = 2 AND r.FEC_EMISION = '2024-02-20' AND r.CBTE_NRO = r.CTA_ID"_qs);
    });
}

class World
{
public:
    static World& instance()
    {
        // Built on first use, so the first repetition to get here also pays for making the
        // database; one slow run among five does not become the median.
        if (!s_world)
            s_world.reset(new World);
        return *s_world;
    }
    static void release() { s_world.reset(); }

    // The statements of the first count members, each made into a PDF.
    void print(int count)
    {
        TVariables bag;
        // The keys are held in ascending order, so a run of 200 prints the same members that come
        // first in a run of 2,000.
        bag.SetValue(u"CLIENTES"_qs, Variant(m_members.mid(0, count)));
        bag.SetValue(u"FEC_INI_PER"_qs, TDateTime::encodeDate(2024, 3, 1));
        bag.SetValue(u"FEC_FIN_PER"_qs, TDateTime::encodeDate(2024, 3, 31));
        bag.SetValue(u"PERIODO"_qs, u"marzo de 2024"_qs);
        bag.SetValue(u"OPC_IMP_ID"_qs, 4);
        // The count restarts with each run, so the heap samples fall on the 200th and the 2,000th
        // statement of that run.
        m_printed = 0;
        m_mdr->RunSysReport(64, bag);
    }

    int requests() const { return m_counter->requests; }
    void resetRequests() { m_counter->requests = 0; }
    // A count that was not sampled reads as 0, which main tests before dividing.
    size_t heldAfter(int member) const { return m_held.value(member); }

private:
    static inline std::unique_ptr<World> s_world;

    World()
    {
        const QString file = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            // Scoped so that this connection is closed before the client logs in on the same file.
            Database database(DatabaseSettings::sqlite(file));
            MigrateServerDatabase(database, [](const QString&) { return BenchPassword; });
            insertMembers(database);
            database.select(u"SELECT c.CLI_ID FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                            "WHERE p.APELLIDO = 'RESUMEN' ORDER BY c.CLI_ID"_qs,
                            {}, [this](const QSqlQuery& row) { m_members.append(row.value(0).toInt()); });
        }
        m_md.reset(LoginBenchClient(m_folder, file));
        UserSession().UsrName = u"admin"_qs;
        m_mdr.reset(CreateDataModule<TMDR>(nullptr));
        m_md->SetSessionOnModules();
        m_counter = std::make_unique<CountingAppServer>(m_mdr->shcMDR());
        // Only data sets that pointed at the report module's own server are rerouted through the
        // counter; those tied to another server keep it and are not counted.
        for (QObject* component : m_mdr->Components().Components())
            if (auto* dataSet = qobject_cast<TFBClientDataSet*>(component); dataSet && dataSet->RemoteServer() == &m_mdr->shcMDR())
                dataSet->SetRemoteServer(m_counter.get());
        m_mdr->ReportOutput = [this](TDBReport& report) {
            for (int i = 0; i < report.GetVariables().Count(); ++i) {
                const TVariable& variable = report.GetVariables().GetItem(i);
                // Values are turned into text and passed as quoted string literals, dates and
                // numbers included.
                report.Report().SetVariable(variable.Name, QuotedStringLiteral(variable.Value.toString()));
            }
            report.Report().PrepareReport();
            // Using the size keeps the PDF from being optimised away, so its making is part of the
            // measured cost.
            benchmark::DoNotOptimize(report.Report().PdfBytes().size());
            ++m_printed;
            // A run of 2,000 passes both marks and overwrites what an earlier run of 200 stored,
            // so the two figures main compares come from the same run. The sample is taken while
            // the report still exists.
            if (m_printed == Few || m_printed == Members)
                m_held.insert(m_printed, mallinfo2().uordblks);
        };
    }

    // Declared first and so destroyed last: the database file outlives the modules that work on
    // it.
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDR> m_mdr;
    std::unique_ptr<CountingAppServer> m_counter;
    VariantArray m_members;
    int m_printed = 0;
    QHash<int, size_t> m_held;
};

void FewStatements(benchmark::State& state)
{
    for (auto _ : state)
        World::instance().print(Few);
}
// A repetition is exactly one run over the members; the five repetitions supply the median.
BENCHMARK(FewStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void AllStatements(benchmark::State& state)
{
    for (auto _ : state)
        World::instance().print(Members);
}
BENCHMARK(AllStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchStatements

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    using namespace BenchStatements;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ten times the members in proportion gives 10, so a budget of 12 leaves a fifth on top.
    reporter.printRatio("report 64 statements, 2,000 members / 200 members", "AllStatements", "FewStatements", 12);
    World& world = World::instance();
    // Drops the requests counted during the benchmarks above.
    world.resetRequests();
    world.print(Few);
    const int few = world.requests();
    world.resetRequests();
    malloc_trim(0);
    world.print(Members);
    const int all = world.requests();
    // With four requests per member both figures are 4.00, from 8,000 / 2,000 and 800 / 200.
    // Twenty more per run, whatever its size, would show as 4.01 against 4.10.
    std::printf("records requests per member: %.2f for 2,000 members, %.2f for 200 (budget: equal)\n",
                double(all) / Members, double(few) / Few);
    if (world.heldAfter(Few) > 0)
        std::printf("bytes held after member 2,000 / after member 200: %.4f (budget 1.2)\n",
                    double(world.heldAfter(Members)) / double(world.heldAfter(Few)));
    std::fflush(stdout);
    // Left to static destruction, the world would go after main returns, when the QGuiApplication
    // no longer exists.
    World::release();
    return 0;
}
