// The client current account and the client-voucher browser, ratios of
// medians measured side by side in one run (client, in-process server and
// SQLite on one thread):
//  - a client's statement (its vouchers and the imputations against them,
//    built in one pass, with running balances) of 20,000 rows against one of
//    2,000: at most 12x the time, and at most 12x the heap it holds
//    (allocator statistics); the server's rows it is built from are shown
//    beside it;
//  - the browser's first packet, paged as every browser is, with the whole
//    date range over 200,000 client vouchers against over 20,000: at most 2x.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"

#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/vouchers/uCliCbtes.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace BenchClientStatement {

constexpr int InvoiceDefinition = 1;
constexpr int ReceiptDefinition = 4;

class StatementClient
{
public:
    StatementClient()
    {
        md.reset(OpenBenchClient(folder));
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        mds.reset(CreateDataModule<TMDS>(nullptr));
        md->SetSessionOnModules();
        database = std::make_unique<Database>(DatabaseSettings::sqlite(folder.filePath(u"qntr.sqlite"_qs)));
    }

    // Client vouchers of the generic client until the clients' vouchers are
    // count, spread over ten years.
    void growVouchers(int count)
    {
        const int held = database
                             ->scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                                      "WHERE d.BZO_ID = 1"_qs)
                             .toInt();
        if (held >= count)
            return;
        database->writeTransaction([&] {
            database->exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                           "FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "SELECT 1, 1, 1, (SELECT MIN(CLI_ID) FROM CLIENTES), date('2016-01-01', '+' || (i % 3650) "
                           "|| ' days'), date('2016-01-01', '+' || (i % 3650) || ' days'), date('2016-01-01', '+' || "
                           "(i % 3650) || ' days'), 20, ? + i, 'B', 121, 121, 1 FROM n"_qs,
                           {count - held, held + 1000000});
        });
    }

    // A client whose statement has rows rows: half its invoices, each with
    // the receipt imputation that paid part of it; its key.
    int clientWithStatement(int rows)
    {
        if (const int known = clients.value(rows))
            return known;
        const int invoices = rows / 2;
        int client = 0;
        database->writeTransaction([&] {
            database->exec(u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, PAIS_ID) VALUES (?, '30709887765', 1, 1)"_qs,
                           {u"Cliente de %1 filas"_qs.arg(rows)});
            client = database
                         ->insertReturning(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA, CLI_EST_ID, "
                                           "SUC_ID) VALUES ((SELECT MAX(PER_ID) FROM PERSONAS), 1, ?, '2016-01-02', "
                                           "1, 1)"_qs,
                                           {u"S%1"_qs.arg(rows)}, u"CLI_ID"_qs)
                         .toInt();
            const QString vouchers =
                u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
                "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "SELECT ?, ?, 1, ?, date('2016-01-01', '+' || (i % 3650) || ' days'), date('2016-01-01', '+' || "
                "(i % 3650) || ' days'), date('2016-01-01', '+' || (i % 3650) || ' days'), 21, i, ?, ?, ?, 1 FROM n"_qs;
            database->exec(vouchers, {invoices, InvoiceDefinition, 1, client, u"A"_qs, 100, 40});
            database->exec(vouchers, {invoices, ReceiptDefinition, 4, client, u"X"_qs, 60, 0});
            database->exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, "
                           "FEC_EMISION) SELECT r.CBTE_ID, f.CBTE_ID, r.CBTE_ID, 60, 1, f.ID, r.FEC_EMISION FROM CBTES f "
                           "JOIN CBTES r ON r.ID = f.ID AND r.CBTE_NRO = f.CBTE_NRO AND r.CBTEDEF_ID = ? "
                           "WHERE f.ID = ? AND f.CBTEDEF_ID = ? ORDER BY f.CBTE_ID"_qs,
                           {ReceiptDefinition, client, InvoiceDefinition});
        });
        clients.insert(rows, client);
        return client;
    }

    // The statement as the current-account frame builds it: its rows and
    // their running balance; the balance owed.
    Currency statement(int client)
    {
        mdq->FillCbteSaldosAux(1, client, TDateTime::encodeDate(1990, 1, 1), TDateTime::encodeDate(2050, 1, 1));
        return CalcRunningBalance(mdq->tbCbteSaldosAux, u"DEBITO"_qs, u"CREDITO"_qs, Currency(), u"SALDO_ACUM"_qs);
    }

    void closeStatement()
    {
        mdq->CloseCbteSaldosAux();
        mdq->tbCtaCteCbteImput->Close();
    }

    QTemporaryDir folder;
    std::unique_ptr<TMD> md;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    std::unique_ptr<TMDS> mds;
    std::unique_ptr<Database> database;
    QHash<int, int> clients;
};

