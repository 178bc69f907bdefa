// Budgets of the application server, as ratios read side by side on one file,
// with client and server threads on one CPU (the figure on two CPUs, where
// each call crosses between caches, is printed beside it). The first packet's
// and the engine's sides take turns in one benchmark each; the same ratios of
// medians measured apart are printed beside them:
//  - an empty call costs at most 2x a round trip of the same bytes between two
//    threads over loopback TCP in plain C;
//  - the first packet (50 rows) of a provider over 1,000,000 rows, read by a
//    client dataset through the socket, costs at most 2x SQLite's own LIMIT
//    query plus that C round trip for the packet's bytes;
//  - the provider engine alone reads that packet in at most 1.5x SQLite's own
//    LIMIT query;
//  - a deep packet (the last 200, rows 990,000-1,000,000), asked for right
//    after the one before it, costs at most 2x the first packet;
//  - saving a 10,000-row insert delta through the socket runs at least at 25%
//    of the rate of SQLite's own batched inserts in one transaction;
//  - a 10,000-row change whose every row is read, locked and compared with
//    what the client read costs at most 10% more than without that check.
#include "server/AppServerHandler.h"
#include "server/ApplyEngine.h"
#include "server/Session.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/LocalTimeZone.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "InterleavedRepetitions.h"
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

#include "packet/Frame.h"
#include "packet/PacketCodec.h"
#include "packet/Protocol.h"

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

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

// Client and server threads on one CPU, or the calling thread on one CPU and
// every other thread of the process on another: without it the figures swing
// several times between identical runs as the scheduler moves threads.
void pinThreads(int cpus)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    static std::vector<int> usable = [&] {
        std::vector<int> list;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed))
                list.push_back(cpu);
        return list;
    }();
    if (usable.empty())
        return;
    const auto only = [](int cpu) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        return set;
    };
    const cpu_set_t mine = only(usable[0]);
    const cpu_set_t others = only(cpus > 1 && usable.size() > 1 ? usable[1] : usable[0]);
    const pid_t self = pid_t(gettid());
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            const pid_t task = pid_t(atoi(entry->d_name));
            if (task > 0)
                sched_setaffinity(task, sizeof(cpu_set_t), task == self ? &mine : &others);
        }
        closedir(tasks);
    }
}

void pinnedCpus(benchmark::State& state)
{
    pinThreads(int(state.range(0)));
}

// The bytes a call and its reply take on the wire, for the C round trip of the same size.
struct WireSizes
{
    qint64 request = 0;
    qint64 reply = 0;
};

qint64 framedSize(const QByteArray& message)
{
    return encodeFrames(1, message, false, MaxReplySize).size();
}

bool transfer(int socket, char* buffer, qint64 size, bool sending)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t step = sending ? send(socket, buffer + done, size_t(size - done), MSG_NOSIGNAL)
                                     : recv(socket, buffer + done, size_t(size - done), 0);
        if (step <= 0)
            return false;
        done += step;
    }
    return true;
}

// The floor of a call: a thread writes the request's bytes to loopback TCP,
// another reads them and answers with the reply's bytes, in plain C.
class LoopbackPair
{
public:
    explicit LoopbackPair(WireSizes sizes) : m_sizes(sizes), m_buffer(size_t(std::max(sizes.request, sizes.reply)))
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0
            || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("loopback listener");
        m_client = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("loopback connect");
        const int server = accept(listener, nullptr, nullptr);
        close(listener);
        const int on = 1;
        setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_echo = std::thread([this, server] {
            std::vector<char> buffer(m_buffer.size());
            while (transfer(server, buffer.data(), m_sizes.request, false)
                   && transfer(server, buffer.data(), m_sizes.reply, true)) {
            }
            close(server);
        });
    }
    ~LoopbackPair()
    {
        shutdown(m_client, SHUT_RDWR);
        close(m_client);
        m_echo.join();
    }
    void roundTrip()
    {
        if (!transfer(m_client, m_buffer.data(), m_sizes.request, true)
            || !transfer(m_client, m_buffer.data(), m_sizes.reply, false))
            throw std::runtime_error("loopback round trip");
    }

