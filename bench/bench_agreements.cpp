// Agreements on the in-process server, ratios of medians measured side by
// side in one run:
//  - opening an agreement (its record with its lists, its clients and its
//    instalment grid with the rows) and saving it with every grid row
//    changed, for 5,000 clients and 200 grid rows, costs at most 12x the same
//    for 500 clients and 20 rows;
//  - the grid wizard adding 2,000 pairs to a grid of 2,000 rows costs at most
//    12x adding 200 to a grid of 200 (the pairs already there are looked up,
//    never searched again row by row).
#include "BenchClient.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/services/AgreementGrid.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>

namespace BenchAgreements {


// An agreement of the client with Clients members and a grid of GridRows rows;
// its CONV_ID and its grid's id.
std::pair<int, int> insertAgreement(Database& database, int Number, int Clients, int GridRows)
{
    std::pair<int, int> ids;
    database.writeTransaction([&] {
        const QString tag = u"CONV%1 "_qs.arg(Number);
        database.exec(u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, SEXO_ID, IVA_CLASIF_ID, "
                      "PAIS_ID) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT ?, 'SOCIO ' || i, ? || i, 1, ? + i, 2, 4, 1 FROM n"_qs,
                      {Clients, tag, tag, Number * 1000000});
        database.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID) "
                      "SELECT p.PER_ID, 2, printf('A%07d', p.PER_ID), t.PLAN_ID, '2024-01-15', t.CLI_EST_ID "
                      "FROM PERSONAS p CROSS JOIN (SELECT PLAN_ID, CLI_EST_ID FROM CLIENTES WHERE CLI_TIPO_ID = 2 "
                      "ORDER BY CLI_ID LIMIT 1) t WHERE p.APELLIDO = ?"_qs,
                      {tag});
        const QVariant agreement = database.insertReturning(
            u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, "
            "CONVGRUPO_ID) SELECT ?, ?, 1, 1, ID, CTA_ID, FEC_INI, FEC_FIN, 1 FROM CONVENIOS WHERE CONV_NRO = 1"_qs,
            {Number, tag}, u"CONV_ID"_qs);
        database.exec(u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, FEC_ALTA, DEFECTO) SELECT c.CLI_ID, ?, "
                      "'2024-01-15', 'S' FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE p.APELLIDO = ?"_qs,
                      {agreement, tag});
        const QVariant grid = database.insertReturning(
            u"INSERT INTO CONV_GRILLA (CONV_ID, DESCRIPCION, ACTIVO) VALUES (?, 'Grilla', 'S')"_qs, {agreement},
            u"CONV_GRILLA_ID"_qs);
        database.exec(u"INSERT INTO CONV_GRILLA_DET (CONV_GRILLA_ID, CAPITAL, CUOTAS, IMP_CUOTA_PROV, IMP_CUOTA_CLI) "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT ?, 1000 * ((i - 1) / 10 + 1), 6 * ((i - 1) % 10 + 1), 100, 0 FROM n"_qs,
                      {GridRows, grid});
        ids = {agreement.toInt(), grid.toInt()};
    });
    return ids;
}

class World
{
public:
    static World& instance()
    {
        static World world;
        return world;
    }

    TMDG& mdg() { return *m_mdg; }
    TFBClientDataSet& clients() { return *m_clients; }
    std::pair<int, int> agreement(int Clients) const { return m_agreements.at(Clients); }

private:
    World()
    {
        TransportTestSupport::EnsureCoreApplication();
        const QString file = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            Database database(DatabaseSettings::sqlite(file));
            MigrateServerDatabase(database, [](const QString&) { return BenchPassword; });
            m_agreements[500] = insertAgreement(database, 500, 500, 20);
            m_agreements[5000] = insertAgreement(database, 5000, 5000, 200);
        }
        m_md.reset(LoginBenchClient(m_folder, file));
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_mdp.reset(CreateDataModule<TMDP>(nullptr));
        m_md->SetSessionOnModules();
        m_clients = std::make_unique<TFBClientDataSet>();
        m_clients->SetRemoteServer(&m_mdp->shcMDP());
        m_clients->SetProviderName(u"prConvClientes"_qs);
        m_clients->SetFetchOnDemand(false);
        m_clients->Params().CreateParam(ftInteger, u"CONV_ID"_qs, TParamType::Input);
    }

    QTemporaryDir m_folder;
    std::map<int, std::pair<int, int>> m_agreements;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TMDP> m_mdp;
    std::unique_ptr<TFBClientDataSet> m_clients;
};

