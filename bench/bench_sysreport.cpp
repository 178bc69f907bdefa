// System report 2 (the active clients or members list) printed to PDF from
// its demo template through the report module and the in-process server,
// ratios measured side by side in one run on one database of 20,000 clients
// and 2,000 members (run it pinned to one CPU: taskset -c N):
//  - the list of the 20,000 clients costs at most 12x the list of the 2,000
//    members (the same routine, template and server query);
//  - the rows are read in packets: the records requests of one run are the
//    same for both lists (none per row);
//  - the bytes held while the report is ready (allocator statistics) are at
//    most 12x those of the 2,000 members.
#include "CountingAppServer.h"
#include "MedianReporter.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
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
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchSysReport {

constexpr int Clients = 20000;
constexpr int Members = 2000;
const QString Password = u"Clave de medición 1"_qs;

// Clients of the clients' plan and members of the adherents' plan (book 2).
void insertPeople(Database& database)
{
    database.writeTransaction([&] {
        database.exec(u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, SEXO_ID, "
                      "IVA_CLASIF_ID, PAIS_ID) "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT 'APELLIDO' || (i % 977), 'NOMBRE ' || i, 'APELLIDO' || (i % 977) || ' NOMBRE ' || i, "
                      "1, 30000000 + i, 2 + i % 2, 4, 1 FROM n"_qs,
                      {Clients + Members});
        database.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA) "
                      "SELECT p.PER_ID, CASE WHEN CAST(substr(p.NOMBRES, 8) AS INTEGER) <= ? THEN 2 ELSE 1 END, "
                      "printf('B%07d', p.PER_ID), CASE WHEN CAST(substr(p.NOMBRES, 8) AS INTEGER) <= ? THEN 2 ELSE 4 "
                      "END, '2024-01-15' FROM PERSONAS p WHERE p.NOMBRES LIKE 'NOMBRE %'"_qs,
                      {Members, Members});
    });
}

class World
{
public:
    static World& instance()
    {
        if (!s_world)
            s_world.reset(new World);
        return *s_world;
    }
    // The client and its in-process server go before the application does.
    static void release() { s_world.reset(); }

    // Prints report 2 of the client type to PDF; returns the PDF's size.
    qsizetype print(int clientType)
    {
        TVariables bag;
        bag.SetValue(u"CLI_TIPO_ID"_qs, clientType);
        bag.SetValue(u"FIELD_ORDER"_qs, u"PER.RZ_SOC"_qs);
        m_pdfBytes = 0;
        m_mdr->RunSysReport(2, bag);
        return m_pdfBytes;
    }

    int requests() const { return m_counter->requests; }
    void resetRequests() { m_counter->requests = 0; }
    size_t heldAtOutput() const { return m_heldAtOutput; }

private:
    static inline std::unique_ptr<World> s_world;

    World()
    {
        const QString file = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            Database database(DatabaseSettings::sqlite(file));
            MigrateServerDatabase(database, [](const QString&) { return Password; });
            insertPeople(database);
        }
        const QString settings = m_folder.filePath(u"qntrcli.ini"_qs);
        QFile ini(settings);
        if (!ini.open(QIODevice::WriteOnly))
            std::abort();
        ini.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=" + file.toUtf8() + "\n");
        ini.close();
        m_md.reset(CreateDataModule<TMD>(nullptr, settings));
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-CAJA-1"_qs, u"127.0.0.1"_qs});
        const Variant session = m_md->CallLogin(u"admin"_qs, Password, info);
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        UserSession().UsrName = u"admin"_qs;
        m_mdr.reset(CreateDataModule<TMDR>(nullptr));
        m_md->SetSessionOnModules();
        ParamSys().AfiPlanTalID = 2;
        m_counter = std::make_unique<CountingAppServer>(m_mdr->shcMDR());
        m_mdr->tbClientes->SetRemoteServer(m_counter.get());
        // To PDF in memory, as a clerk's export would write it.
        m_mdr->ReportOutput = [this](TDBReport& report) {
            for (int i = 0; i < report.GetVariables().Count(); ++i) {
                const TVariable& variable = report.GetVariables().GetItem(i);
                report.Report().SetVariable(variable.Name, QuotedStringLiteral(variable.Value.toString()));
            }
            report.Report().PrepareReport();
            const QByteArray pdf = report.Report().PdfBytes();
            m_heldAtOutput = mallinfo2().uordblks;
            m_pdfBytes = pdf.size();
        };
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDR> m_mdr;
    std::unique_ptr<CountingAppServer> m_counter;
    qsizetype m_pdfBytes = 0;
    size_t m_heldAtOutput = 0;
};

void ClientsList(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(World::instance().print(1));
}
BENCHMARK(ClientsList)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void MembersList(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(World::instance().print(2));
}
BENCHMARK(MembersList)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Records requests and bytes held by one run of each list.
struct Footprint
{
    int requests = 0;
    size_t held = 0;
};

Footprint footprint(int clientType)
{
    World& world = World::instance();
    world.resetRequests();
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    world.print(clientType);
    const size_t at = world.heldAtOutput();
    return {world.requests(), at > before ? at - before : 0};
}

} // namespace BenchSysReport

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    using namespace BenchSysReport;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("system report 2 to PDF, 20,000 clients / 2,000 members", "ClientsList", "MembersList", 12);
    const Footprint members = footprint(2);
    const Footprint clients = footprint(1);
    std::printf("records requests per run: %d for 20,000 clients, %d for 2,000 members (budget: equal)\n",
                clients.requests, members.requests);
    if (members.held > 0)
        std::printf("bytes held, 20,000 clients / 2,000 members: %.4f (budget 12)\n",
                    double(clients.held) / double(members.held));
    std::fflush(stdout);
    World::release();
    return 0;
}