private:
    WireSizes m_sizes;
    std::vector<char> m_buffer;
    int m_client = -1;
    std::thread m_echo;
};

void check(int code, sqlite3* db)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// SQLite's own interface on the same file, with the server's settings: one
// connection a thread, so without the connection's mutex, as the server opens it.
class RawSqlite
{
public:
    explicit RawSqlite(const QString& path)
    {
        check(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
              m_db);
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

// Rows written and deleted again between repetitions leave the log of the
// file full: every read then looks up its pages there first. Reads measured
// after a write start from the same file as the others.
void deleteAndCheckpoint(RawSqlite& raw, const char* table)
{
    raw.exec((QByteArray("DELETE FROM ") + table).constData());
    raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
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
            raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        auto modules = MakeAppServerModules();
        auto bench = std::make_unique<ServerModule>(ModuleName);
        bench->addProvider(movements(u"prMovimientos", movementsTable()), AdministratorGroups);
        bench->addProvider(movements(u"prAltas", insertsTable()), AdministratorGroups);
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

Variant pagingEnvelope(const QString& sessionId, int offset)
{
    return Variant::arrayOf({Variant::arrayOf({u"SID"_qs, sessionId}),
                             Variant::arrayOf({u"OffsetRow"_qs, offset, PacketSize}), Variant(), Variant(), Variant()});
}

// The provider engine alone on the bench's file, reading the first packet.
class EngineOnFile
{
public:
    RecordsReply firstPacket(const Variant& envelope)
    {
        return m_engine.getRecords(*m_provider, PacketSize, Variant(), envelope);
    }

private:
    Database m_database{DatabaseSettings::sqlite(Bench::instance().path)};
    std::shared_ptr<ProviderDecl> m_provider = movements(u"prMovimientos", movementsTable());
    ProviderEngine m_engine{m_database};
};

void FirstPacketThroughSocket(benchmark::State& state)
{
    pinnedCpus(state);
    TFBClientDataSet movements;
    bindDataSet(movements, u"prMovimientos"_qs);
    movements.SetPacketRecords(PacketSize);
    for (auto _ : state) {
        movements.Open();
        benchmark::DoNotOptimize(movements.RecordCount());
        movements.Close();
    }
}
BENCHMARK(FirstPacketThroughSocket)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

int readPacket(int offset)
{
    Bench& bench = Bench::instance();
    Variant ownerData = pagingEnvelope(bench.sessionId, offset);
    Variant params;
    int recsOut = 0;
    benchmark::DoNotOptimize(
        bench.module->AS_GetRecords(u"prMovimientos"_qs, PacketSize, recsOut, grMetaData, QString(), params, ownerData));
    return recsOut;
}

// The last packets (rows 990,000-1,000,000), each asked for right after the
// one before it, as a client reading on does. Reaching the end, the run starts
// the stretch again by offset, untimed.
void DeepPacketInSequence(benchmark::State& state)
{
    constexpr int Stretch = 200 * PacketSize;
    pinnedCpus(state);
    int offset = ProviderRows;
    for (auto _ : state) {
        if (offset >= ProviderRows) {
            state.PauseTiming();
            offset = ProviderRows - Stretch;
            offset += readPacket(offset);
            state.ResumeTiming();
        }
        const int read = readPacket(offset);
        if (read != PacketSize)
            state.SkipWithError("a deep packet is short");
        offset += read;
    }
}
BENCHMARK(DeepPacketInSequence)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The same packet asked for out of sequence, which the server reads by offset.
void DeepPacketByOffset(benchmark::State& state)
{
    pinnedCpus(state);
    for (auto _ : state) {
        if (readPacket(ProviderRows - PacketSize) != PacketSize)
            state.SkipWithError("the deep packet is short");
    }
}
BENCHMARK(DeepPacketByOffset)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Where the first packet's time goes: the provider engine alone on the same
// file, and a call that reads nothing (the socket's round trip).
void FirstPacketInEngine(benchmark::State& state)
{
    pinThreads(1);
    EngineOnFile engine;
    const Variant envelope = pagingEnvelope(QString(), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.firstPacket(envelope));
}
BENCHMARK(FirstPacketInEngine)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The first packet's calls without the socket: the request and the reply
// encoded and decoded as they travel, around the packet the engine read once,
// and the client dataset opened on it. Through the socket less this, the
// engine alone and the C round trip is what the two event loops add.
class ReplayedFirstPacket : public IAppServer
{
public:
    ReplayedFirstPacket()
    {
        m_records = EngineOnFile().firstPacket(pagingEnvelope(Bench::instance().sessionId, 0));
    }
    Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                          const QString& commandText, Variant& params, Variant& ownerData) override
    {
        VariantArray args{providerName, count, 0, options, commandText, params, ownerData};
        const QByteArray request = encodeRequest(Request{ModuleName, Variant(ProviderMethod::GetRecords), args});
        benchmark::DoNotOptimize(decodeRequest(request));
        const Reply reply = decodeReply(encodeReply(
            Reply{true, Variant(m_records.packet), {{2, m_records.recsOut}, {6, m_records.ownerData}}, {}}));
        for (const auto& [index, value] : reply.changedArguments)
            args[index] = value;
        recsOut = args[2].toInt();
        params = args[5];
        ownerData = args[6];
        return reply.result;
    }
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int&, Variant&) override { return {}; }
    Variant AS_GetParams(const QString&, Variant&) override { return {}; }
    Variant AS_DataRequest(const QString&, const Variant&) override { return {}; }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return {}; }
    Variant Call(int, VariantArray&) override { return {}; }

private:
    RecordsReply m_records;
};

