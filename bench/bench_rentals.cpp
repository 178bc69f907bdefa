// The rentals: ratios measured side by side in one run (client, in-process
// server and SQLite on one thread):
//  - the properties browser's unit states on a date, 50,000 units and 200,000
//    contracts, cost at most 2x the same SELECT run through SQLite's C API,
//    and hold at most 1.2x the bytes per unit that 5,000 of those units hold;
//  - the availability check of a unit over 200,000 contracts costs at most 2x
//    the same check over 2,000 (the contracts are indexed by unit);
//  - opening a stored document of 20 MB expands it into its file as it goes:
//    the bytes held meanwhile are at most 1.2x those of a document of 2 MB.
#include "BenchClient.h"
#include "MedianReporter.h"
#include "common/CompresionFunciones.h"
#include "common/DateTime.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uDoc.h"
#include "qntrcli/datamodules/uMDG.h"
#include "server/AppServerModules.h"
#include "server/ProviderCatalog.h"
#include "server/ProviderSql.h"
#include "server/RecordsRequest.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/SqlDialect.h"
#include "server/services/RentalProviders.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace BenchRentals {

constexpr int Units = 50000;
constexpr int FewUnits = 5000;
constexpr int ContractsPerUnit = 4;
constexpr int SmallUnits = 500;
const TDateTime StateDate = TDateTime::encodeDate(2024, 6, 15);

// Properties of ten units each; every unit rented once a year from 2021 to
// 2024, one in fifty removed from rent in 2023.
void insertRentals(Database& database, int units)
{
    database.writeTransaction([&] {
        database.exec(u"INSERT INTO INMUEBLES (DESCRIPCION, CALLE, NRO_PUERTA, LOC_ID, SUPERFICIE_TOTAL, DOMICILIO) "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT 'EDIFICIO ' || i, 'CALLE ' || (i % 97), CAST(i % 9999 AS TEXT), "
                      "(SELECT MIN(LOC_ID) FROM LOCALIDADES), 1000, 'CALLE ' || (i % 97) || ' ' || (i % 9999) "
                      "FROM n"_qs,
                      {units / 10});
        database.exec(u"INSERT INTO INMUEBLES_UNIDAD (INMUEBLE_ID, INMUEBLE_TIPO_ID, INMUEBLE_TIPO, PISO, DPTO, "
                      "SUPERFICIE, SUPERFICIE_PROPIA, SUPERFICIE_COMUN, SUPERFICIE_PORC, FEC_BAJA) "
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9) "
                      "SELECT p.INMUEBLE_ID, 2, 'Departamento', CAST(n.i AS TEXT), 'A', 75, 70, 5, 10, "
                      "CASE WHEN (p.INMUEBLE_ID * 10 + n.i) % 50 = 0 THEN '2023-03-01' END "
                      "FROM INMUEBLES p CROSS JOIN n WHERE p.DESCRIPCION LIKE 'EDIFICIO %'"_qs);
        database.exec(u"INSERT INTO ALQUILERES (CLI_ID, INMUEBLE_UNIDAD_ID, INMUEBLE_USO_ID, FEC_INI, FEC_FIN) "
                      "WITH RECURSIVE y(n) AS (SELECT 2021 UNION ALL SELECT n + 1 FROM y WHERE n < ?) "
                      "SELECT 1 + u.INMUEBLE_UNIDAD_ID % 7, u.INMUEBLE_UNIDAD_ID, 1, y.n || '-01-01', y.n || '-12-31' "
                      "FROM INMUEBLES_UNIDAD u JOIN INMUEBLES p ON p.INMUEBLE_ID = u.INMUEBLE_ID CROSS JOIN y "
                      "WHERE p.DESCRIPCION LIKE 'EDIFICIO %'"_qs,
                      {2020 + ContractsPerUnit});
    });
}

QString migratedWithRentals(const QTemporaryDir& folder, const QString& name, int units)
{
    const QString file = folder.filePath(name);
    Database database(DatabaseSettings::sqlite(file));
    MigrateServerDatabase(database, [](const QString&) { return BenchPassword; });
    insertRentals(database, units);
    return file;
}

