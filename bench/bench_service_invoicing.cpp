// Service invoicing on the in-process server (file database, same machine),
// measured side by side in one run:
//  - invoicing a final service liquidation, one invoice per client of its
//    three services with the VAT rows the liquidation stored, authorised at
//    once on the electronic books, runs at no less than 25 % of the rate of
//    a batched insert, through SQLite's C API in transactions of 1,000, of
//    the same header, line, footer and account-movement rows;
//  - over a liquidation of every client (20,000 with three services each)
//    the progress event fires after every client, a stop asked for at the
//    middle returns within one invoice, and the bytes held after the last
//    client are at most 1.2x those held after the 2,000th (the in-process
//    server shares the client's heap, so the figure is both).
// QNTR_BENCH_CLIENTS sets fewer clients for a quick look.
#include "BatchLoopBench.h"
#include "InterleavedRepetitions.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace BenchServiceInvoicing {

constexpr int Batch = 1000; // clients a measured run invoices, and the insert's transaction
constexpr int ServiceInvoice = 8500;
constexpr int PointOfSale = 85; // the demo's electronic service books
constexpr int CurrentAccount = 2;
constexpr int FirstDocument = 60000000;

int clientCount() { return BenchRowCount("QNTR_BENCH_CLIENTS", 20000); }

// The demo database with the benchmark's clients, each with an open current
// account and three internet services of the service invoices' definition,
// of 100.00, 200.00 and 300.00.
class Client : public BatchLoopClient
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    // A final liquidation of the month with the services of the first Count
    // clients, each line with a stored VAT row of 21 %; its CBTE_ID.
    int settlement(TDateTime Period, int Count)
    {
        return AddFinalSettlement(
            db(), Period, u"(SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 120)"_qs,
            [&](int id) {
                db().exec(u"INSERT INTO CBTE_LIQ_SERV (CBTE_ID, CLI_ID, ART_ID, TEXTO, IMPORTE, CBTEDEF_ID, "
                          "CLI_SERV_ID) SELECT ?, s.CLI_ID, s.ART_ID, 'Servicio de internet', s.IMPORTE, s.CBTEDEF_ID, "
                          "s.CLI_SERV_ID FROM CLI_SERVICIOS s WHERE s.CLI_ID IN (SELECT CLI_ID FROM CLIENTES WHERE "
                          "COD_CLI LIKE 'LS%' ORDER BY CLI_ID LIMIT ?) ORDER BY s.CLI_SERV_ID"_qs,
                          {id, Count});
                db().exec(u"INSERT INTO CBTE_LIQ_SERV_IMPTO (CBTE_LIQ_SERV_ID, IMPTO_ID, ALICUOTA, MONTO_FIJO, "
                          "BASE_IMPONIBLE, IMPORTE) SELECT CBTE_LIQ_SERV_ID, ?, 21, 0, IMPORTE, IMPORTE * 0.21 "
                          "FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs,
                          {m_vat, id});
            },
            u"SELECT SUM(IMPORTE) * 1.21 FROM CBTE_LIQ_SERV WHERE CBTE_ID = ?"_qs);
    }

private:
    Client()
    {
        db().writeTransaction([&] {
            AddBenchClients(db(), clientCount(), u"Abonado"_qs, u"LS"_qs, FirstDocument);
            for (const char* amount : {"100", "200", "300"})
                db().exec(u"INSERT INTO CLI_SERVICIOS (CLI_ID, ART_ID, CBTEDEF_ID, PERIODO_ID, PORC_DTO, IMPORTE, "
                          "FEC_INI, FEC_FIN, TEXTO) SELECT c.CLI_ID, a.ART_ID, ?, 1, 0, ?, '2000-01-01', '2099-12-31', "
                          "'Servicio' FROM CLIENTES c, ARTICULOS a WHERE c.COD_CLI LIKE 'LS%' AND a.COD_ART = 'SRVINET' "
                          "ORDER BY c.CLI_ID"_qs,
                          {ServiceInvoice, QString::fromLatin1(amount)});
        });
        m_vat = db().scalar(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE ALICUOTA = 21"_qs).toInt();
        logIn();
    }

    int m_vat = 0;
};

int invoice(int Settlement, TDateTime Period)
{
    return MDC().FacturarLiqServicios(Settlement, ServiceInvoice, -1, PointOfSale, CurrentAccount, -1, Currency(),
                                      Period, Period.addDays(4), TDateTime());
}

QNTR_INVOICING_BENCHMARKS(Client, invoice, Batch, "InvoiceServices");

} // namespace BenchServiceInvoicing

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintInvoicingRates(reporter, "service invoicing", "InvoiceServices", "BatchedInsert", BenchServiceInvoicing::Batch);
    // One liquidation of every client: the progress events, the heap after the
    // 2,000th and the last client; then another stopped at the middle.
    using namespace BenchServiceInvoicing;
    InvoiceWholeLiquidation<Client, invoice>(&TMDC::OnFactServiciosProgress, clientCount(), "client");
    return 0;
}