void reopen(TFBClientDataSet& DataSet, const char* Param, int Key)
{
    DataSet.Close();
    DataSet.Params().ParamByName(QString::fromLatin1(Param)).SetAsInteger(Key);
    DataSet.Open();
}

// The agreement dialog and the browser's clients page opened, then the
// agreement and its grid saved with every grid row changed.
void OpenAndSave(benchmark::State& state)
{
    World& world = World::instance();
    const auto [agreement, grid] = world.agreement(int(state.range(0)));
    TMDG& mdg = world.mdg();
    int round = 0;
    for (auto _ : state) {
        ++round;
        reopen(*mdg.tbConvenio, "CONV_ID", agreement);
        reopen(world.clients(), "CONV_ID", agreement);
        reopen(*mdg.tbConvGrilla, "CONV_GRILLA_ID", grid);
        mdg.tbConvenio->Edit();
        mdg.tbConvenio->FieldByName(u"CONV_NOTA"_qs)->SetAsString(u"Revisión %1"_qs.arg(round));
        mdg.tbConvenio->Post();
        if (mdg.tbConvenio->ApplyUpdates(0) != 0)
            std::abort();
        TFBClientDataSet& rows = *mdg.tbConvGrillaDet;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            rows.Edit();
            rows.FieldByName(u"IMP_CUOTA_CLI"_qs)->SetAsCurrency(Currency::fromInt(100 + round % 2));
            rows.Post();
        }
        if (mdg.tbConvGrilla->ApplyUpdates(0) != 0)
            std::abort();
        benchmark::DoNotOptimize(world.clients().RecordCount());
    }
}
BENCHMARK(OpenAndSave)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A grid of N rows in a client dataset, then the wizard's N new pairs.
void WizardGenerate(benchmark::State& state)
{
    const int size = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TClientDataSet rows;
        rows.AddField(u"CONV_GRILLA_DET_ID"_qs, ftInteger);
        for (const char* name : {"CAPITAL", "IMP_CUOTA_PROV", "IMP_CUOTA_CLI"})
            rows.AddField(QString::fromLatin1(name), ftCurrency);
        rows.AddField(u"CUOTAS"_qs, ftInteger);
        rows.CreateDataSet();
        // The rows already there: capitals 1,000 to N / 10 thousands, 10 terms each.
        AgreementGrid::Generate(rows, {Currency::fromInt(1000), Currency::fromInt(1000 * (size / 10)),
                                       Currency::fromInt(1000), 1, 10, 1});
        state.ResumeTiming();
        const AgreementGrid::Generated counts =
            AgreementGrid::Generate(rows, {Currency::fromInt(1000), Currency::fromInt(1000 * (size / 10)),
                                           Currency::fromInt(1000), 11, 20, 1});
        if (counts.generated != size)
            std::abort();
    }
}
BENCHMARK(WizardGenerate)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A client that has run a while has freed large blocks, after which glibc
// keeps blocks of that size on its heap instead of mapping each one afresh;
// without it every growth of a grid's rows past 128 KB pays fresh pages, and
// the run would measure the allocator's first minutes, not the wizard.
void settleAllocator()
{
    void* block = std::malloc(size_t(8) << 20);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

} // namespace BenchAgreements

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchAgreements::settleAllocator();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("agreement opened and saved, 5,000 clients and 200 grid rows / 500 and 20", "OpenAndSave/5000",
                        "OpenAndSave/500", 12);
    reporter.printRatio("grid wizard, 2,000 pairs into 2,000 rows / 200 into 200", "WizardGenerate/2000",
                        "WizardGenerate/200", 12);
    return 0;
}
