// The receipt, ratios of medians measured side by side in one run:
//  - loading a client's pending balances from the in-process server and
//    imputing them automatically (TCbteSaldos, ImputarSaldosAuto) with
//    2,000 owed vouchers costs at most 12x the same with 200 (the best time
//    of each, the two taking turns);
//  - the bytes that balance list holds once imputed (allocator statistics):
//    at most 12x;
//  - the server's save of a receipt imputing 500 vouchers costs at most 12x
//    one imputing 50 (one guarded update per imputation and per line);
//  - the server's checks of a receipt (the vouchers it pays are its client's,
//    their balances agree with their lines', its amounts add up) take at
//    most a tenth of the save of 500 imputations they are part of.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "PacketLevels.h"
#include "ProcessCpuTime.h"
#include "midas/ClientDataSet.h"
#include "packet/ApplyResult.h"
#include "packet/PacketCodec.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "server/AppServerModules.h"
#include "server/Database.h"
#include "server/ProviderEngine.h"
#include "server/ProviderPacket.h"
#include "server/ServerModules.h"
#include "server/TransportTestSupport.h"
#include "server/treasury/TreasuryProviders.h"
#include "server/vouchers/ReceiptChecks.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace BenchReceipt {

// Clients of the benchmark's own, absent from the demo: each owes its own vouchers.
constexpr int OwingFew = 900200;
constexpr int OwingMany = 902000;
constexpr int PayingFew = 910050;
constexpr int PayingMany = 910500;
constexpr int InvoiceDefinition = 1;
constexpr int ReceiptDefinition = 4;
constexpr int ReceiptBook = 3;

QString databasePath(const QTemporaryDir& folder) { return folder.filePath(u"qntr.sqlite"_qs); }

// A client with the given key, owing invoices of 1,000.00 not yet due, each
// with two lines of 500.00.
void insertOwed(Database& database, int entity, int count)
{
    database.writeTransaction([&] {
        database.exec(u"INSERT INTO CLIENTES (CLI_ID, PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA) "
                      "SELECT ?, PER_ID, 1, ?, '2024-01-15' FROM CLIENTES ORDER BY CLI_ID LIMIT 1"_qs,
                      {entity, u"B%1"_qs.arg(entity)});
        for (int n = 1; n <= count; ++n) {
            const QVariant voucher = database.insertReturning(
                u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, CBTE_PTOVTA, CBTE_NRO, "
                "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 1, ?, '2026-01-05', '2027-01-10', 9, ?, 'X', 1000, 1000, "
                "(SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
                {InvoiceDefinition, entity, n}, u"CBTE_ID"_qs);
            for (int line = 0; line < 2; ++line)
                database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, "
                              "SALDO, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 500, 500, 500, "
                              "500, ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs,
                              {voucher});
        }
    });
}

// The client logged in on the in-process server with the voucher module,
// on a demo database that also holds the benchmark's owed vouchers.
class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    const QTemporaryDir& folder() const { return m_folder; }

private:
    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
        {
            Database database(DatabaseSettings::sqlite(databasePath(m_folder)));
            insertOwed(database, OwingFew, 200);
            insertOwed(database, OwingMany, 2000);
            insertOwed(database, PayingFew, 50);
            insertOwed(database, PayingMany, 500);
        }
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_md->SetSessionOnModules();
        ParamSys().CurrencyDecimals = 2;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
};

int entityOf(int count) { return count == 200 ? OwingFew : OwingMany; }

// What a receipt does on opening a client: load and compute its balances,
// then impute what the client hands over (here all of it).
void loadAndImpute(int entity)
{
    TCbteSaldos saldos(3);
    saldos.BzoID = 1;
    saldos.ID = entity;
    saldos.Fecha = TDateTime::encodeDate(2026, 6, 1);
    saldos.Execute();
    ImputarSaldosAuto(MDC().tbCbteSaldos->SumField(u"SALDO_FINAL"_qs));
}

