// Budgets of the application server, as ratios read side by side on one file:
//  - the first packet (50 rows) of a provider over 1,000,000 rows, read by a
//    client dataset through the socket, costs at most 2x SQLite's own LIMIT
//    query; a deep packet (the last 50 rows) is reported;
//  - saving a 10,000-row insert delta through the socket runs at least at 25%
//    of the rate of SQLite's own batched inserts in one transaction.
#include "server/AppServerHandler.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "MedianReporter.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/ProviderEngine.h"
#include "midas/RemoteAppServer.h"
#include "server/ServerMigrations.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/TableDecl.h"
#include "server/AppServerModules.h"
#include "midas/SocketConnection.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace BenchServer {

constexpr int ProviderRows = 1000000;
constexpr int PacketSize = 50;
constexpr int InsertedRows = 10000;
const QString BenchPassword = u"Clave de medición"_qs;
const QString ModuleName = u"rdmMedicion"_qs;

// Movements: a key, a text, an amount and a date, like most of the system's lists.
TableDecl movementsTable(QStringView name)
{
    using namespace TableColumns;
    return TableDecl{name, {
        Key(u"MOV_ID"),
        Text(u"DETALLE", 60).notNull(),
        Bcd(u"IMPORTE"),
        Date(u"FECHA"),
    }};
}

const TableDecl& movementsTable()
{
    static const TableDecl table = movementsTable(u"MOVIMIENTOS");
    return table;
}

const TableDecl& insertsTable()
{
    static const TableDecl table = movementsTable(u"ALTAS");
    return table;
}

std::shared_ptr<ProviderDecl> movements(QStringView name, const TableDecl& table)
{
    return ProviderBuilder(name, table).take({u"MOV_ID", u"DETALLE", u"IMPORTE", u"FECHA"}).build();
}

void check(int code, sqlite3* db)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// SQLite's own interface on the same file, with the server's settings.
class RawSqlite
{
public:
    explicit RawSqlite(const QString& path)
    {
        check(sqlite3_open(path.toUtf8().constData(), &m_db), m_db);
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
    }
    ~RawSqlite() { sqlite3_close(m_db); }
    void exec(const char* sql) { check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        check(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), m_db);
        return statement;
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

void insertRows(RawSqlite& raw, const char* table, int first, int count)
{
    const QByteArray sql = QByteArray("INSERT INTO ") + table + " (DETALLE, IMPORTE, FECHA) VALUES (?, ?, ?)";
    sqlite3_stmt* insert = raw.prepare(sql.constData());
    raw.exec("BEGIN IMMEDIATE");
    for (int i = first; i < first + count; ++i) {
        const QByteArray text = QByteArray("Movimiento ") + QByteArray::number(i);
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, (i % 100000) / 100.0);
        sqlite3_bind_text(insert, 3, "2024-05-31", -1, SQLITE_STATIC);
        check(sqlite3_step(insert), raw.handle());
        sqlite3_reset(insert);
    }
    raw.exec("COMMIT");
    sqlite3_finalize(insert);
}

// One file with the server's schema and 1,000,000 movements, a server on a
// thread of its own, and a logged-in client over TCP.
class Bench
{
public:
    static Bench& instance()
    {
        static Bench bench;
        return bench;
    }

    QString path;
    std::unique_ptr<TransportTestSupport::TestServer> server;
    SocketConnection connection;
    std::unique_ptr<RemoteAppServer> module;
    QString sessionId;

private:
    Bench()
    {
        TransportTestSupport::EnsureCoreApplication();
        path = m_folder.filePath(u"medicion.sqlite"_qs);
        {
            Database database(DatabaseSettings::sqlite(path));
            MigrateServerDatabase(database, [](const QString&) { return BenchPassword; });
            Migrations movementTables;
            MigrationStep step;
            step.version = 1;
            step.tables = {&movementsTable(), &insertsTable()};
            movementTables.add(u"medicion"_qs, {step});
            movementTables.run(database);
        }
        {
            RawSqlite raw(path);
            insertRows(raw, "MOVIMIENTOS", 1, ProviderRows);
        }
        auto modules = MakeAppServerModules();
        auto bench = std::make_unique<ServerModule>(ModuleName);
        bench->addProvider(movements(u"prMovimientos", movementsTable()));
        bench->addProvider(movements(u"prAltas", insertsTable()));
        modules->add(std::move(bench));
        server = std::make_unique<TransportTestSupport::TestServer>(
            AppServerHandlerFactory(std::move(modules), DatabaseSettings::sqlite(path)));
        connection.SetPort(server->port());
        VariantArray arguments{u"admin"_qs, BenchPassword, Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs})};
        sessionId = connection.GetServer().Call(1, arguments)[0].toString();
        module = std::make_unique<RemoteAppServer>(connection, ModuleName);
    }
    QTemporaryDir m_folder;
};

void bindDataSet(TFBClientDataSet& dataSet, const QString& provider)
{
    Bench& bench = Bench::instance();
    dataSet.SetRemoteServer(bench.module.get());
    dataSet.SetProviderName(provider);
    dataSet.SetSID(bench.sessionId);
}

