// The provider payment order and the provider current account, ratios of
// medians measured side by side in one run (client, in-process server and
// SQLite on one thread):
//  - a payment order opened on a provider owing 5,000 vouchers, each then
//    imputed with "+", costs at most 12x the same on a provider owing 500;
//  - the current account of a provider with 100,000 movements (50,000
//    invoices, each with the payment that imputed part of it) opens, its rows
//    built with their running balance, in at most 2x the time of reading the
//    server's rows it is built from (the raw query).
#include "BenchClient.h"
#include "MedianReporter.h"

#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/purchases/uProvOrdenDePago.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace BenchPaymentOrder {

constexpr int PaymentOrderProcess = 52;
constexpr int InvoiceDefinition = 116;
constexpr int PaymentOrderDefinition = 8201;
constexpr int ProviderAccountType = 401;

// The payment order as the menu opens it, without its modal loop.
class OpenOrder : public TdlgProvOrdenDePago
{
public:
    using TdlgProvOrdenDePago::TdlgProvOrdenDePago;

    void open()
    {
        SetParams(Variant::arrayOf({int(dmInsert), 1, PaymentOrderProcess}));
        InitForm();
        BeforeShow();
    }
    void finish() { AfterShow(); }
};

class PaymentOrderClient
{
public:
    PaymentOrderClient()
    {
        md.reset(OpenBenchClient(folder));
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mdp.reset(CreateDataModule<TMDP>(nullptr));
        mdu.reset(CreateDataModule<TMDU>(nullptr));
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        mds.reset(CreateDataModule<TMDS>(nullptr));
        md->SetSessionOnModules();
        ParamSys().AgenteRetEnabled = false;
        database = std::make_unique<Database>(DatabaseSettings::sqlite(folder.filePath(u"qntr.sqlite"_qs)));
    }

    // A provider of its own with an account, whose key it answers.
    int provider(const QString& name)
    {
        database->exec(u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) "
                       "VALUES (?, '30709887765', 1, 1, 1)"_qs,
                       {name});
        const int provider = database
                                 ->insertReturning(u"INSERT INTO PROVEEDORES (PER_ID, COD_PROV, NOM_FANTASIA, "
                                                   "PROVTIPO_ID) VALUES ((SELECT MAX(PER_ID) FROM PERSONAS), ?, ?, 1)"_qs,
                                                   {u"B%1"_qs.arg(name.size()) + name.right(6), name}, u"PROV_ID"_qs)
                                 .toInt();
        database->exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
                       "VALUES (2, ?, ?, ?, 1, '2020-01-01', 'S')"_qs,
                       {provider, ProviderAccountType, u"Cta. Cte. "_qs + name});
        return provider;
    }

    // A provider owing count invoices of 1,000.00, each with one line.
    int owing(int count)
    {
        if (const int known = owingProviders.value(count))
            return known;
        int owner = 0;
        database->writeTransaction([&] {
            owner = provider(u"Proveedor que debe %1"_qs.arg(count));
            database->exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, CTA_ID, ID, FEC_EMISION, "
                           "FEC_IMPUT, FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, "
                           "DISCRIMINA_IVA, USR_ID) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "SELECT ?, 1, 1, (SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?), ?, "
                           "date('2024-01-01', '+' || (i % 120) || ' days'), date('2024-01-01', '+' || (i % 120) || "
                           "' days'), date('2024-06-01', '+' || (i % 120) || ' days'), 7, i, 'C', 1000, 1000, 2, 'N', "
                           "1 FROM n"_qs,
                           {count, InvoiceDefinition, owner, owner});
            database->exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, "
                           "SALDO, IMPORTE, ART_CLASIF_ID) SELECT c.CBTE_ID, a.ART_ID, a.COD_ART, a.DESCRIPCION, 1, "
                           "1000, 1000, 1000, 1000, a.ART_CLASIF_ID FROM CBTES c, ARTICULOS a WHERE c.ID = ? "
                           "AND c.CBTEDEF_ID = ? AND a.ART_ID = 4"_qs,
                           {owner, InvoiceDefinition});
        });
        owingProviders.insert(count, owner);
        return owner;
    }

    // A provider whose current account has movements movements: half its
    // invoices, each with the payment order that imputed part of it.
    int withMovements(int movements)
    {
        if (const int known = accountProviders.value(movements))
            return known;
        const int invoices = movements / 2;
        int owner = 0;
        database->writeTransaction([&] {
            owner = provider(u"Proveedor con %1 movimientos"_qs.arg(movements));
            const QString vouchers =
                u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
                "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "SELECT ?, (SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?), 1, ?, date('2016-01-01', '+' || "
                "(i % 3650) || ' days'), date('2016-01-01', '+' || (i % 3650) || ' days'), date('2016-01-01', '+' || "
                "(i % 3650) || ' days'), 8, i, ?, ?, ?, 1 FROM n"_qs;
            database->exec(vouchers, {invoices, InvoiceDefinition, InvoiceDefinition, owner, u"C"_qs, 100, 40});
            database->exec(vouchers,
                           {invoices, PaymentOrderDefinition, PaymentOrderDefinition, owner, u"X"_qs, 60, 0});
            // Each set took consecutive keys: the nth payment pays the nth invoice.
            const qint64 offset =
                database->scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE ID = ? AND CBTEDEF_ID = ?"_qs,
                                 {owner, PaymentOrderDefinition})
                    .toLongLong()
                - database->scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE ID = ? AND CBTEDEF_ID = ?"_qs,
                                   {owner, InvoiceDefinition})
                      .toLongLong();
            database->exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, "
                           "FEC_EMISION) SELECT r.CBTE_ID, f.CBTE_ID, r.CBTE_ID, 60, 2, f.ID, r.FEC_EMISION FROM CBTES f "
                           "JOIN CBTES r ON r.CBTE_ID = f.CBTE_ID + ? WHERE f.ID = ? AND f.CBTEDEF_ID = ? "
                           "ORDER BY f.CBTE_ID"_qs,
                           {offset, owner, InvoiceDefinition});
        });
        accountProviders.insert(movements, owner);
        return owner;
    }

    QTemporaryDir folder;
    std::unique_ptr<TMD> md;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDP> mdp;
    std::unique_ptr<TMDU> mdu;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    std::unique_ptr<TMDS> mds;
    std::unique_ptr<Database> database;
    QHash<int, int> owingProviders;
    QHash<int, int> accountProviders;
};

