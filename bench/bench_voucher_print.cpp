// Voucher printing, side by side in one run:
//  - on the fiscal printer: a 200-item ticket through the driver and its
//    recording simulator against a 20-item one;
//  - by voucher book: a 200-line invoice printed to PDF from the demo book's
//    template through the report module and the in-process server, against a
//    20-line one; the bytes held while the report is ready (allocator
//    statistics) too.
// Budgets: at most 12x (ratios of medians and of bytes); the work per line
// must not grow with the voucher.

#include "BenchClient.h"
#include "MedianReporter.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/fiscal/uImpresoraFiscal.h"
#include "report/Report.h"
#include "report/uDBReport.h"

#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace BenchVoucherPrint {

// The five in-memory datasets that ImprimirCbte takes, filled once and reused by each iteration.
// Only det grows with the item count; the others keep the same rows, so the ratio shows the cost
// per item. In each dataset the fields are added before CreateDataSet, which builds it from them.
struct Ticket
{
    explicit Ticket(int items)
    {
        cbte.AddField(u"CBTETIPO_ID"_qs, ftInteger);
        cbte.AddField(u"CBTE_LETRA"_qs, ftString, 1);
        cbte.AddField(u"CbteOrigNro"_qs, ftString, 20);
        cbte.AddField(u"COND_VTA_ID"_qs, ftInteger);
        cbte.AddField(u"NOTA"_qs, ftString, 200);
        cbte.CreateDataSet();
        cbte.Append();
        cbte.FieldByName(u"CBTETIPO_ID"_qs)->SetAsInteger(1);
        cbte.FieldByName(u"CBTE_LETRA"_qs)->SetAsString(u"B"_qs);
        cbte.FieldByName(u"COND_VTA_ID"_qs)->SetAsInteger(1);
        cbte.Post();
        // Only RZ_SOC is given a value below; the other three text fields exist but stay unset.
        for (const char16_t* name : {u"RZ_SOC", u"CUIT", u"DOMICILIO", u"LOCALIDAD"})
            datos.AddField(QString::fromUtf16(name), ftString, 80);
        datos.AddField(u"IVA_CLASIF_ID"_qs, ftInteger);
        datos.CreateDataSet();
        datos.Append();
        datos.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Cooperativa de Consumo del Sur"_qs);
        datos.FieldByName(u"IVA_CLASIF_ID"_qs)->SetAsInteger(5);
        datos.Post();
        det.AddField(u"DESCRIPCION"_qs, ftString, 80);
        for (const char16_t* name : {u"CANT", u"PR_FINAL_DET_DR", u"ALICUOTA"})
            det.AddField(QString::fromUtf16(name), ftFloat);
        det.CreateDataSet();
        for (int i = 0; i < items; ++i) {
            det.Append();
            // The text is 28 characters long for item 0 and 30 for item 199, so it never exceeds
            // the 30 that FiscalTicket passes to SetLongArtDescr.
            det.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Artículo de almacén número %1"_qs.arg(i));
            // Quantities cycle through 1, 2, 3 while the price climbs by one: item 0 is 1 at
            // 100.25, item 199 is 2 at 299.25.
            det.FieldByName(u"CANT"_qs)->SetAsFloat(1 + i % 3);
            det.FieldByName(u"PR_FINAL_DET_DR"_qs)->SetAsFloat(100.25 + i);
            det.FieldByName(u"ALICUOTA"_qs)->SetAsFloat(21);
            det.Post();
        }
        pie.AddField(u"NRO_ORDEN"_qs, ftInteger);
        pie.AddField(u"BZO_ID"_qs, ftInteger);
        pie.AddField(u"IMPORTE"_qs, ftFloat);
        pie.AddField(u"MONTO_IMPTO"_qs, ftFloat);
        pie.AddField(u"TEXTO"_qs, ftString, 60);
        // Created but left without rows: the driver receives an open, empty dataset.
        pie.CreateDataSet();
        val.AddField(u"VAL_TIPO_ID"_qs, ftInteger);
        val.AddField(u"IMPORTE"_qs, ftFloat);
        val.AddField(u"VALOR"_qs, ftString, 60);
        val.CreateDataSet();
        val.Append();
        val.FieldByName(u"VAL_TIPO_ID"_qs)->SetAsInteger(1);
        // A fixed amount in a single row, whatever the number of items, so payments add no work
        // that grows with the ticket.
        val.FieldByName(u"IMPORTE"_qs)->SetAsFloat(1000);
        val.FieldByName(u"VALOR"_qs)->SetAsString(u"Efectivo"_qs);
        val.Post();
    }

    TClientDataSet cbte, datos, det, pie, val;
};

void FiscalTicket(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString journal = QDir(folder.path()).filePath(u"fiscal-journal.log"_qs);
    // The factory is global, so the previous one is kept and put back at the end. The lambda holds
    // a reference to the local journal path and must not stay installed after this function
    // returns.
    const THasarFiscalFactory saved =
        SetHasarFiscalFactory([&journal] { return std::make_unique<THasarSimulator>(journal); });
    Ticket ticket(int(state.range(0)));
    for (auto _ : state) {
        // A new driver for each ticket: creating, configuring and destroying it is timed along
        // with the printing, a fixed share in both sizes.
        std::unique_ptr<IImpresoraFiscal> driver = RequireImpresoraFiscal(u"H"_qs);
        driver->SetPuerto(1);
        driver->SetLongArtDescr(30);
        driver->SetLongRzSoc(40);
        driver->SetLongDom(40);
        driver->ImprimirCbte(ticket.cbte, ticket.datos, ticket.det, ticket.pie, ticket.val);
        benchmark::DoNotOptimize(driver->GetUltimoNro());
        state.PauseTiming();
        QFile::remove(journal); // each ticket writes to a fresh journal, as a day's first would
        state.ResumeTiming();
    }
    SetHasarFiscalFactory(saved);
}
BENCHMARK(FiscalTicket)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The demo database with an invoice of each size on the cash desk's invoice
// book, whose report row is the "Factura A" template.
class InvoiceBook
{
public:
    // The client is opened first because the direct connection below works on the database file in
    // its folder, and insertInvoice needs the user id of its session.
    InvoiceBook()
    {
        md.reset(OpenBenchClient(folder));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        Database database(DatabaseSettings::sqlite(folder.filePath(u"qntr.sqlite"_qs)));
        database.exec(u"UPDATE PCUSRTAL_REPSYS SET MAIL_OPC_ID = 1"_qs);
        // Keyed by line count, so a benchmark finds its voucher id from its Arg.
        for (int lines : {20, 200})
            vouchers.insert(lines, insertInvoice(database, lines));
    }

