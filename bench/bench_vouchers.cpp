// Voucher saves on one automatically numbered book: 8 connections, each
// saving 500 vouchers (two lines with a tax each, and a footer row) in its
// own thread, on SQLite and, when QNTR_TEST_PG names a throw-away cluster
// (scripts/with-postgres), on PostgreSQL. The rate is printed, with the
// ratio to the floor of the same connections running as many bare write
// transactions of one voucher header each (no lines, no numbering): what the
// save, its rules and the shared book counter cost on top of committing.
#include "MedianReporter.h"
#include "common/Currency.h"
#include "common/DateTime.h"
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

#include <QTemporaryDir>

#include <atomic>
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
    int userId() const { return m_userId; }

private:
    Bench()
    {
        m_sqlite = DatabaseSettings::sqlite(m_folder.filePath(u"vouchers.db"_qs));
        migrate(m_sqlite);
        const QString postgres = qEnvironmentVariable("QNTR_TEST_PG");
        if (!postgres.isEmpty()) {
            m_postgres = DatabaseSettings::postgres(postgres);
            migrate(*m_postgres);
        }
    }

    void migrate(const DatabaseSettings& settings)
    {
        Database database(settings);
        MigrateServerDatabase(database, [](const QString&) { return u"Clave de medición"_qs; });
        m_userId = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    }

    QTemporaryDir m_folder;
    DatabaseSettings m_sqlite;
    std::optional<DatabaseSettings> m_postgres;
    RdmMDC m_module;
    int m_userId = 0;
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
DataPacket invoiceDelta(const ProviderDecl& provider, int userId)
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
              {{u"CBTE_ID", -1}, {u"CBTEDEF_ID", InvoiceDefinition}, {u"CBTE_EST_ID", -1}, {u"ID", 17},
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
    const DataPacket delta = invoiceDelta(bench.voucher(), bench.userId());
    for (auto _ : state) {
        const bool saved = onConnections(*settings, [&](Database& database) {
            ProviderEngine engine(database);
            for (int i = 0; i < SavesEach; ++i)
                if (!engine.applyUpdates(bench.voucher(), delta, -1, ApplyRequest{bench.userId(), {}}).errors.isEmpty())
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
                                  "USR_ID) VALUES (1, 1, 17, '2026-05-04', 200, 200, ?)"_qs,
                                  {bench.userId()});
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
    benchmark::Shutdown();
    return 0;
}
