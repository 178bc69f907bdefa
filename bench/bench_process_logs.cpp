// The process-log browser asking for one month, a ratio of medians measured
// side by side in one run: over a table of 200,000 log rows it costs at most
// 2x what it costs over 20,000, the month holding the same rows in both (the
// date index finds them; a scan would cost 10x).
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"

#include "common/DateTime.h"
#include "packet/PacketCodec.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ProviderEngine.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/files/ProcessProviders.h"
#include "server/vouchers/VouchersSchema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace BenchProcessLogs {

constexpr int MonthRows = 1000;
constexpr int Between = 11;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Closed before the application goes: a connection outlives nothing of Qt's.
std::map<int, std::unique_ptr<Database>>& databases()
{
    static std::map<int, std::unique_ptr<Database>> open;
    return open;
}

// A database of n log rows: MonthRows of them in May 2026, the others spread
// over the ten years before.
Database& logs(int rows)
{
    auto& database = databases()[rows];
    if (database)
        return *database;
    database = std::make_unique<Database>(DatabaseSettings::sqlite(folder().filePath(u"logs_%1.sqlite"_qs.arg(rows))));
    for (const TableDecl* table : {&Tables::Usuarios(), &Tables::BizObj(), &Tables::Procesos(), &Tables::PrcLogs()})
        for (const QString& statement : table->createStatements())
            database->exec(database->dialect().expandTypes(statement));
    database->exec(u"CREATE INDEX PRCLOGS_FECHA ON PRCLOGS (FEC_HORA)"_qs);
    database->exec(u"INSERT INTO USUARIOS (USR_ID, USR_NAME, PSW) VALUES (1, 'admin', 'x')"_qs);
    database->exec(u"INSERT INTO BIZ_OBJ (BZO_ID, BZO_DSCR) VALUES (15, 'Comprobantes')"_qs);
    database->exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO) VALUES (39, 'Factura de clientes')"_qs);
    database->writeTransaction([&] {
        const TDateTime may = TDateTime::encodeDate(2026, 5, 1);
        const TDateTime earlier = TDateTime::encodeDate(2016, 1, 1);
        for (int i = 0; i < rows; ++i) {
            const TDateTime when =
                i < MonthRows ? TDateTime(may.value() + (i % 31) + 0.5)
                              : TDateTime(earlier.value() + double(i % 3650) + double(i % 1440) / 1440.0);
            database->exec(u"INSERT INTO PRCLOGS (PRC_ID, BZO_ID, ID, LOG_DESCRIPCION, LOG_MSG, FEC_HORA, USR_ID, "
                           "IS_COMPRESSED) VALUES (39, 15, ?, 'No generó su asiento.', 'Cuenta sin asignar.', ?, 1, 'N')"_qs,
                           {i, SqlDialect::dateTimeText(when)});
        }
    });
    return *database;
}

const ProviderDecl& provider()
{
    static const QList<std::shared_ptr<const ProviderDecl>> providers = ProcessProviders();
    for (const auto& each : providers)
        if (each->name == u"prPrcLogs")
            return *each;
    std::abort();
}

void MonthOfLogs(benchmark::State& state)
{
    Database& database = logs(int(state.range(0)));
    const Variant conditions = Variant::arrayOf({Variant::arrayOf(
        {u"FEC_HORA"_qs, Variant::arrayOf({TDateTime::encodeDate(2026, 5, 1), TDateTime::encodeDate(2026, 5, 31)}),
         Between})});
    const Variant envelope = Variant::arrayOf(
        {Variant::arrayOf({u"SID"_qs, u"s"_qs}), Variant(), conditions, Variant(), Variant()});
    int read = 0;
    for (auto _ : state) {
        ProviderEngine engine(database);
        read = decodePacket(engine.getRecords(provider(), -1, Variant(), envelope).packet).levels[0].store.rowCount();
    }
    if (read != MonthRows)
        state.SkipWithError("the month's rows were not all read");
}
BENCHMARK(MonthOfLogs)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchProcessLogs

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("a month of process logs over 200,000 rows / over 20,000", "MonthOfLogs/200000",
                        "MonthOfLogs/20000", 2);
    BenchProcessLogs::databases().clear();
    return 0;
}
