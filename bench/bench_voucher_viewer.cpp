// The voucher viewer, side by side in one run:
//  - opening the viewer of a voucher of 500 lines and 100 imputations against
//    one of 20 lines and 4 (the lists behind tabs stay unloaded until shown);
//  - the heap held after the 100th of 100 viewers opened and closed in
//    sequence against after the 10th (allocator statistics);
//  - annulling on the server a receipt that imputed 200 vouchers against
//    one that imputed 10.
// Budgets: 15x, 1.2x and 12x.

#include "HeapHeld.h"
#include "MedianReporter.h"
#include "VoucherViewerModules.h"

#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/vouchers/uCustomCbteView.h"
#include "server/vouchers/VoucherAnnulment.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace BenchVoucherViewer {

// A receipt of the demo client imputing count invoices of 10 each, one line
// per invoice; its key.
int insertReceipt(Database& database, int lines, int imputations, int number)
{
    const auto voucher = [&](int definition, int amount, int balance) {
        return database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 1, 1, '2024-03-05', 9, ?, 'X', ?, ?, 1)"_qs,
                             {definition, number++, amount, balance}, u"CBTE_ID"_qs)
            .toInt();
    };
    const int receipt = voucher(4, 10 * imputations, 0);
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC) VALUES (?, 'Cooperativa del Sur')"_qs, {receipt});
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "SELECT ?, (SELECT MIN(ART_ID) FROM ARTICULOS), 'C' || i, 'Concepto ' || i, 1, 10, 1 FROM n"_qs,
                  {lines, receipt});
    database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, IMPORTE) VALUES (?, 0, 'Total', ?)"_qs,
                  {receipt, 10 * imputations});
    for (int i = 0; i < imputations; ++i) {
        const int invoice = voucher(1, 10, 0);
        database.exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) "
                      "VALUES (?, ?, ?, 10)"_qs,
                      {receipt, invoice, receipt});
    }
    return receipt;
}

class ViewerClient
{
public:
    ViewerClient()
    {
        database = std::make_unique<Database>(DatabaseSettings::sqlite(folder.filePath(u"qntr.sqlite"_qs)));
        vouchers.insert(20, insertReceipt(*database, 20, 4, 100000));
        vouchers.insert(500, insertReceipt(*database, 500, 100, 200000));
    }

    // Runs the viewer modally and closes it as soon as it shows.
    static void openAndClose(int cbteId)
    {
        QTimer::singleShot(0, [] {
            if (QWidget* viewer = QApplication::activeModalWidget())
                viewer->close();
        });
        Execute<TdlgCustomCbteView>({cbteId});
    }

    QTemporaryDir folder;
    VoucherViewerModules modules{folder};
    std::unique_ptr<Database> database;
    QHash<int, int> vouchers;
    int nextNumber = 300000;
};

// Made by main and gone before the application.
std::unique_ptr<ViewerClient> Client;

void OpenViewer(benchmark::State& state)
{
    const int voucher = Client->vouchers.value(int(state.range(0)));
    ViewerClient::openAndClose(voucher); // warm the definition and the connection
    for (auto _ : state)
        ViewerClient::openAndClose(voucher);
}
BENCHMARK(OpenViewer)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void AnnulOnServer(benchmark::State& state)
{
    const int imputations = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const int receipt = insertReceipt(*Client->database, 1, imputations, Client->nextNumber);
        Client->nextNumber += imputations + 1;
        state.ResumeTiming();
        benchmark::DoNotOptimize(AnnulVoucher(*Client->database, 1, receipt));
    }
}
BENCHMARK(AnnulOnServer)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heap held after the 10th and after the 100th viewer of a sequence.
std::pair<size_t, size_t> HeldAfterViewers()
{
    const int voucher = Client->vouchers.value(20);
    size_t tenth = 0;
    for (int i = 1; i <= 100; ++i) {
        ViewerClient::openAndClose(voucher);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (i == 10)
            tenth = HeapHeldAfterTrim();
    }
    return {tenth, HeapHeldAfterTrim()};
}

} // namespace BenchVoucherViewer

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchVoucherViewer::Client = std::make_unique<BenchVoucherViewer::ViewerClient>();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("viewer opened, 500 lines and 100 imputations / 20 lines and 4 (medians)", "OpenViewer/500",
                        "OpenViewer/20", 15);
    reporter.printRatio("annulment on the server, 200 imputations / 10 (medians)", "AnnulOnServer/200",
                        "AnnulOnServer/10", 12);
    const auto [tenth, hundredth] = BenchVoucherViewer::HeldAfterViewers();
    if (tenth > 0)
        std::printf("heap held after 100 viewers / after 10: %.4f (budget 1.2; %zu and %zu bytes)\n",
                    double(hundredth) / double(tenth), hundredth, tenth);
    BenchVoucherViewer::Client.reset();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