void FirstPacketWithoutSocket(benchmark::State& state)
{
    pinThreads(1);
    ReplayedFirstPacket server;
    TFBClientDataSet movements;
    movements.SetRemoteServer(&server);
    movements.SetProviderName(u"prMovimientos"_qs);
    movements.SetSID(Bench::instance().sessionId);
    movements.SetPacketRecords(PacketSize);
    for (auto _ : state) {
        movements.Open();
        benchmark::DoNotOptimize(movements.RecordCount());
        movements.Close();
    }
}
BENCHMARK(FirstPacketWithoutSocket)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void RoundTripThroughSocket(benchmark::State& state)
{
    pinnedCpus(state);
    Bench& bench = Bench::instance();
    for (auto _ : state) {
        VariantArray none;
        benchmark::DoNotOptimize(bench.connection.GetServer().Call(15, none));
    }
}
BENCHMARK(RoundTripThroughSocket)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// An empty call: the server's date for no arguments.
WireSizes emptyCallSizes()
{
    const QByteArray request = encodeRequest(Request{u"rdmMain"_qs, Variant(15), {}});
    return {framedSize(request), framedSize(encodeReply(Reply{true, Variant(TDateTime::encodeDate(2024, 5, 31)), {}, {}}))};
}

// The first packet's request and the reply that carries it.
WireSizes firstPacketSizes()
{
    const Variant envelope = pagingEnvelope(Bench::instance().sessionId, 0);
    const RecordsReply records = EngineOnFile().firstPacket(envelope);
    const QByteArray request = encodeRequest(Request{ModuleName, Variant(ProviderMethod::GetRecords),
                                                     {u"prMovimientos"_qs, PacketSize, 0, int(grMetaData), QString(),
                                                      Variant(), envelope}});
    const QByteArray reply = encodeReply(
        Reply{true, Variant(records.packet), {{2, records.recsOut}, {6, records.ownerData}}, {}});
    return {framedSize(request), framedSize(reply)};
}

void loopbackRoundTrip(benchmark::State& state, WireSizes sizes)
{
    LoopbackPair pair(sizes);
    pinnedCpus(state);
    for (auto _ : state)
        pair.roundTrip();
}

