// The heavy voucher viewers, side by side in one run:
//  - a client settlement of 2,000 clients and 20,000 settled vouchers,
//    opened and stepped through 100 of its clients on the page that shows
//    one client's vouchers, against one of 200 clients and 2,000 vouchers;
//    and the heap each holds while open;
//  - an economic aid of 120 instalments opened on its schedule against one
//    of 12.
// Budgets: 12x, 12x and 8x.

#include "HeapHeld.h"
#include "MedianReporter.h"
#include "VoucherViewerModules.h"

#include "midas/FBSnap.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/vouchers/uCliCbteLiqView.h"
#include "qntrcli/vouchers/uCliCreditViews.h"
#include "vcl/PageControl.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

namespace BenchSettlementViewer {

constexpr int SettlementDefinition = 921;
constexpr int AidDefinition = 906;
// Also the reach of the larger settlement: insertSettlement counts client keys up from the first
// one, so a settlement of more clients than this would run past the last inserted.
constexpr int Clients = 2000;

void define(Database& database, int definition, int type)
{
    database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) SELECT ?, ?, 1 "
                  "WHERE NOT EXISTS (SELECT 1 FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?)"_qs,
                  {type, u"Tipo %1"_qs.arg(type), type});
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                  "VALUES (?, 1, ?, 1, ?)"_qs,
                  {definition, type, u"Def %1"_qs.arg(definition)});
}

// The clients the settlements settle, each with its person.
void insertClients(Database& database)
{
    database.exec(u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, SEXO_ID, IVA_CLASIF_ID, "
                  "PAIS_ID) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "SELECT 'SOCIO', 'LIQ ' || i, 'SOCIO LIQ ' || i, 1, 30000000 + i, 2, 4, 1 FROM n"_qs,
                  {Clients});
    // The LIQ prefix leads back to the persons inserted above. Plan and state are copied from the
    // lowest-numbered existing client of type 2; without one the cross join yields no rows. The L
    // that starts the code is what insertSettlement searches for.
    database.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID) "
                  "SELECT p.PER_ID, 2, printf('L%07d', p.PER_ID), t.PLAN_ID, '2024-01-15', t.CLI_EST_ID "
                  "FROM PERSONAS p CROSS JOIN (SELECT PLAN_ID, CLI_EST_ID FROM CLIENTES WHERE CLI_TIPO_ID = 2 "
                  "ORDER BY CLI_ID LIMIT 1) t WHERE p.NOMBRES LIKE 'LIQ %'"_qs);
}

// A voucher of that definition for the client; its key.
int insertVoucher(Database& database, int definition, int client, int number, int amount)
{
    // Point of sale 9 keeps these vouchers apart from the settled ones, which insertSettlement
    // writes and selects under 8. The client goes into the ID column.
    return database
        .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
                         "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 1, ?, '2024-03-05', '2024-03-01', "
                         "9, ?, 'X', ?, 0, 1)"_qs,
                         {definition, client, number, amount}, u"CBTE_ID"_qs)
        .toInt();
}

// A settlement of vouchers of 10 over that many of the first clients, ten
// vouchers each; its key.
int insertSettlement(Database& database, int clients, int number)
{
    int settlement = 0;
    database.writeTransaction([&] {
        // The voucher insert below adds i / 10 to this key, so it relies on the clients' keys
        // being consecutive.
        const int first = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI LIKE 'L%'"_qs).toInt();
        settlement = insertVoucher(database, SettlementDefinition, first, number, 100 * clients);
        // i runs from 0 to 10 * clients - 1, and integer division gives ten rows in a row to one
        // client: 0 to 9 go to first, 10 to 19 to first + 1. Numbers start at 10 * number, so
        // settlement 1000 of 200 clients takes 10000 to 11999 and settlement 5000 of 2,000 takes
        // 50000 to 69999.
        database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                      "CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT 1, 1, ? + i / 10, '2024-02-10', 8, ? + i, 'X', 10, 0, 1 FROM n"_qs,
                      {10 * clients - 1, first, 10 * number});
        // The vouchers just inserted are found by their number range, so the ranges of two
        // settlements must not overlap, or one would also claim vouchers of the other.
        database.exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) "
                      "SELECT ?, CBTE_ID, ?, 10 FROM CBTES WHERE CBTEDEF_ID = 1 AND CBTE_PTOVTA = 8 "
                      "AND CBTE_NRO BETWEEN ? AND ?"_qs,
                      {settlement, settlement, 10 * number, 10 * number + 10 * clients - 1});
    });
    return settlement;
}

// An economic aid with that many instalments; its key.
int insertAid(Database& database, int instalments, int number)
{
    int aid = 0;
    database.writeTransaction([&] {
        const int client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        aid = insertVoucher(database, AidDefinition, client, number, 100 * instalments);
        // Instalments are vouchers of definition 1 numbered from 10 * number + 1: aid 900 takes
        // 9001 to 9012 and aid 950 takes 9501 to 9620. The link row has the instalment as its
        // voucher and the aid as the related one.
        for (int i = 1; i <= instalments; ++i) {
            const int instalment = insertVoucher(database, 1, client, 10 * number + i, 100);
            database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                          {instalment, aid});
        }
    });
    return aid;
}