// Bytes in use on the heap, the large blocks glibc maps apart included.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The most bytes in use while Work runs, over those in use before, sampled
// from a second thread.
size_t peakHeldDuring(const std::function<void()>& Work)
{
    malloc_trim(0);
    const size_t before = heapInUse();
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{before};
    std::thread sampler([&] {
        while (!done.load()) {
            const size_t now = heapInUse();
            if (now > peak.load())
                peak.store(now);
        }
    });
    Work();
    done.store(true);
    sampler.join();
    return peak.load() > before ? peak.load() - before : 0;
}

class World
{
public:
    static World& instance()
    {
        if (!holder())
            holder().reset(new World);
        return *holder();
    }
    // Before the application goes: the client's connection needs it to close.
    static void release() { holder().reset(); }

    // The browser's unit states on the date; with Limit, only the first units.
    int openStates(int Limit)
    {
        TFBClientDataSet& states = *m_states;
        states.Close();
        states.ClearConditions();
        if (Limit > 0)
            states.AddCondition(u"INMUEBLES_UNIDAD.INMUEBLE_UNIDAD_ID"_qs, Limit, coLessOrEqual, false);
        states.Params().ParamByName(u"FECHA"_qs).SetValue(Variant(StateDate));
        states.Open();
        return states.RecordCount();
    }
    void closeStates() { m_states->Close(); }

    // Steps through every row of the provider's SELECT with SQLite's C API.
    int runRawStates()
    {
        const ProviderDecl& provider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prInmueblesUnidades"_qs);
        Variant params = Variant::arrayOf({Variant::arrayOf({u"FECHA"_qs, Variant(StateDate)})});
        const SqlStatement statement =
            BuildProviderSelect(provider, SqlDialect(SqlBackend::SQLite), params, {}, {}, 0, -1);
        sqlite3_stmt* prepared = nullptr;
        const QByteArray sql = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(m_raw, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
            std::abort();
        QList<QByteArray> texts;
        for (int i = 0; i < statement.binds.size(); ++i) {
            texts.append(statement.binds[i].toString().toUtf8());
            sqlite3_bind_text(prepared, i + 1, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
        }
        int rows = 0;
        const int columns = sqlite3_column_count(prepared);
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(prepared, column));
            ++rows;
        }
        sqlite3_finalize(prepared);
        return rows;
    }

    Database& large() { return *m_large; }
    Database& small() { return *m_small; }

private:
    static std::unique_ptr<World>& holder()
    {
        static std::unique_ptr<World> world;
        return world;
    }