// Made by main and gone before the application.
std::unique_ptr<PaymentOrderClient> Client;

// Opens an order, chooses the provider (which loads its pending balances)
// and imputes every one with "+", as a clerk paying all of them would.
Currency openAndImputeAll(OpenOrder& order, int provider)
{
    order.open();
    order.frmProveedor->SetProvID(provider);
    const int rows = order.tvCbtes->model()->rowCount();
    order.tvCbtes->setCurrentIndex(order.tvCbtes->model()->index(0, 0));
    for (int row = 0; row < rows; ++row)
        order.ImputSaldo(true);
    const Currency imputed = order.GetTotalImput();
    order.finish();
    return imputed;
}

void OpenAndImputeAll(benchmark::State& state)
{
    const int provider = Client->owing(int(state.range(0)));
    auto order = CreateUnownedForm<OpenOrder>();
    openAndImputeAll(*order, provider); // warm the providers and the connection
    Currency imputed;
    for (auto _ : state)
        imputed = openAndImputeAll(*order, provider);
    state.counters["imputed"] = imputed.toDouble();
}
BENCHMARK(OpenAndImputeAll)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The current account as its frame opens it: the rows with their running
// balance and what is owed.
void CurrentAccount(benchmark::State& state)
{
    const int provider = Client->withMovements(int(state.range(0)));
    TMDQ& queries = *Client->mdq;
    const auto open = [&] {
        queries.FillCbteSaldosAux(2, provider, TDateTime::encodeDate(1990, 1, 1), TDateTime::encodeDate(2050, 1, 1));
        return CalcRunningBalance(queries.tbCbteSaldosAux, u"DEBITO"_qs, u"CREDITO"_qs, Currency(), u"SALDO_ACUM"_qs);
    };
    open();
    for (auto _ : state) {
        state.PauseTiming();
        queries.CloseCbteSaldosAux();
        state.ResumeTiming();
        benchmark::DoNotOptimize(open());
    }
    state.counters["rows"] = queries.tbCbteSaldosAux->RecordCount();
    queries.CloseCbteSaldosAux();
}
BENCHMARK(CurrentAccount)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The raw query: the server's rows of the provider's vouchers and their
// imputations, read whole.
void CurrentAccountQuery(benchmark::State& state)
{
    const int provider = Client->withMovements(int(state.range(0)));
    TFBClientDataSet& rows = *Client->mdq->tbCtaCteCbteImput;
    const auto open = [&] {
        Client->mdq->OpenCtaCteCbteImput(2, provider, TDateTime::encodeDate(1990, 1, 1), TDateTime::encodeDate(2050, 1, 1));
    };
    open();
    for (auto _ : state) {
        open();
        benchmark::DoNotOptimize(rows.RecordCount());
    }
    state.counters["rows"] = rows.RecordCount();
    rows.Close();
}
BENCHMARK(CurrentAccountQuery)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace BenchPaymentOrder

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchPaymentOrder::Client = std::make_unique<BenchPaymentOrder::PaymentOrderClient>();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("payment order opened and every balance imputed with +, 5,000 / 500 owed vouchers (medians)",
                        "OpenAndImputeAll/5000", "OpenAndImputeAll/500", 12);
    reporter.printRatio("provider current account opened with its running balance / its raw query, 100,000 "
                        "movements (medians)",
                        "CurrentAccount/100000", "CurrentAccountQuery/100000", 2);
    BenchPaymentOrder::Client.reset();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