void CLoopbackEmptyCall(benchmark::State& state)
{
    loopbackRoundTrip(state, emptyCallSizes());
}
BENCHMARK(CLoopbackEmptyCall)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void CLoopbackFirstPacket(benchmark::State& state)
{
    static const WireSizes sizes = firstPacketSizes();
    loopbackRoundTrip(state, sizes);
}
BENCHMARK(CLoopbackFirstPacket)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// One row more than the packet, as the provider reads to know if more remain.
const char* const FirstPacketSql = "SELECT MOV_ID, DETALLE, IMPORTE, FECHA FROM MOVIMIENTOS ORDER BY MOV_ID LIMIT 51";

int readRowsOnce(sqlite3_stmt* query)
{
    int rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(query, 1));
        benchmark::DoNotOptimize(sqlite3_column_double(query, 2));
        benchmark::DoNotOptimize(sqlite3_column_text(query, 3));
        ++rows;
    }
    sqlite3_reset(query);
    return rows;
}

void readRows(benchmark::State& state, const char* sql)
{
    RawSqlite raw(Bench::instance().path);
    sqlite3_stmt* query = raw.prepare(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(readRowsOnce(query));
    sqlite3_finalize(query);
}

void RawSqliteLimit(benchmark::State& state)
{
    pinThreads(1);
    readRows(state, FirstPacketSql);
}
BENCHMARK(RawSqliteLimit)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void RawSqliteDeepLimit(benchmark::State& state)
{
    pinThreads(1);
    readRows(state, "SELECT MOV_ID, DETALLE, IMPORTE, FECHA FROM MOVIMIENTOS ORDER BY MOV_ID LIMIT 51 OFFSET 999950");
}
BENCHMARK(RawSqliteDeepLimit)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The sides of a budget taking turns, a few calls each, so that all meet the
// same moment of a shared machine: its pace changes from one repetition to
// the next, and a ratio of medians measured apart swings with it. A turn is
// a short run of calls, so that each side's later calls find the caches it
// warmed, as when measured alone. Each side's time is a counter; the budget
// is the median of the measured side against the others.
class Turns
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int CallsPerTurn = 8;

    template <class Step>
    void time(int side, Step&& step)
    {
        const Clock::time_point start = Clock::now();
        for (int call = 0; call < CallsPerTurn; ++call)
            step();
        m_spent[size_t(side)] += Clock::now() - start;
    }
    // The first side against the sum of the others.
    void report(benchmark::State& state) const
    {
        const auto micros = [&](Clock::duration spent) {
            const double calls = double(std::max<int64_t>(1, state.iterations())) * CallsPerTurn;
            return std::chrono::duration<double, std::micro>(spent).count() / calls;
        };
        double floor = 0;
        for (size_t side = 1; side < m_spent.size(); ++side)
            floor += micros(m_spent[side]);
        state.counters["measured_us"] = micros(m_spent[0]);
        state.counters["floor_us"] = floor;
        state.counters["ratio"] = floor > 0 ? micros(m_spent[0]) / floor : 0;
    }

private:
    std::array<Clock::duration, 3> m_spent{};
};