// Both sizes take turns, each turn in the other order, and each keeps its
// best time: a pause of the machine falls on one turn, not on one side.
void LoadAndImputeInTurns(benchmark::State& state)
{
    Client::instance();
    using Clock = std::chrono::steady_clock;
    struct Best
    {
        double cpuMs = 1e300;
        double wallMs = 1e300;
    };
    const auto timed = [](int entity, Best& best) {
        const Clock::time_point start = Clock::now();
        const double cpu = processCpuMs();
        loadAndImpute(entity);
        best.cpuMs = std::min(best.cpuMs, processCpuMs() - cpu);
        best.wallMs = std::min(best.wallMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        MDC().tbCbteSaldos->Close();
    };
    Best few, many;
    bool fewFirst = true;
    for (auto _ : state) {
        if (fewFirst)
            timed(OwingFew, few);
        timed(OwingMany, many);
        if (!fewFirst)
            timed(OwingFew, few);
        fewFirst = !fewFirst;
    }
    state.counters["few_ms"] = few.cpuMs;
    state.counters["many_ms"] = many.cpuMs;
    state.counters["ratio"] = many.cpuMs / few.cpuMs;
    state.counters["wall_ratio"] = many.wallMs / few.wallMs;
}
BENCHMARK(LoadAndImputeInTurns)->Iterations(8)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Heap bytes the imputed balance list holds.
size_t ImputedListBytes(int count)
{
    const int entity = entityOf(count);
    loadAndImpute(entity); // the first run warms the fields and caches
    MDC().tbCbteSaldos->Close();
    const size_t before = HeapHeldAfterTrim();
    loadAndImpute(entity);
    const size_t after = HeapHeldAfterTrim();
    MDC().tbCbteSaldos->Close();
    return after > before ? after - before : 0;
}

// ---- the server's save

class Server
{
public:
    static Server& instance()
    {
        static Server server;
        return server;
    }

    Database& database() { return m_database; }
    const ProviderDecl& receipts() const { return m_modules->find(u"rdmMDC"_qs).providers().find(u"prRecibo"_qs); }
    int user() const { return m_user; }

    // Each owed voucher of the entity with its first line, in key order.
    QList<std::pair<qint64, qint64>> owed(int entity)
    {
        QList<std::pair<qint64, qint64>> rows;
        m_database.select(u"SELECT c.CBTE_ID, MIN(d.CBTEDET_ID) FROM CBTES c JOIN CBTE_DET d ON d.CBTE_ID = c.CBTE_ID "
                          "WHERE c.ID = ? GROUP BY c.CBTE_ID ORDER BY c.CBTE_ID"_qs,
                          {entity}, [&](const QSqlQuery& row) {
                              rows.append({row.value(0).toLongLong(), row.value(1).toLongLong()});
                          });
        return rows;
    }

private:
    Server()
        : m_database(DatabaseSettings::sqlite(databasePath(Client::instance().folder())))
    {
        m_user = m_database.scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    }

    Database m_database;
    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_user = 0;
};

RecordStore::RowId addRow(DataPacket& packet, int level, const QList<QPair<QString, Variant>>& values,
                          RecordStore::RowId parent = RecordStore::NoRow)
{
    PacketLevel& target = packet.levels[level];
    const RecordStore::RowId row = target.store.appendRow(parent);
    for (const auto& [name, value] : values)
        target.store.setValue(row, target.store.indexOf(name), value);
    target.rowStates.push_back(rsInserted);
    return row;
}

// A receipt paying 1.00 of each voucher, on its first line.
DataPacket receiptDelta(const ProviderDecl& provider, int entity, const QList<std::pair<qint64, qint64>>& owed)
{
    DataPacket delta = EmptyProviderPacket(ProviderLevels(provider));
    delta.isDelta = true;
    const Currency each = Currency::fromInt(1);
    const Currency total = each * qint64(owed.size());
    const auto header = addRow(delta, 0,
                               {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, ReceiptDefinition}, {u"CBTE_EST_ID"_qs, -1},
                                {u"ID"_qs, entity}, {u"FEC_EMISION"_qs, TDateTime::encodeDate(2026, 6, 1)},
                                {u"TAL_ID"_qs, ReceiptBook}, {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, 0},
                                {u"CBTE_LETRA"_qs, u"X"_qs}, {u"IMPORTE"_qs, total}, {u"SALDO"_qs, Currency()},
                                {u"DISCRIMINA_IVA"_qs, u"N"_qs}});
    const int imputations = levelOf(delta, 0, u"qrRecImput"_qs);
    const int lines = levelOf(delta, imputations, u"qrRecImputDet"_qs);
    int key = 0;
    for (const auto& [voucher, line] : owed) {
        --key;
        const auto imputation = addRow(delta, imputations,
                                       {{u"CBTEIMPUT_ID"_qs, key}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, voucher},
                                        {u"CBTE_APLIC_ID"_qs, -1}, {u"MONTO_IMPUT"_qs, each}},
                                       header);
        addRow(delta, lines,
               {{u"CBTEIMPUTDET_ID"_qs, key}, {u"CBTEIMPUT_ID"_qs, key}, {u"CBTEDET_ID"_qs, line},
                {u"MONTO_IMPUT"_qs, each}},
               imputation);
    }
    return delta;
}