    // Writes one invoice straight to the tables, with header, customer data, lines and total, and
    // returns its CBTE_ID. Only the number of lines differs between sizes; the total stays at
    // 1000.
    int insertInvoice(Database& database, int lines)
    {
        // The voucher number is 1000 plus the line count, so the two invoices of the same book get
        // 1020 and 1200.
        database.exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                      "CBTE_NRO, CBTE_LETRA, TAL_ID, IMPORTE, SALDO, DISCRIMINA_IVA, USR_ID) "
                      "VALUES (1, 1, 1, 1, '2024-03-05', 3, ?, 'A', 1, 1000, 1000, 'S', ?)"_qs,
                      {1000 + lines, UserSession().UsrID});
        // The new row is taken to have the highest id, which holds as long as nothing else inserts
        // vouchers between the two statements.
        const int id = database.scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (?, 'Cooperativa del Sur', "
                      "'30111111118')"_qs,
                      {id});
        database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT ?, i, 'ART' || i, 'Artículo de almacén número ' || i, 1 + i % 3, 100 + i, 1 FROM n"_qs,
                      {lines, id});
        database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, IMPORTE) VALUES (?, 200, 'Total', 1000)"_qs,
                      {id});
        return id;
    }

    // Declared first so that it is destroyed last, after the modules that work on the database
    // inside it.
    QTemporaryDir folder;
    std::unique_ptr<TMD> md;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDR> mdr;
    QHash<int, int> vouchers;
};

// Made by main and gone before the application.
std::unique_ptr<InvoiceBook> Book;

InvoiceBook& invoiceBook()
{
    // Book must be set before this is called; main does so ahead of running the benchmarks.
    return *Book;
}

void InvoicePdf(benchmark::State& state)
{
    InvoiceBook& book = invoiceBook();
    // value() yields 0 for a missing key, so each Arg must be one of the line counts inserted by
    // InvoiceBook.
    const int voucher = book.vouchers.value(int(state.range(0)));
    qsizetype bytes = 0;
    // Takes the finished report in place of other output and asks for its PDF, so that work is
    // part of the timing. The callback refers to a local, so whoever prints next has to install
    // its own first, as InvoiceHeldBytes does.
    book.mdr->TemplateOutput = [&bytes](TDBReport& report, int, bool) { bytes = report.Report().PdfBytes().size(); };
    for (auto _ : state) {
        book.mdr->PrintCbteReports(voucher, false);
        benchmark::DoNotOptimize(bytes);
    }
    // Shows the size of the last PDF next to the times; 0 would mean that the callback never ran.
    state.counters["pdfBytes"] = double(bytes);
}
BENCHMARK(InvoicePdf)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes held while the invoice's report is prepared and written.
size_t InvoiceHeldBytes(int lines)
{
    InvoiceBook& book = invoiceBook();
    const int voucher = book.vouchers.value(lines);
    size_t held = 0;
    size_t before = 0;
    book.mdr->TemplateOutput = [&](TDBReport& report, int, bool) {
        // The PDF stays alive while the heap is read, so the figure includes its bytes as well as
        // the report's.
        const QByteArray pdf = report.Report().PdfBytes();
        const size_t now = mallinfo2().uordblks;
        // Both values are unsigned: without the test, a heap smaller than the baseline would wrap
        // to a huge number instead of giving 0.
        held = now > before ? now - before : 0;
    };
    // This print also runs the callback, against a baseline of 0; the held value it leaves is
    // overwritten by the second print.
    book.mdr->PrintCbteReports(voucher, false); // warm fonts and caches
    malloc_trim(0);
    // Read after the warm-up, so what the first print left cached counts as baseline and not as
    // held by the report.
    before = mallinfo2().uordblks;
    book.mdr->PrintCbteReports(voucher, false);
    return held;
}

} // namespace BenchVoucherPrint

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built after the application and before the benchmarks, which reach it through invoiceBook().
    BenchVoucherPrint::Book = std::make_unique<BenchVoucherPrint::InvoiceBook>();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("fiscal ticket through the simulator, 200 items / 20 items (medians)", "FiscalTicket/200",
                        "FiscalTicket/20", 12);
    reporter.printRatio("invoice to PDF by its book, 200 lines / 20 lines (medians)", "InvoicePdf/200",
                        "InvoicePdf/20", 12);
    const size_t small = BenchVoucherPrint::InvoiceHeldBytes(20);
    const size_t large = BenchVoucherPrint::InvoiceHeldBytes(200);
    // Guards the division: if the small invoice measured 0 bytes, no ratio is printed.
    if (small > 0)
        std::printf("bytes held by the invoice's report, 200 lines / 20 lines: %.2f (budget 12; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    // Being a global, Book would otherwise be destroyed only after main had returned and its
    // QApplication was gone.
    BenchVoucherPrint::Book.reset();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
