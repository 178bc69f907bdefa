// Voucher saves on one automatically numbered book: 8 connections, each
// saving 500 vouchers (two lines with a tax each, and a footer row) in its
// own thread, on SQLite and, when QNTR_TEST_PG names a throw-away cluster
// (scripts/with-postgres), on PostgreSQL. The rate is printed, with the
// ratio to the floor of the same connections running as many bare write
// transactions of one voucher header each (no lines, no numbering): what the
// save, its rules and the shared book counter cost on top of committing.
//
// On PostgreSQL, clerks saving invoices that move stock: 8 clerks of 50
// invoices each against one clerk (saves per second and the 95th percentile
// of a save's time), the 8 clerks split over two servers on the database
// against all on one, and invoices of one shared article against invoices of
// an article of each clerk's own.
#include "MedianReporter.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ProviderEngine.h"
#include "server/ProviderPacket.h"
#include "server/RdmMDC.h"
#include "server/ServerMigrations.h"
#include "server/SqlDialect.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace BenchVouchers {

constexpr int Connections = 8;
constexpr int SavesEach = 500;
constexpr int InvoicesA = 1; // the demo's automatic book of invoices A
constexpr int InvoiceDefinition = 1;
constexpr int Sqlite = 0;
constexpr int Postgres = 1;

class Bench
{
public:
    static Bench& instance()
    {
        static Bench bench;
        return bench;
    }

    // Null when the backend is not available in this run.
    const DatabaseSettings* settings(int backend) const
    {
        return backend == Sqlite ? &m_sqlite : (m_postgres ? &*m_postgres : nullptr);
    }
    const ProviderDecl& voucher() const { return m_module.providers().find(u"prCbte"_qs); }
    // The same provider of a second server's modules.
    const ProviderDecl& otherServersVoucher() const { return m_otherModule.providers().find(u"prCbte"_qs); }
    int userId() const { return m_userId; }
    int clientId() const { return m_clientId; }
    // Goods kept in stock, not by serial number, on PostgreSQL: one per clerk.
    const std::vector<int>& goods() const { return m_goods; }
    // Automatically numbered books of invoices on PostgreSQL, one per clerk:
    // the demo's and copies of it.
    const std::vector<int>& books() const { return m_books; }

private:
    Bench()
    {
        m_sqlite = DatabaseSettings::sqlite(m_folder.filePath(u"vouchers.db"_qs));
        migrate(m_sqlite);
        const QString postgres = qEnvironmentVariable("QNTR_TEST_PG");
        if (!postgres.isEmpty()) {
            m_postgres = DatabaseSettings::postgres(postgres);
            migrate(*m_postgres);
            addGoods(*m_postgres);
            addBooks(*m_postgres);
        }
    }

