// Stock on the server, ratios of medians measured side by side in one run:
//  - GetArtStock for one article in one deposit (1,000 movements of its own)
//    costs at most 2x over a table of 500,000 movements what it costs over
//    50,000: both sides of the existence rule are read on their indexes;
//  - the movements page of an article with 20,000 movements, read and with
//    its running balance written, costs at most 12x one with 2,000, and its
//    packet holds at most 12x the bytes;
//  - saving an internal delivery note that moves 200 serial numbers costs at
//    most 12x one that moves 20 (each serial is checked on its own index);
//  - "Consulta de stock" searched by one article's code costs at most 2x over
//    a table of 500,000 movements of other articles what it costs over 50,000:
//    it reads the balances of that article only.
#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "MedianReporter.h"
#include "WarmHeap.h"
#include "common/Currency.h"
#include "midas/ClientDataSet.h"
#include "packet/ApplyResult.h"
#include "packet/PacketCodec.h"
#include "qntrcli/stock/StockRunningBalance.h"
#include "server/AppServerModules.h"
#include "server/Database.h"
#include "server/ProviderEngine.h"
#include "server/ServerMigrations.h"
#include "server/ServerModules.h"
#include "server/articles/ArticleStock.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchStock {

constexpr int Central = 1;
constexpr int Branch = 2;
constexpr int Measured = 1;  // the demo's mates: the article whose stock is asked
constexpr int Tablet = 6;    // the demo's serial-numbered tablets
constexpr int InternalDeliveryDefinition = 7403;

class Bench
{
public:
    static Bench& instance()
    {
        static Bench bench;
        return bench;
    }

    Database& db() { return *m_db; }
    ServerModules& modules() { return *m_modules; }
    int user() const { return m_user; }

    // Movements of other articles until the table holds count rows.
    void growTo(int count)
    {
        const int held = m_db->scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt();
        if (held >= count)
            return;
        m_db->exec(u"WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?) "
                   "INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE) "
                   "SELECT 4, 1 + I % 2, '2026-11-01', 1, '' FROM N"_qs,
                   {count - held});
    }

    // An article of its own with count movements in the central deposit.
    int articleWith(int count)
    {
        const int article = m_db->insertReturning(
            u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, "
            "PR_CTO, AFIP_ART_TIPO_ID) VALUES (?, 'Artículo de medición', 2, 1, 3, 1, 0, 0, 1)"_qs,
            {u"BS%1"_qs.arg(count)}, u"ART_ID"_qs).toInt();
        m_db->exec(u"WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?) "
                   "INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE) "
                   "SELECT ?, 1, date('2026-01-01', '+' || (I % 300) || ' days'), CASE WHEN I % 3 = 0 THEN -1 ELSE 2 END, '' "
                   "FROM N"_qs,
                   {count, article});
        return article;
    }

    // count tablets of their own in the branch, numbered from prefix.
    QStringList tabletsInBranch(const QString& prefix, int count)
    {
        QStringList serials;
        for (int n = 0; n < count; ++n) {
            serials.append(u"%1-%2"_qs.arg(prefix).arg(n, 4, 10, QLatin1Char('0')));
            m_db->exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE) "
                       "VALUES (?, ?, '2026-11-01', 1, ?)"_qs,
                       {Tablet, Branch, serials.last()});
        }
        return serials;
    }

private:
    Bench()
    {
        m_settings = DatabaseSettings::sqlite(m_folder.filePath(u"stock.sqlite"_qs));
        m_db = std::make_unique<Database>(m_settings);
        MigrateServerDatabase(*m_db, [](const QString&) { return u"Clave de medición"_qs; });
        m_user = m_db->scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_modules = MakeAppServerModules();
    }

    QTemporaryDir m_folder;
    DatabaseSettings m_settings;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ServerModules> m_modules;
    int m_user = 0;
};