class SettlementClient
{
public:
    // The members, modules included, are built before this body runs. Nothing here creates tables,
    // so they must exist by then. The connection opened here closes when the constructor ends.
    SettlementClient()
    {
        Database database(DatabaseSettings::sqlite(folder.filePath(u"qntr.sqlite"_qs)));
        define(database, SettlementDefinition, 21);
        define(database, AidDefinition, 6);
        insertClients(database);
        settlements.insert(200, insertSettlement(database, 200, 1000));
        settlements.insert(2000, insertSettlement(database, 2000, 5000));
        aids.insert(12, insertAid(database, 12, 900));
        aids.insert(120, insertAid(database, 120, 950));
    }

    // Runs the viewer modally; look() works on it once it shows, then it closes.
    template <class Viewer> static void run(int cbteId, const std::function<void(Viewer&)>& look)
    {
        // Queued before Execute because that call blocks while the viewer is open; the timer then
        // fires inside the viewer's event loop, when it is the active modal widget. Closing the
        // viewer lets Execute, and so run, return.
        QTimer::singleShot(0, [look] {
            if (auto* viewer = qobject_cast<Viewer*>(QApplication::activeModalWidget())) {
                look(*viewer);
                viewer->close();
            }
        });
        Execute<Viewer>({cbteId});
    }

    // Declared before modules, which is built from it, and therefore removed only after modules is
    // destroyed.
    QTemporaryDir folder;
    VoucherViewerModules modules{folder};
    QHash<int, int> settlements;
    QHash<int, int> aids;
};

std::unique_ptr<SettlementClient> Client;

// Steps through 100 clients on the page of one client's vouchers.
void stepThroughClients(TdlgCliCbteLiqView& viewer)
{
    viewer.pcCbteDet->SetActivePage(viewer.tsDetalleLiq);
    for (int step = 0; step < 100; ++step) {
        // A hundred moves fit in a settlement of 200 clients as well as in one of 2,000, so both
        // sizes take the same number of steps.
        viewer.tbCliCbteLiq->Next();
        benchmark::DoNotOptimize(viewer.tbCliCbteLiqDet->RecordCount());
    }
}

void MoveThroughSettlement(benchmark::State& state)
{
    const int settlement = Client->settlements.value(int(state.range(0)));
    SettlementClient::run<TdlgCliCbteLiqView>(settlement, stepThroughClients); // warm the definition
    for (auto _ : state)
        SettlementClient::run<TdlgCliCbteLiqView>(settlement, stepThroughClients);
}
// main looks the medians up by name and argument, as in MoveThroughSettlement/2000, and the
// argument is also the key into settlements; a changed size has to change in all three places.
BENCHMARK(MoveThroughSettlement)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void OpenAid(benchmark::State& state)
{
    const int aid = Client->aids.value(int(state.range(0)));
    const auto onSchedule = [](TdlgCliAECView& viewer) {
        viewer.pcCbteDet->SetActivePage(viewer.tsLiquidacion);
        benchmark::DoNotOptimize(viewer.tbCuotasAEC->RecordCount());
    };
    SettlementClient::run<TdlgCliAECView>(aid, onSchedule);
    for (auto _ : state)
        SettlementClient::run<TdlgCliAECView>(aid, onSchedule);
}
BENCHMARK(OpenAid)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heap a settlement's viewer holds while open, above what was held before.
size_t HeldWhileOpen(int clients)
{
    const size_t before = HeapHeldAfterTrim();
    // Starts equal to before, so the result is 0 if the lambda below does not run.
    size_t open = before;
    SettlementClient::run<TdlgCliCbteLiqView>(Client->settlements.value(clients), [&](TdlgCliCbteLiqView& viewer) {
        stepThroughClients(viewer);
        // Measured here because run closes the viewer as soon as this lambda returns.
        open = HeapHeldAfterTrim();
    });
    // Objects released with deleteLater wait for an event loop, and none is running here; sending
    // their events now frees them before the next call takes its baseline.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return open > before ? open - before : 0;
}

} // namespace BenchSettlementViewer

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchSettlementViewer::Client = std::make_unique<BenchSettlementViewer::SettlementClient>();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("settlement opened and stepped through 100 clients, 2,000 clients / 200 (medians)",
                        "MoveThroughSettlement/2000", "MoveThroughSettlement/200", 12);
    // The larger aid has ten times the instalments, so a cost in full proportion would give 10 and
    // exceed this budget of 8.
    reporter.printRatio("economic aid opened on its schedule, 120 instalments / 12 (medians)", "OpenAid/120",
                        "OpenAid/12", 8);
    const size_t small = BenchSettlementViewer::HeldWhileOpen(200);
    const size_t large = BenchSettlementViewer::HeldWhileOpen(2000);
    // HeldWhileOpen returns 0 when it saw no growth; the ratio is then left out rather than
    // divided by zero.
    if (small > 0)
        std::printf("heap held by the open settlement, 2,000 clients / 200: %.4f (budget 12; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    // Destroys the modules while the QApplication still exists.
    BenchSettlementViewer::Client.reset();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