void EngineAndRawQueryInTurns(benchmark::State& state)
{
    pinThreads(1);
    EngineOnFile engine;
    const Variant envelope = pagingEnvelope(QString(), 0);
    RawSqlite raw(Bench::instance().path);
    sqlite3_stmt* query = raw.prepare(FirstPacketSql);
    Turns turns;
    for (auto _ : state) {
        turns.time(0, [&] { benchmark::DoNotOptimize(engine.firstPacket(envelope)); });
        turns.time(1, [&] { benchmark::DoNotOptimize(readRowsOnce(query)); });
    }
    turns.report(state);
    sqlite3_finalize(query);
}
BENCHMARK(EngineAndRawQueryInTurns)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void FirstPacketAndFloorInTurns(benchmark::State& state)
{
    static const WireSizes sizes = firstPacketSizes();
    LoopbackPair pair(sizes);
    RawSqlite raw(Bench::instance().path);
    sqlite3_stmt* query = raw.prepare(FirstPacketSql);
    TFBClientDataSet movements;
    bindDataSet(movements, u"prMovimientos"_qs);
    movements.SetPacketRecords(PacketSize);
    pinThreads(1);
    Turns turns;
    for (auto _ : state) {
        turns.time(0, [&] {
            movements.Open();
            benchmark::DoNotOptimize(movements.RecordCount());
            movements.Close();
        });
        turns.time(1, [&] { benchmark::DoNotOptimize(readRowsOnce(query)); });
        turns.time(2, [&] { pair.roundTrip(); });
    }
    turns.report(state);
    sqlite3_finalize(query);
}
BENCHMARK(FirstPacketAndFloorInTurns)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void EmptyCallAndLoopbackInTurns(benchmark::State& state)
{
    LoopbackPair pair(emptyCallSizes());
    pinThreads(1);
    Bench& bench = Bench::instance();
    Turns turns;
    for (auto _ : state) {
        turns.time(0, [&] {
            VariantArray none;
            benchmark::DoNotOptimize(bench.connection.GetServer().Call(15, none));
        });
        turns.time(1, [&] { pair.roundTrip(); });
    }
    turns.report(state);
}
BENCHMARK(EmptyCallAndLoopbackInTurns)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void ApplyInsertDeltaThroughSocket(benchmark::State& state)
{
    pinThreads(1);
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
        deleteAndCheckpoint(raw, "ALTAS");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * InsertedRows);
}
BENCHMARK(ApplyInsertDeltaThroughSocket)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A delta that changes the text of the first InsertedRows movements, from
// what they hold now to text; each change's original is the stored text.
Variant textChangeDelta(const QString& text)
{
    TFBClientDataSet movements;
    bindDataSet(movements, u"prMovimientos"_qs);
    movements.SetPacketRecords(InsertedRows);
    movements.Open();
    movements.First();
    for (int i = 0; i < InsertedRows && !movements.Eof(); ++i) {
        movements.Edit();
        movements.FieldByName(u"DETALLE"_qs)->SetAsString(text + QString::number(i));
        movements.Post();
        movements.Next();
    }
    return movements.Delta();
}

// The same 10,000-row change applied with the stored row read, locked and
// compared first, and without, in turns: the first costs at most 10% more.
void ApplyModifyDeltaCheckedAndUnchecked(benchmark::State& state)
{
    pinThreads(1);
    Variant ownerData = Variant::arrayOf({Variant::arrayOf({u"SID"_qs, Bench::instance().sessionId})});
    int errorCount = 0;
    const auto apply = [&](const Variant& delta) {
        Variant owner = ownerData;
        Bench::instance().module->AS_ApplyUpdates(u"prMovimientos"_qs, delta, 0, errorCount, owner);
    };
    // Each delta's originals must be what the rows hold when it is applied:
    // the rows go to text A once, then the loop moves them A to B and back.
    apply(textChangeDelta(u"Cambio A "_qs));
    const Variant there = textChangeDelta(u"Cambio B "_qs);
    apply(there);
    const Variant back = textChangeDelta(u"Cambio A "_qs);
    apply(back);
    if (errorCount != 0)
        state.SkipWithError("the server rejected rows");
    using Clock = std::chrono::steady_clock;
    Clock::duration checked{}, unchecked{};
    bool toB = false;
    // Each apply starts from an emptied log, as SQLite would otherwise copy
    // it back into the file on the commit of whichever side crosses its
    // limit, again and again the same side; and each turn the other side
    // goes first.
    RawSqlite raw(Bench::instance().path);
    bool checkedFirst = true;
    for (auto _ : state) {
        for (const bool check : {checkedFirst, !checkedFirst}) {
            ApplyEngine::SetStoredRowChecks(check);
            Variant owner = ownerData;
            const Clock::time_point start = Clock::now();
            Bench::instance().module->AS_ApplyUpdates(u"prMovimientos"_qs, toB ? back : there, 0, errorCount, owner);
            (check ? checked : unchecked) += Clock::now() - start;
            if (errorCount != 0)
                state.SkipWithError("the server rejected rows");
            toB = !toB;
            state.PauseTiming();
            raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            state.ResumeTiming();
        }
        checkedFirst = !checkedFirst;
    }
    ApplyEngine::SetStoredRowChecks(true);
    const auto ms = [&](Clock::duration spent) {
        return std::chrono::duration<double, std::milli>(spent).count() / double(std::max<int64_t>(1, state.iterations()));
    };
    state.counters["checked_ms"] = ms(checked);
    state.counters["unchecked_ms"] = ms(unchecked);
    state.counters["ratio"] = ms(unchecked) > 0 ? ms(checked) / ms(unchecked) : 0;
}
BENCHMARK(ApplyModifyDeltaCheckedAndUnchecked)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void RawBatchedInserts(benchmark::State& state)
{
    pinThreads(1);
    RawSqlite raw(Bench::instance().path);
    for (auto _ : state) {
        insertRows(raw, "ALTAS", 1, InsertedRows);
        state.PauseTiming();
        deleteAndCheckpoint(raw, "ALTAS");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * InsertedRows);
}
BENCHMARK(RawBatchedInserts)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace BenchServer