    World()
    {
        const QString large = migratedWithRentals(m_folder, u"qntr.sqlite"_qs, Units);
        const QString small = migratedWithRentals(m_folder, u"small.sqlite"_qs, SmallUnits);
        m_large = std::make_unique<Database>(DatabaseSettings::sqlite(large));
        m_small = std::make_unique<Database>(DatabaseSettings::sqlite(small));
        m_modules = MakeAppServerModules();
        if (sqlite3_open_v2(large.toUtf8().constData(), &m_raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        m_md.reset(LoginBenchClient(m_folder, large));
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_md->SetSessionOnModules();
        m_states = std::make_unique<TFBClientDataSet>();
        m_states->SetRemoteServer(&m_mdg->shcMDG());
        m_states->SetProviderName(u"prInmueblesUnidades"_qs);
        m_states->SetFetchOnDemand(false);
        m_states->Params().CreateParam(ftDate, u"FECHA"_qs, TParamType::Input);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_large;
    std::unique_ptr<Database> m_small;
    std::unique_ptr<ServerModules> m_modules;
    sqlite3* m_raw = nullptr;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TFBClientDataSet> m_states;
};

void UnitStates(benchmark::State& state)
{
    World& world = World::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.openStates(0));
    world.closeStates();
}
BENCHMARK(UnitStates)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void RawUnitStates(benchmark::State& state)
{
    World& world = World::instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.runRawStates());
}
BENCHMARK(RawUnitStates)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A unit in the middle of the list, checked for a period after its contracts.
void Availability(benchmark::State& state, Database& database, int units)
{
    const TDateTime from = TDateTime::encodeDate(2025, 1, 1);
    const TDateTime to = TDateTime::encodeDate(2025, 12, 31);
    int unit = 0;
    for (auto _ : state) {
        unit = unit % units + 1;
        benchmark::DoNotOptimize(IsRentalUnitAvailable(database, unit, -1, from, to));
    }
}

void AvailabilityLarge(benchmark::State& state) { Availability(state, World::instance().large(), Units); }
BENCHMARK(AvailabilityLarge)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void AvailabilitySmall(benchmark::State& state) { Availability(state, World::instance().small(), SmallUnits); }
BENCHMARK(AvailabilitySmall)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Words, so the document compresses as office files do.
QByteArray documentOf(qsizetype bytes)
{
    static const QByteArray words[] = {"alquiler ", "contrato ", "garantía ", "inmueble ", "locatario ", "canon ",
                                       "vigencia ", "cláusula ", "\n"};
    QRandomGenerator random(7);
    QByteArray content;
    content.reserve(bytes);
    while (content.size() < bytes)
        content.append(words[random.bounded(int(std::size(words)))]);
    content.truncate(bytes);
    return content;
}

// The stored row of a document, as the documents list holds it.
class DocumentRow
{
public:
    explicit DocumentRow(qsizetype bytes)
    {
        m_row.FieldDefs().Add(u"EXTENSION"_qs, ftString, 10);
        m_row.FieldDefs().Add(u"DOCUMENTO"_qs, ftBlob);
        m_row.CreateDataSet();
        m_row.Append();
        m_row.FieldByName(u"EXTENSION"_qs)->SetAsString(u"txt"_qs);
        m_row.FieldByName(u"DOCUMENTO"_qs)->SetAsBytes(TCompresionFunciones::Comprimir(documentOf(bytes)));
        m_row.Post();
        m_source.SetDataSet(&m_row);
    }

    void open()
    {
        QString name;
        TDoc::BlobToTempFile(u"EXTENSION"_qs, u"DOCUMENTO"_qs, name, &m_source);
        QFile::remove(name);
    }

private:
    TClientDataSet m_row;
    TDataSource m_source;
};

size_t HeldOpening(qsizetype bytes)
{
    DocumentRow row(bytes);
    row.open();
    size_t least = SIZE_MAX;
    for (int i = 0; i < 3; ++i)
        least = std::min(least, peakHeldDuring([&row] { row.open(); }));
    return least;
}

} // namespace BenchRentals

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("unit states on a date, 50,000 units and 200,000 contracts / same SELECT", "UnitStates",
                        "RawUnitStates", 2);
    reporter.printRatio("availability check, over 200,000 contracts / over 2,000", "AvailabilityLarge",
                        "AvailabilitySmall", 2);

    using namespace BenchRentals;
    World& world = World::instance();
    // Bytes per unit the open list holds, once the first opening's caches are made.
    const auto heldPerUnit = [&world](int limit, int units) {
        world.openStates(limit);
        world.closeStates();
        malloc_trim(0);
        const size_t before = heapInUse();
        world.openStates(limit);
        const size_t held = heapInUse() - before;
        world.closeStates();
        return double(held) / units;
    };
    const double perFew = heldPerUnit(FewUnits, FewUnits);
    const double perAll = heldPerUnit(0, Units);
    World::release();
    std::printf("unit states, bytes per unit held by 50,000 / by 5,000: %.4f (budget 1.2; %.0f and %.0f bytes)\n",
                perAll / perFew, perAll, perFew);

    const size_t small = HeldOpening(2 << 20);
    const size_t large = HeldOpening(20 << 20);
    if (small > 0)
        std::printf("opening a document, bytes held for 20 MB / for 2 MB: %.4f (budget 1.2; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