void FirstPacketThroughSocket(benchmark::State& state)
{
    TFBClientDataSet movements;
    bindDataSet(movements, u"prMovimientos"_qs);
    movements.SetPacketRecords(PacketSize);
    for (auto _ : state) {
        movements.Open();
        benchmark::DoNotOptimize(movements.RecordCount());
        movements.Close();
    }
}
BENCHMARK(FirstPacketThroughSocket)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The packet the provider would send after 999,950 rows, by its envelope.
void DeepPacketThroughSocket(benchmark::State& state)
{
    Bench& bench = Bench::instance();
    const Variant envelope = Variant::arrayOf({Variant::arrayOf({u"SID"_qs, bench.sessionId}),
                                               Variant::arrayOf({u"OffsetRow"_qs, ProviderRows - PacketSize, PacketSize}),
                                               Variant(), Variant(), Variant()});
    for (auto _ : state) {
        Variant ownerData = envelope;
        Variant params;
        int recsOut = 0;
        benchmark::DoNotOptimize(bench.module->AS_GetRecords(u"prMovimientos"_qs, PacketSize, recsOut, grMetaData,
                                                              QString(), params, ownerData));
        if (recsOut != PacketSize)
            state.SkipWithError("the deep packet is short");
    }
}
BENCHMARK(DeepPacketThroughSocket)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Where the first packet's time goes: the provider engine alone on the same
// file, and a call that reads nothing (the socket's round trip).
void FirstPacketInEngine(benchmark::State& state)
{
    Database database(DatabaseSettings::sqlite(Bench::instance().path));
    const auto provider = movements(u"prMovimientos", movementsTable());
    ProviderEngine engine(database);
    const Variant envelope = Variant::arrayOf({Variant::arrayOf({u"SID"_qs, QString()}),
                                               Variant::arrayOf({u"OffsetRow"_qs, 0, PacketSize}), Variant(),
                                               Variant(), Variant()});
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.getRecords(*provider, PacketSize, Variant(), envelope));
}
BENCHMARK(FirstPacketInEngine)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void RoundTripThroughSocket(benchmark::State& state)
{
    Bench& bench = Bench::instance();
    for (auto _ : state) {
        VariantArray none;
        benchmark::DoNotOptimize(bench.connection.GetServer().Call(15, none));
    }
}
BENCHMARK(RoundTripThroughSocket)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void readRows(benchmark::State& state, const char* sql)
{
    RawSqlite raw(Bench::instance().path);
    sqlite3_stmt* query = raw.prepare(sql);
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(query, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(query, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(query, 3));
            ++rows;
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(query);
}

void RawSqliteLimit(benchmark::State& state)
{
    // One row more than the packet, as the provider reads to know if more remain.
    readRows(state, "SELECT MOV_ID, DETALLE, IMPORTE, FECHA FROM MOVIMIENTOS ORDER BY MOV_ID LIMIT 51");
}
BENCHMARK(RawSqliteLimit)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void RawSqliteDeepLimit(benchmark::State& state)
{
    readRows(state, "SELECT MOV_ID, DETALLE, IMPORTE, FECHA FROM MOVIMIENTOS ORDER BY MOV_ID LIMIT 51 OFFSET 999950");
}
BENCHMARK(RawSqliteDeepLimit)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void ApplyInsertDeltaThroughSocket(benchmark::State& state)
{
    TFBClientDataSet inserts;
    bindDataSet(inserts, u"prAltas"_qs);
    inserts.SetPacketRecords(0);
    inserts.Open();
    for (int i = 1; i <= InsertedRows; ++i) {
        inserts.Append();
        inserts.FieldByName(u"DETALLE"_qs)->SetAsString(u"Movimiento %1"_qs.arg(i));
        inserts.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromRaw(qint64(i % 100000) * 100));
        inserts.FieldByName(u"FECHA"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 5, 31));
        inserts.Post();
    }
    const Variant delta = inserts.Delta();
    RawSqlite raw(Bench::instance().path);
    for (auto _ : state) {
        Variant ownerData = Variant::arrayOf({Variant::arrayOf({u"SID"_qs, Bench::instance().sessionId})});
        int errorCount = 0;
        const Variant result =
            Bench::instance().module->AS_ApplyUpdates(u"prAltas"_qs, delta, 0, errorCount, ownerData);
        if (errorCount != 0)
            state.SkipWithError("the server rejected rows");
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        raw.exec("DELETE FROM ALTAS");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * InsertedRows);
}
BENCHMARK(ApplyInsertDeltaThroughSocket)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void RawBatchedInserts(benchmark::State& state)
{
    RawSqlite raw(Bench::instance().path);
    for (auto _ : state) {
        insertRows(raw, "ALTAS", 1, InsertedRows);
        state.PauseTiming();
        raw.exec("DELETE FROM ALTAS");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * InsertedRows);
}
BENCHMARK(RawBatchedInserts)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace BenchServer

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchServer::Bench::instance(); // the million rows are written before any timing
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("First packet through the socket / raw SQLite LIMIT", "FirstPacketThroughSocket",
                        "RawSqliteLimit", 2);
    reporter.printRatio("First packet in the engine alone / raw SQLite LIMIT", "FirstPacketInEngine", "RawSqliteLimit");
    reporter.printRatio("Socket round trip of an empty call / raw SQLite LIMIT", "RoundTripThroughSocket",
                        "RawSqliteLimit");
    reporter.printRatio("Deep packet through the socket / raw SQLite LIMIT OFFSET", "DeepPacketThroughSocket",
                        "RawSqliteDeepLimit");
    reporter.printRatio("Deep packet / first packet through the socket", "DeepPacketThroughSocket",
                        "FirstPacketThroughSocket");
    reporter.printRatio("Apply rate / raw insert rate (at least)", "RawBatchedInserts", "ApplyInsertDeltaThroughSocket",
                        0.25);
    benchmark::Shutdown();
    return 0;
}
