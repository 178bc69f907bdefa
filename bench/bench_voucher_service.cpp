// The voucher service over the in-process server on a migrated demo
// database, ratios of medians measured side by side in one run:
//  - process-log rows appended with AddPrcLog and applied in one request:
//    10,000 rows cost at most 12x 1,000 rows;
//  - the bytes the log dataset holds once the rows are appended (allocator
//    statistics): at most 12x;
//  - the next number of a period book (call 83) with 100,000 vouchers of the
//    book in the period costs under 2x the same call with 1,000.
#include "MedianReporter.h"
#include "midas/ClientDataSet.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace BenchVoucherService {

constexpr int Receipts = 4;    // the receipts' definition
constexpr int ReceiptType = 4; // and its voucher type

// The client logged in on the in-process server with the voucher data
// module, and two receipt books numbered per year: one with 1,000 vouchers
// in 2024 and one with 100,000.
class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    int book(int vouchers) const { return vouchers == 1000 ? m_smallBook : m_largeBook; }

private:
    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        const QString database = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            Database db(DatabaseSettings::sqlite(database));
            MigrateServerDatabase(db, [](const QString&) { return u"Clave de medición 1"_qs; });
            m_smallBook = addBook(db, u"Recibos X - medición chica"_qs, 1000);
            m_largeBook = addBook(db, u"Recibos X - medición grande"_qs, 100000);
        }
        const QString settings = m_folder.filePath(u"qntrcli.ini"_qs);
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=" + database.toUtf8() + "\n");
        file.close();
        m_md.reset(CreateDataModule<TMD>(nullptr, settings));
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-CAJA-1"_qs, u"127.0.0.1"_qs});
        const Variant session = m_md->CallLogin(u"admin"_qs, u"Clave de medición 1"_qs, info);
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_md->SetSessionOnModules();
    }

    static int addBook(Database& db, const QString& name, int vouchers)
    {
        const int book = db.insertReturning(u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, "
                                            "NRO_AUTOMATICO, NRO_CBTE, RESET_NRO_BY) VALUES (?, 9, 'X', ?, 'S', 1, 1)"_qs,
                                            {name, ReceiptType}, u"TAL_ID"_qs)
                             .toInt();
        const int user = db.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
        db.writeTransaction([&] {
            for (int number = 1; number <= vouchers; ++number)
                db.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, NRO_PERIODO, ID, FEC_EMISION, "
                        "TAL_ID, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, USR_ID) VALUES (?, 1, ?, 2024, 1, ?, ?, 9, ?, 'X', ?)"_qs,
                        {Receipts, ReceiptType, u"2024-%1-15"_qs.arg(1 + number % 12, 2, 10, QChar(u'0')), book,
                         number, user});
            db.exec(u"INSERT INTO TALONARIO_NROS (TAL_ID, PERIODO, ULT_NRO) VALUES (?, 2024, ?)"_qs, {book, vouchers});
        });
        return book;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    int m_smallBook = 0;
    int m_largeBook = 0;
};

void appendRows(int rows)
{
    TCbteService& service = GetCbteService();
    service.OpenPrcLog();
    for (int row = 0; row < rows; ++row)
        service.AddPrcLogCbte(100, 15, row + 1, u"Recibo"_qs, u"Común"_qs, u"Recibo 9-%1-X"_qs.arg(row + 1),
                              u"Generado sin observaciones."_qs);
}

void AppendAndApplyLog(benchmark::State& state)
{
    Client::instance();
    const int rows = int(state.range(0));
    for (auto _ : state) {
        appendRows(rows);
        CheckApplyUpdates(*MDC().tbPrcLogs, 0, false);
        GetCbteService().ClosePrcLog();
    }
}
BENCHMARK(AppendAndApplyLog)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void NextBookNumber(benchmark::State& state)
{
    const int book = Client::instance().book(int(state.range(0)));
    const TDateTime issued = TDateTime::encodeDate(2024, 6, 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(MDC().GetTalonarioProxNro(book, 1, issued));
}
BENCHMARK(NextBookNumber)->Arg(1000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes the log dataset holds with the rows appended, not yet applied.
size_t LogBytes(int rows)
{
    Client::instance();
    appendRows(rows); // the first run warms the fields and caches
    GetCbteService().ClosePrcLog();
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    appendRows(rows);
    const size_t after = mallinfo2().uordblks;
    GetCbteService().ClosePrcLog();
    return after > before ? after - before : 0;
}

} // namespace BenchVoucherService

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("process log appended and applied, 10,000 / 1,000 rows", "AppendAndApplyLog/10000",
                        "AppendAndApplyLog/1000", 12);
    const size_t small = BenchVoucherService::LogBytes(1000);
    const size_t large = BenchVoucherService::LogBytes(10000);
    if (small > 0)
        std::printf("process-log dataset bytes, 10,000 / 1,000 rows: %.2f (budget 12; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    reporter.printRatio("next number of a yearly book (call 83), 100,000 / 1,000 vouchers in the period",
                        "NextBookNumber/100000", "NextBookNumber/1000", 2);
    return 0;
}