// Made by main and gone before the application.
std::unique_ptr<StatementClient> Client;

// Registered first: the statements' clients add vouchers of their own.
void BrowserFirstPacket(benchmark::State& state)
{
    Client->growVouchers(int(state.range(0)));
    auto window = CreateUnownedForm<TwndCliCbtes>();
    window->SetFetchAll(false);
    TFBClientDataSet& list = *window->tbCbtes();
    const auto open = [&] {
        list.Close();
        list.ClearConditions();
        list.AddCondition(u"FEC_EMISION"_qs,
                          Variant::arrayOf({TDateTime::encodeDate(1990, 1, 1), TDateTime::encodeDate(2050, 1, 1)}),
                          coBetween, false);
        list.AddCondition(u"CBTE_EST_ID"_qs, 0, coGreater, false);
        list.Open();
    };
    open(); // warm the provider and the connection
    for (auto _ : state) {
        open();
        benchmark::DoNotOptimize(list.RecordCount());
    }
    state.counters["rows"] = list.RecordCount();
}
BENCHMARK(BrowserFirstPacket)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void Statement(benchmark::State& state)
{
    const int client = Client->clientWithStatement(int(state.range(0)));
    Client->statement(client);
    for (auto _ : state) {
        state.PauseTiming();
        Client->closeStatement();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Client->statement(client));
    }
    state.counters["rows"] = Client->mdq->tbCbteSaldosAux->RecordCount();
    Client->closeStatement();
}
BENCHMARK(Statement)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the statement is built from: the server's rows of the client's
// vouchers and their imputations, read whole.
void StatementQuery(benchmark::State& state)
{
    const int client = Client->clientWithStatement(int(state.range(0)));
    TFBClientDataSet& rows = *Client->mdq->tbCtaCteCbteImput;
    const auto open = [&] {
        Client->mdq->OpenCtaCteCbteImput(1, client, TDateTime::encodeDate(1990, 1, 1), TDateTime::encodeDate(2050, 1, 1));
    };
    open();
    for (auto _ : state) {
        open();
        benchmark::DoNotOptimize(rows.RecordCount());
    }
    rows.Close();
}
BENCHMARK(StatementQuery)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The heap a statement of rows rows holds while it is shown.
size_t HeldByStatement(int rows)
{
    const int client = Client->clientWithStatement(rows);
    Client->closeStatement();
    const size_t before = HeapHeldAfterTrim();
    Client->statement(client);
    const size_t held = HeapHeldAfterTrim();
    Client->closeStatement();
    return held > before ? held - before : 0;
}

} // namespace BenchClientStatement

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchClientStatement::Client = std::make_unique<BenchClientStatement::StatementClient>();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("statement with running balances, 20,000 rows / 2,000 (medians)", "Statement/20000",
                        "Statement/2000", 12);
    reporter.printRatio("  of which the server's rows it is built from, 20,000 / 2,000 (medians)",
                        "StatementQuery/20000", "StatementQuery/2000");
    reporter.printRatio("browser's first packet, over 200,000 vouchers / over 20,000 (medians)",
                        "BrowserFirstPacket/200000", "BrowserFirstPacket/20000", 2);
    const size_t small = BenchClientStatement::HeldByStatement(2000);
    const size_t large = BenchClientStatement::HeldByStatement(20000);
    if (small > 0)
        std::printf("heap held by a statement of 20,000 rows / of 2,000: %.4f (budget 12; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    BenchClientStatement::Client.reset();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