// The receipt's envelope: cash into the demo box for what it imputes.
Variant cashEnvelope(Database& database, Currency amount)
{
    const auto values = AccountValuesProvider();
    DataPacket packet = EmptyProviderPacket(ProviderLevels(*values));
    RecordStore& store = packet.levels[0].store;
    const RecordStore::RowId row = store.appendRow();
    const int box =
        database.scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs).toInt();
    for (const auto& [name, value] : QList<QPair<QString, Variant>>{
             {u"CTA_MOV_ID"_qs, -1}, {u"VAL_TIPO_ID"_qs, 1}, {u"CTA_ID"_qs, box}, {u"CTAMOV_OPER_ID"_qs, 1},
             {u"IMPORTE"_qs, amount}})
        store.setValue(row, store.indexOf(name), value);
    VariantArray envelope(5);
    envelope[1] = Variant(encodePacket(packet));
    return Variant(envelope);
}

qint64 lastSaved = 0;

void SaveReceipt(benchmark::State& state)
{
    Server& server = Server::instance();
    const int entity = state.range(0) == 50 ? PayingFew : PayingMany;
    const QList<std::pair<qint64, qint64>> owed = server.owed(entity);
    const DataPacket delta = receiptDelta(server.receipts(), entity, owed);
    const Variant envelope = cashEnvelope(server.database(), Currency::fromInt(1) * qint64(owed.size()));
    for (auto _ : state) {
        ProviderEngine engine(server.database());
        const ApplyResult outcome = engine.applyUpdates(server.receipts(), delta, -1,
                                                        ApplyRequest{server.user(), envelope, u"PC-CAJA-1"_qs});
        if (!outcome.errors.isEmpty()) {
            state.SkipWithError(outcome.errors.front().message.toStdString().c_str());
            return;
        }
    }
    lastSaved = server.database().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE ID = ?"_qs, {entity}).toLongLong();
}
// 100 saves of each size: every voucher keeps a balance for all of them.
BENCHMARK(SaveReceipt)->Arg(50)->Arg(500)->Iterations(20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The checks a save of 500 imputations ran, again on the receipt it saved.
void ReceiptChecks(benchmark::State& state)
{
    Database& database = Server::instance().database();
    for (auto _ : state) {
        database.readTransaction([&] {
            CheckImputations(database, lastSaved);
            CheckReceiptAmounts(database, lastSaved);
        });
    }
}
BENCHMARK(ReceiptChecks)->Arg(500)->Iterations(20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchReceipt

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printCounter("balances loaded and imputed, 2,000 / 200 owed vouchers, best of turns",
                          "LoadAndImputeInTurns:ratio", 12);
    const size_t small = BenchReceipt::ImputedListBytes(200);
    const size_t large = BenchReceipt::ImputedListBytes(2000);
    if (small > 0)
        std::printf("imputed balance list bytes, 2,000 / 200 owed vouchers: %.2f (budget 12; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    reporter.printRatio("receipt saved on the server, 500 / 50 imputations", "SaveReceipt/500",
                        "SaveReceipt/50", 12);
    reporter.printRatio("the receipt's server checks within its save of 500 imputations", "ReceiptChecks/500",
                        "SaveReceipt/500", 0.1);
    return 0;
}