void GetArtStock(benchmark::State& state)
{
    Bench& bench = Bench::instance();
    static int article = bench.articleWith(1000);
    bench.growTo(int(state.range(0)));
    double stock = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(stock = ArticleStockAt(bench.db(), article, Central, TDateTime::encodeDate(2026, 12, 31)));
    if (stock <= 0)
        state.SkipWithError("the article holds nothing");
}
BENCHMARK(GetArtStock)->Arg(50000)->Arg(500000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

size_t g_packetBytes[2];

// The movements page: the rows of the article in the deposit, then the
// running balance the window writes.
void MovementsPage(benchmark::State& state)
{
    Bench& bench = Bench::instance();
    const int count = int(state.range(0));
    static QHash<int, int> articles;
    if (!articles.contains(count))
        articles.insert(count, bench.articleWith(count));
    const ProviderDecl& provider = bench.modules().find(u"rdmMDQ"_qs).providers().find(u"prStockMov"_qs);
    const Variant params = VariantArray{Variant::arrayOf({u"DEP_ID"_qs, Central}),
                                        Variant::arrayOf({u"ART_ID"_qs, articles.value(count)})};
    for (auto _ : state) {
        ProviderEngine engine(bench.db());
        const QByteArray packet = engine.getRecords(provider, -1, params, RequestEnvelope(Variant())).packet;
        g_packetBytes[count > 2000 ? 1 : 0] = size_t(packet.size());
        TClientDataSet moves;
        moves.SetData(Variant(packet));
        benchmark::DoNotOptimize(FillRunningBalance(moves, 0));
    }
}
BENCHMARK(MovementsPage)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int levelOf(const DataPacket& packet, int parent, const QString& field)
{
    for (int i = 1; i < packet.levels.size(); ++i)
        if (packet.levels[i].parentLevel == parent
            && packet.levels[parent].store.field(packet.levels[i].parentField).name == field)
            return i;
    return -1;
}

// An internal delivery note taking count tablets from the branch to the
// central deposit, one movement per serial.
void TransferSerials(benchmark::State& state)
{
    using namespace AppServerTestSupport;
    Bench& bench = Bench::instance();
    const int count = int(state.range(0));
    const ProviderDecl& voucher = bench.modules().find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs);
    const QVariant book =
        bench.db().scalar(u"SELECT MIN(TAL_ID) FROM PC_USR_TAL WHERE CBTEDEF_ID = ?"_qs, {InternalDeliveryDefinition});
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList serials = bench.tabletsInBranch(u"R%1N%2"_qs.arg(round++).arg(count), count);
        ProviderDelta delta(voucher);
        const TDateTime issued = TDateTime::encodeDate(2026, 12, 14);
        const auto header = delta.add(
            0, rsInserted,
            {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, InternalDeliveryDefinition}, {u"CBTE_EST_ID"_qs, 1},
             {u"ID"_qs, 1}, {u"FEC_EMISION"_qs, issued}, {u"TAL_ID"_qs, book.toInt()}, {u"CBTE_PTOVTA"_qs, 0},
             {u"CBTE_NRO"_qs, 0}, {u"CBTE_LETRA"_qs, u"X"_qs}, {u"IMPORTE"_qs, Currency()},
             {u"SALDO"_qs, Currency()}, {u"USR_ID"_qs, bench.user()}, {u"DISCRIMINA_IVA"_qs, u"N"_qs},
             {u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}});
        const int lines = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
        const int stock = levelOf(delta.packet, lines, u"qrStockMov"_qs);
        const auto line = delta.add(lines, rsInserted,
                                    {{u"CBTEDET_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, Tablet},
                                     {u"COD_ART"_qs, u"TAB-10"_qs}, {u"DESCRIPCION"_qs, u"Tableta"_qs},
                                     {u"CANT"_qs, Currency::fromDouble(count)}, {u"IMPORTE"_qs, Currency()},
                                     {u"SALDO"_qs, Currency()}, {u"ART_CLASIF_ID"_qs, 1}},
                                    header);
        int key = -1;
        for (const QString& serial : serials)
            delta.add(stock, rsInserted,
                      {{u"STK_MOV_ID"_qs, key--}, {u"ART_ID"_qs, Tablet}, {u"DEP_ID"_qs, Branch},
                       {u"CBTEDET_ID"_qs, -1}, {u"FEC_MOV"_qs, issued}, {u"CANT_MOV"_qs, -1.0},
                       {u"NRO_SERIE"_qs, serial}, {u"DEP_DST_ID"_qs, Central}},
                      line);
        state.ResumeTiming();
        ProviderEngine engine(bench.db());
        const ApplyResult outcome =
            engine.applyUpdates(voucher, delta.packet, -1, ApplyRequest{bench.user(), Variant(), u"PC-ADMIN"_qs});
        if (!outcome.errors.isEmpty()) {
            state.SkipWithError(outcome.errors.front().message.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(TransferSerials)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The stock query's search by code, as the window sends it.
void StockSearch(benchmark::State& state)
{
    Bench& bench = Bench::instance();
    static int article = bench.articleWith(999);
    bench.growTo(int(state.range(0)));
    const ProviderDecl& provider = bench.modules().find(u"rdmMDA"_qs).providers().find(u"prStkArticulos"_qs);
    const Variant params = VariantArray{Variant::arrayOf({u"USR_ID"_qs, bench.user()}),
                                        Variant::arrayOf({u"LST_PR_ID"_qs, 1})};
    const Variant conditions =
        VariantArray{Variant::arrayOf({u"ARTICULOS.COD_ART"_qs, u"BS999"_qs, 1})};
    int rows = 0;
    for (auto _ : state) {
        ProviderEngine engine(bench.db());
        const DataPacket packet =
            decodePacket(engine.getRecords(provider, -1, params, RequestEnvelope(Variant(), conditions)).packet);
        benchmark::DoNotOptimize(packet);
        rows = packet.levels[0].store.rowCount();
    }
    if (rows != 1 || article <= 0)
        state.SkipWithError("the search did not find the article alone");
}
BENCHMARK(StockSearch)->Arg(50000)->Arg(500000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchStock

int main(int argc, char** argv)
{
    KeepFreedMemoryInHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("GetArtStock, 500,000 / 50,000 movements", "GetArtStock/500000", "GetArtStock/50000", 2);
    reporter.printRatio("movements page with balance, 20,000 / 2,000 movements", "MovementsPage/20000",
                        "MovementsPage/2000", 12);
    std::printf("movements page bytes, 20,000 / 2,000 movements: %.4f (budget 12)\n",
                double(BenchStock::g_packetBytes[1]) / double(BenchStock::g_packetBytes[0]));
    reporter.printRatio("internal delivery note, 200 / 20 serials", "TransferSerials/200", "TransferSerials/20", 12);
    reporter.printRatio("stock query searched by code, 500,000 / 50,000 movements", "StockSearch/500000",
                        "StockSearch/50000", 2);
    return 0;
}