    // Copies of a demo article kept in stock, so that each clerk sells its own.
    void addGoods(const DatabaseSettings& settings)
    {
        Database database(settings);
        const int model = database
                              .scalar(u"SELECT MIN(ART_ID) FROM MERCADERIA WHERE SERIAL = 'N' AND STOCK = 'S'"_qs)
                              .toInt();
        m_goods.push_back(model);
        for (int i = 1; i < Connections; ++i) {
            const QString code = u"BENCH%1"_qs.arg(i);
            database.exec(u"INSERT INTO ARTICULOS (%1) SELECT %2 FROM ARTICULOS WHERE ART_ID = ?"_qs.arg(
                              columnsOf(u"ARTICULOS"_qs, database, u"ART_ID"_qs, {}),
                              columnsOf(u"ARTICULOS"_qs, database, u"ART_ID"_qs,
                                        {{u"COD_ART"_qs, u"'"_qs + code + u"'"_qs}})),
                          {model});
            const int article =
                database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code}).toInt();
            database.exec(u"INSERT INTO MERCADERIA (%1) SELECT %2 FROM MERCADERIA WHERE ART_ID = ?"_qs.arg(
                              columnsOf(u"MERCADERIA"_qs, database, u"MERC_ID"_qs, {}),
                              columnsOf(u"MERCADERIA"_qs, database, u"MERC_ID"_qs,
                                        {{u"ART_ID"_qs, QString::number(article)}})),
                          {model});
            m_goods.push_back(article);
        }
    }

    // Copies of the demo's book of invoices, assigned as it is.
    void addBooks(const DatabaseSettings& settings)
    {
        Database database(settings);
        m_books.push_back(InvoicesA);
        for (int i = 1; i < Connections; ++i) {
            const int book = database
                                 .scalar(u"INSERT INTO TALONARIOS (%1) SELECT %2 FROM TALONARIOS WHERE TAL_ID = ? "
                                         "RETURNING TAL_ID"_qs.arg(
                                             columnsOf(u"TALONARIOS"_qs, database, u"TAL_ID"_qs, {}),
                                             columnsOf(u"TALONARIOS"_qs, database, u"TAL_ID"_qs, {})),
                                         {InvoicesA})
                                 .toInt();
            for (const QString& table : {u"PC_USR_TAL"_qs, u"TALONARIO_CBTEDEF"_qs}) {
                const QString key = database
                                        .scalar(u"SELECT column_name FROM information_schema.columns WHERE table_name = ? "
                                                "ORDER BY ordinal_position LIMIT 1"_qs,
                                                {table.toLower()})
                                        .toString()
                                        .toUpper();
                database.exec(u"INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE TAL_ID = ?"_qs.arg(
                                  table, columnsOf(table, database, key, {}),
                                  columnsOf(table, database, key, {{u"TAL_ID"_qs, QString::number(book)}})),
                              {InvoicesA});
            }
            m_books.push_back(book);
        }
    }

    // A table's columns but its key, as the database lists them, with the
    // expressions that replace some of them in a copy.
    static QString columnsOf(const QString& table, Database& database, const QString& key,
                             const QHash<QString, QString>& replaced)
    {
        QStringList names;
        database.select(u"SELECT column_name FROM information_schema.columns WHERE table_name = ? "
                        "ORDER BY ordinal_position"_qs,
                        {table.toLower()}, [&](const QSqlQuery& row) {
                            const QString name = row.value(0).toString().toUpper();
                            if (name != key)
                                names.append(replaced.value(name, name));
                        });
        return names.join(u", "_qs);
    }

    void migrate(const DatabaseSettings& settings)
    {
        Database database(settings);
        MigrateServerDatabase(database, [](const QString&) { return u"Clave de medición"_qs; });
        m_userId = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
        m_clientId = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    }

    QTemporaryDir m_folder;
    DatabaseSettings m_sqlite;
    std::optional<DatabaseSettings> m_postgres;
    RdmMDC m_module;
    RdmMDC m_otherModule;
    int m_userId = 0;
    int m_clientId = 0;
    std::vector<int> m_goods;
    std::vector<int> m_books;
};

void setValues(PacketLevel& level, RecordStore::RowId row, std::initializer_list<std::pair<const char16_t*, Variant>> values)
{
    for (const auto& [name, value] : values)
        level.store.setValue(row, level.store.indexOf(QStringView(name)), value);
}

int levelOf(const DataPacket& packet, int parent, QStringView field)
{
    for (int i = 1; i < packet.levels.size(); ++i)
        if (packet.levels[i].parentLevel == parent
            && packet.levels[parent].store.field(packet.levels[i].parentField).name == field)
            return i;
    throw std::logic_error("no such nested level");
}

// A new invoice as the client sends it: header under -1, two lines with a
// tax row each, and the footer's total.
DataPacket invoiceDelta(const ProviderDecl& provider, int userId, int clientId)
{
    DataPacket delta = EmptyProviderPacket(ProviderLevels(provider));
    delta.isDelta = true;
    const auto insert = [&](int level, RecordStore::RowId parent) {
        delta.levels[level].rowStates.push_back(rsInserted);
        return delta.levels[level].store.appendRow(parent);
    };
    const Currency amount = Currency::fromInt(100);
    const auto header = insert(0, RecordStore::NoRow);
    setValues(delta.levels[0], header,
              {{u"CBTE_ID", -1}, {u"CBTEDEF_ID", InvoiceDefinition}, {u"CBTE_EST_ID", -1}, {u"ID", clientId},
               {u"FEC_EMISION", TDateTime::encodeDate(2026, 5, 4)}, {u"TAL_ID", InvoicesA}, {u"CBTE_NRO", 0},
               {u"IMPORTE", amount + amount}, {u"SALDO", amount + amount}, {u"USR_ID", userId},
               {u"DISCRIMINA_IVA", u"N"_qs}, {u"REGISTRO_FISCAL", u"N"_qs}, {u"CBTE_ELECTR", u"N"_qs}});
    const int lines = levelOf(delta, 0, u"qrCbteDet");
    const int taxes = levelOf(delta, lines, u"qrCbteDetImpto");
    const int footer = levelOf(delta, 0, u"qrCbtePie");
    for (int key = -1; key >= -2; --key) {
        const auto line = insert(lines, header);
        setValues(delta.levels[lines], line,
                  {{u"CBTEDET_ID", key}, {u"CBTE_ID", -1}, {u"ART_ID", 1}, {u"COD_ART", u"MATE"_qs},
                   {u"DESCRIPCION", u"Mate de calabaza"_qs}, {u"CANT", Currency::fromInt(1)}, {u"IMPORTE", amount},
                   {u"SALDO", amount}, {u"ART_CLASIF_ID", 1}});
        const auto tax = insert(taxes, line);
        setValues(delta.levels[taxes], tax,
                  {{u"CBTEDETIMPTO_ID", key}, {u"CBTEDET_ID", key}, {u"IMPTO_ID", 1},
                   {u"ALICUOTA", Currency::fromInt(21)}, {u"BASE_IMPONIBLE", amount},
                   {u"MONTO_IMPTO", Currency::fromInt(21)}});
    }
    const auto total = insert(footer, header);
    setValues(delta.levels[footer], total,
              {{u"CBTEPIE_ID", -1}, {u"CBTE_ID", -1}, {u"NRO_ORDEN", 0}, {u"TEXTO", u"Total"_qs},
               {u"IMPORTE", amount + amount}});
    return delta;
}