int main(int argc, char** argv)
{
    KeepLocalTimeZoneLoaded(); // as qntrsvr does before its threads start
    if (!InitializeInterleaved(argc, argv))
        return 1;
    BenchServer::Bench::instance(); // the million rows are written before any timing
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printCounter("Empty call / C loopback round trip, one CPU, in turns", "EmptyCallAndLoopbackInTurns:ratio",
                          2);
    reporter.printRatio("Empty call / C loopback round trip, one CPU, apart", "RoundTripThroughSocket/1",
                        "CLoopbackEmptyCall/1");
    reporter.printRatio("Empty call / C loopback round trip, two CPUs", "RoundTripThroughSocket/2",
                        "CLoopbackEmptyCall/2");
    reporter.printCounter("First packet / (raw SQLite LIMIT + C loopback round trip), one CPU, in turns",
                          "FirstPacketAndFloorInTurns:ratio", 2);
    reporter.printRatioToSum("First packet / (raw SQLite LIMIT + C loopback round trip), one CPU, apart",
                             "FirstPacketThroughSocket/1", {"RawSqliteLimit", "CLoopbackFirstPacket/1"});
    reporter.printRatioToSum("First packet / (raw SQLite LIMIT + C loopback round trip), two CPUs",
                             "FirstPacketThroughSocket/2", {"RawSqliteLimit", "CLoopbackFirstPacket/2"});
    reporter.printCounter("First packet in the engine alone / raw SQLite LIMIT, in turns",
                          "EngineAndRawQueryInTurns:ratio", 1.5);
    reporter.printRatio("First packet in the engine alone / raw SQLite LIMIT, apart", "FirstPacketInEngine",
                        "RawSqliteLimit");
    // Not a budget: where the first packet's time goes.
    const double socket = reporter.median("FirstPacketThroughSocket/1");
    const double engine = reporter.median("FirstPacketInEngine");
    const double calls = reporter.median("FirstPacketWithoutSocket");
    const double loopback = reporter.median("CLoopbackFirstPacket/1");
    if (socket > 0 && engine > 0 && calls > 0 && loopback > 0)
        std::printf("First packet, one CPU: %.1f us through the socket = engine %.1f + codec and client dataset %.1f "
                    "+ C loopback %.1f + event loops and sockets beyond it %.1f\n",
                    socket, engine, calls, loopback, socket - engine - calls - loopback);
    reporter.printRatio("Deep packet in sequence / first packet, one CPU", "DeepPacketInSequence/1",
                        "FirstPacketThroughSocket/1", 2);
    reporter.printRatio("Deep packet out of sequence (by offset) / first packet, one CPU", "DeepPacketByOffset/1",
                        "FirstPacketThroughSocket/1");
    reporter.printRatio("Raw SQLite LIMIT OFFSET 999950 / raw SQLite LIMIT", "RawSqliteDeepLimit", "RawSqliteLimit");
    reporter.printRatio("Apply rate / raw insert rate (at least)", "RawBatchedInserts",
                        "ApplyInsertDeltaThroughSocket", 0.25);
    reporter.printCounter("10,000-row change with the stored row checked / unchecked, in turns",
                          "ApplyModifyDeltaCheckedAndUnchecked:ratio", 1.10);
    benchmark::Shutdown();
    return 0;
}