// Runs work on each connection in a thread of its own; false when any failed.
bool onConnections(const DatabaseSettings& settings, const std::function<bool(Database&)>& work)
{
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < Connections; ++c)
        threads.emplace_back([&] {
            try {
                Database database(settings);
                if (!work(database))
                    failed = true;
            } catch (...) {
                failed = true;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    return !failed;
}

void VoucherSaves(benchmark::State& state)
{
    Bench& bench = Bench::instance();
    const DatabaseSettings* settings = bench.settings(int(state.range(0)));
    if (!settings) {
        state.SkipWithError("sin PostgreSQL (scripts/with-postgres)");
        return;
    }
    const DataPacket delta = invoiceDelta(bench.voucher(), bench.userId(), bench.clientId());
    for (auto _ : state) {
        const bool saved = onConnections(*settings, [&](Database& database) {
            ProviderEngine engine(database);
            for (int i = 0; i < SavesEach; ++i)
                if (!engine.applyUpdates(bench.voucher(), delta, -1, ApplyRequest{bench.userId(), {}, u"PC-CAJA-1"_qs})
                         .errors.isEmpty())
                    return false;
            return true;
        });
        if (!saved)
            state.SkipWithError("a save was refused");
    }
    state.SetItemsProcessed(state.iterations() * Connections * SavesEach);
}
BENCHMARK(VoucherSaves)->Arg(Sqlite)->Arg(Postgres)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

void BareTransactions(benchmark::State& state)
{
    Bench& bench = Bench::instance();
    const DatabaseSettings* settings = bench.settings(int(state.range(0)));
    if (!settings) {
        state.SkipWithError("sin PostgreSQL (scripts/with-postgres)");
        return;
    }
    for (auto _ : state) {
        const bool saved = onConnections(*settings, [&](Database& database) {
            for (int i = 0; i < SavesEach; ++i)
                database.writeTransaction([&] {
                    database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, "
                                  "USR_ID) VALUES (1, 1, ?, '2026-05-04', 200, 200, ?)"_qs,
                                  {bench.clientId(), bench.userId()});
                });
            return true;
        });
        if (!saved)
            state.SkipWithError("a transaction failed");
    }
    state.SetItemsProcessed(state.iterations() * Connections * SavesEach);
}
BENCHMARK(BareTransactions)->Arg(Sqlite)->Arg(Postgres)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int InvoicesEach = 50;

// An invoice of one line of an article, moving one unit out of the central deposit.
DataPacket stockInvoice(const ProviderDecl& provider, int userId, int clientId, int article, int book)
{
    DataPacket delta = invoiceDelta(provider, userId, clientId);
    setValues(delta.levels[0], 0, {{u"TAL_ID", book}});
    const int lines = levelOf(delta, 0, u"qrCbteDet");
    const int stock = levelOf(delta, lines, u"qrStockMov");
    for (RecordStore::RowId line = 0; line < 2; ++line) {
        setValues(delta.levels[lines], line, {{u"ART_ID", article}});
        delta.levels[stock].rowStates.push_back(rsInserted);
        const auto movement = delta.levels[stock].store.appendRow(line);
        setValues(delta.levels[stock], movement,
                  {{u"STK_MOV_ID", -1 - int(line)}, {u"ART_ID", article}, {u"DEP_ID", 1},
                   {u"CBTEDET_ID", -1 - int(line)}, {u"FEC_MOV", TDateTime::encodeDate(2026, 5, 4)},
                   {u"CANT_MOV", -1.0}, {u"NRO_SERIE", QString()}});
    }
    return delta;
}

// Clerks each saving InvoicesEach invoices at once, on their own
// connections; saves per second and the 95th percentile of one save, in ms.
struct ClerksRun
{
    double rate = 0;
    double p95Ms = 0;
    bool failed = false;
};

ClerksRun runClerks(const DatabaseSettings& settings, int clerks, const std::function<const ProviderDecl&(int)>& server,
                    const std::function<int(int)>& article, const std::function<int(int)>& book)
{
    Bench& bench = Bench::instance();
    std::vector<double> times;
    std::mutex lock;
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < clerks; ++c)
        threads.emplace_back([&, c] {
            try {
                Database database(settings);
                ProviderEngine engine(database);
                const DataPacket delta = stockInvoice(server(c), bench.userId(), bench.clientId(), article(c), book(c));
                std::vector<double> own;
                for (int i = 0; i < InvoicesEach; ++i) {
                    const auto begun = std::chrono::steady_clock::now();
                    const ApplyResult outcome =
                        engine.applyUpdates(server(c), delta, -1, ApplyRequest{bench.userId(), {}, u"PC-CAJA-1"_qs});
                    if (!outcome.errors.isEmpty() && !failed.exchange(true))
                        std::fprintf(stderr, "%s\n", qPrintable(outcome.errors.front().message));
                    own.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun)
                                      .count());
                }
                std::lock_guard<std::mutex> guard(lock);
                times.insert(times.end(), own.begin(), own.end());
            } catch (...) {
                failed = true;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ClerksRun run;
    run.failed = failed;
    run.rate = double(times.size()) / seconds;
    std::sort(times.begin(), times.end());
    run.p95Ms = times.empty() ? 0 : times[std::min(times.size() - 1, size_t(double(times.size()) * 0.95))];
    return run;
}

void report(benchmark::State& state, const ClerksRun& run)
{
    if (run.failed)
        state.SkipWithError("a save was refused");
    state.counters["rate"] = run.rate;
    state.counters["p95_ms"] = run.p95Ms;
}

// Runs the clerks on PostgreSQL each repetition, or skips without it.
int oneBook(int) { return InvoicesA; }

void clerksBenchmark(benchmark::State& state, int clerks, const std::function<const ProviderDecl&(int)>& server,
                     const std::function<int(int)>& article, const std::function<int(int)>& book = oneBook)
{
    const DatabaseSettings* settings = Bench::instance().settings(Postgres);
    if (!settings) {
        state.SkipWithError("sin PostgreSQL (scripts/with-postgres)");
        return;
    }
    for (auto _ : state)
        report(state, runClerks(*settings, clerks, server, article, book));
}

const ProviderDecl& oneServer(int) { return Bench::instance().voucher(); }
int ownArticle(int clerk) { return Bench::instance().goods()[size_t(clerk)]; }
int ownBook(int clerk) { return Bench::instance().books()[size_t(clerk)]; }

// Arg: the clerks, each selling an article of its own.
void ConcurrentClerks(benchmark::State& state) { clerksBenchmark(state, int(state.range(0)), oneServer, ownArticle); }
BENCHMARK(ConcurrentClerks)->Arg(1)->Arg(Connections)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor of the clerks' ratios: each numbering from a book of its own,
// they share no row at all, and 8 go as fast as the machine lets 8 go.
void ClerksOnOwnBooks(benchmark::State& state)
{
    clerksBenchmark(state, int(state.range(0)), oneServer, ownArticle, ownBook);
}
BENCHMARK(ClerksOnOwnBooks)->Arg(1)->Arg(Connections)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// The machine's own floor for the clerks' ratio: the same connections each
// making as many round trips to PostgreSQL per transaction as a save makes,
// every one a bare read by key, with none of the save's work around them.
// A save of the clerks' invoice makes 31 (BEGIN and COMMIT included).
constexpr int RoundTripsPerSave = 31;

void BareRoundTrips(benchmark::State& state)
{
    const DatabaseSettings* settings = Bench::instance().settings(Postgres);
    if (!settings) {
        state.SkipWithError("sin PostgreSQL (scripts/with-postgres)");
        return;
    }
    const int clerks = int(state.range(0));
    for (auto _ : state) {
        std::vector<double> times;
        std::mutex lock;
        std::atomic<bool> failed{false};
        std::vector<std::thread> threads;
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < clerks; ++c)
            threads.emplace_back([&] {
                try {
                    Database database(*settings);
                    std::vector<double> own;
                    for (int i = 0; i < InvoicesEach; ++i) {
                        const auto begun = std::chrono::steady_clock::now();
                        database.writeTransaction([&] {
                            for (int trip = 0; trip < RoundTripsPerSave - 2; ++trip)
                                database.scalar(u"SELECT CANT_DEC FROM TALONARIOS WHERE TAL_ID = ?"_qs, {InvoicesA});
                        });
                        own.push_back(
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
                    }
                    std::lock_guard<std::mutex> guard(lock);
                    times.insert(times.end(), own.begin(), own.end());
                } catch (...) {
                    failed = true;
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        ClerksRun run;
        run.failed = failed;
        run.rate = double(times.size()) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::sort(times.begin(), times.end());
        run.p95Ms = times.empty() ? 0 : times[std::min(times.size() - 1, size_t(double(times.size()) * 0.95))];
        report(state, run);
    }
}
BENCHMARK(BareRoundTrips)->Arg(1)->Arg(Connections)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// The 8 clerks split over two servers (modules of their own) on the one database.
void TwoServers(benchmark::State& state)
{
    clerksBenchmark(
        state, Connections,
        [](int clerk) -> const ProviderDecl& {
            return clerk % 2 ? Bench::instance().otherServersVoucher() : Bench::instance().voucher();
        },
        ownArticle);
}
BENCHMARK(TwoServers)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The 8 clerks all selling one article.
void SharedArticle(benchmark::State& state)
{
    clerksBenchmark(state, Connections, oneServer, [](int) { return Bench::instance().goods().front(); });
}
BENCHMARK(SharedArticle)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace BenchVouchers

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchVouchers::Bench::instance(); // migrated before any timing
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Voucher saves: %d connections x %d saves on one book each run (items_per_second is the rate)\n",
                BenchVouchers::Connections, BenchVouchers::SavesEach);
    reporter.printRatio("Voucher save rate / bare write-transaction rate, SQLite", "BareTransactions/0",
                        "VoucherSaves/0");
    reporter.printRatio("Voucher save rate / bare write-transaction rate, PostgreSQL",
                        "BareTransactions/1",
                        "VoucherSaves/1");
    const auto ratio = [&](const char* label, const std::string& top, const std::string& bottom, const char* budget) {
        const double below = reporter.median(bottom);
        if (below > 0 && reporter.median(top) > 0 && budget)
            std::printf("%s: %.4f (budget %s)\n", label, reporter.median(top) / below, budget);
        else if (below > 0 && reporter.median(top) > 0)
            std::printf("%s: %.4f\n", label, reporter.median(top) / below);
    };
    std::printf("Clerks: each saves %d invoices moving stock, on PostgreSQL\n", BenchVouchers::InvoicesEach);
    ratio("8 clerks' saves per second / one clerk's", "ConcurrentClerks/8:rate", "ConcurrentClerks/1:rate", ">= 5");
    ratio("8 clerks' p95 save time / one clerk's", "ConcurrentClerks/8:p95_ms", "ConcurrentClerks/1:p95_ms", "<= 3");
    ratio("Floor: 8 clerks' saves per second / one clerk's, each on a book of its own", "ClerksOnOwnBooks/8:rate",
          "ClerksOnOwnBooks/1:rate", nullptr);
    ratio("Floor: 8 clerks' p95 save time / one clerk's, each on a book of its own", "ClerksOnOwnBooks/8:p95_ms",
          "ClerksOnOwnBooks/1:p95_ms", nullptr);
    ratio("Floor: bare round trips, 8 connections' transactions per second / one's", "BareRoundTrips/8:rate",
          "BareRoundTrips/1:rate", nullptr);
    ratio("Floor: bare round trips, 8 connections' p95 / one's", "BareRoundTrips/8:p95_ms", "BareRoundTrips/1:p95_ms",
          nullptr);
    ratio("8 clerks on one book / on books of their own, saves per second", "ConcurrentClerks/8:rate",
          "ClerksOnOwnBooks/8:rate", nullptr);
    ratio("Two servers' saves per second / one server's", "TwoServers:rate", "ConcurrentClerks/8:rate", ">= 1");
    ratio("Time of invoices of one shared article / of an article per clerk", "SharedArticle", "ConcurrentClerks/8",
          "<= 1.2");
    benchmark::Shutdown();
    return 0;
}
