// Rent invoicing on the in-process server (file database, same machine),
// measured side by side in one run:
//  - invoicing a final rental liquidation, rent by rent with the CAE of the
//    electronic books, runs at no less than 25 % of the rate of a batched
//    insert, through SQLite's C API in transactions of 1,000, of the same
//    header, line, footer and account-movement rows;
//  - over a liquidation of every rent (20,000) the progress event fires
//    after every rent, a stop asked for at the middle returns within one
//    invoice, and the bytes held after the last rent are at most 1.2x those
//    held after the 2,000th (the log goes to its file as it grows; the
//    in-process server shares the client's heap, so the figure is both);
//  - fetching the month's concepts of 20,000 contracts costs at most 2x the
//    provider's SELECT stepped through SQLite's C API.
// QNTR_BENCH_RENTS sets fewer rents for a quick look.
#include "BatchLoopBench.h"
#include "InterleavedRepetitions.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "server/AppServerModules.h"
#include "server/Database.h"
#include "server/ProviderCatalog.h"
#include "server/ProviderSql.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/SqlDialect.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>

#include <cstdio>
#include <memory>

namespace BenchRentInvoicing {

constexpr int Batch = 1000; // rents a measured run invoices, and the insert's transaction
constexpr int SettlementDefinition = 8401;
constexpr int RentInvoice = 8400;
constexpr int PointOfSale = 84; // the demo's electronic rent books
constexpr int CurrentAccount = 2;
constexpr int FirstDocument = 50000000;

int rentCount() { return BenchRowCount("QNTR_BENCH_RENTS", 20000); }

// The demo database with the benchmark's tenants, each with an open current
// account and a flat of its own rented with a monthly rent of 100.00
// (prorated) and expenses of 50.00, both billed to the tenant.
class Client : public BatchLoopClient
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    // A final liquidation of the month with the concepts of the first Count
    // rents; its CBTE_ID.
    int settlement(TDateTime Period, int Count)
    {
        return AddFinalSettlement(
            db(), Period, QString::number(SettlementDefinition),
            [&](int id) {
                db().exec(u"INSERT INTO CBTE_LIQ_ALQ (CBTE_ID, ALQUILER_ID, ALQ_CPTO_ID, INMUEBLE_UNIDAD_ID, CLI_ID, "
                          "CLI_FACT_ID, ART_ID, TEXTO, IMPORTE) SELECT ?, a.ALQUILER_ID, c.ALQ_CPTO_ID, "
                          "a.INMUEBLE_UNIDAD_ID, a.CLI_ID, c.CLI_FACT_ID, c.ART_ID, c.TEXTO, c.IMPORTE FROM ALQUILERES a "
                          "JOIN ALQ_CONCEPTOS c ON c.ALQUILER_ID = a.ALQUILER_ID WHERE a.ALQUILER_ID BETWEEN ? AND ? "
                          "ORDER BY c.ALQ_CPTO_ID"_qs,
                          {id, m_firstRental, m_firstRental + Count - 1});
            },
            u"SELECT SUM(IMPORTE) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs);
    }

    // The month's concepts as the liquidation's entry fetches them.
    int fetchConcepts(TDateTime Period)
    {
        TFBClientDataSet& concepts = *m_concepts;
        concepts.Close();
        for (const auto& [name, value] : conceptParams(Period))
            concepts.Params().ParamByName(name).SetValue(value);
        concepts.Open();
        const int rows = concepts.RecordCount();
        concepts.Close();
        return rows;
    }

    // The same SELECT stepped through with SQLite's C API.
    int rawConcepts(TDateTime Period)
    {
        const ProviderDecl& provider = m_modules->find(u"rdmMDC"_qs).providers().find(u"prAlqCptosPeriodo"_qs);
        VariantArray params;
        for (const auto& [name, value] : conceptParams(Period))
            params.append(Variant::arrayOf({name, value}));
        const SqlStatement statement =
            BuildProviderSelect(provider, SqlDialect(SqlBackend::SQLite), Variant(params), {}, {}, 0, -1);
        sqlite3_stmt* prepared = nullptr;
        const QByteArray sql = statement.sql.toUtf8();
        if (sqlite3_prepare_v2(m_raw, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
            std::abort();
        QList<QByteArray> texts;
        for (int i = 0; i < statement.binds.size(); ++i) {
            texts.append(statement.binds[i].toString().toUtf8());
            sqlite3_bind_text(prepared, i + 1, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
        }
        int rows = 0;
        const int columns = sqlite3_column_count(prepared);
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(prepared, column));
            ++rows;
        }
        sqlite3_finalize(prepared);
        return rows;
    }

private:
    Client()
    {
        addRentals(rentCount());
        m_modules = MakeAppServerModules();
        if (sqlite3_open_v2(database().toUtf8().constData(), &m_raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        logIn();
        m_concepts = std::make_unique<TFBClientDataSet>();
        m_concepts->SetRemoteServer(&MDC().shcMDC());
        m_concepts->SetProviderName(u"prAlqCptosPeriodo"_qs);
        m_concepts->SetFetchOnDemand(false);
        for (const char* date : {"PERIODO", "FEC_INI_PERIODO", "FEC_FIN_PERIODO"})
            m_concepts->Params().CreateParam(ftDate, QString::fromLatin1(date), TParamType::Input);
        m_concepts->Params().CreateParam(ftString, u"PERIODO_STR"_qs, TParamType::Input);
    }

    // Buildings of ten flats, a tenant and a contract per flat.
    void addRentals(int count)
    {
        db().writeTransaction([&] {
            AddBenchClients(db(), count, u"Inquilino"_qs, u"I"_qs, FirstDocument);
            db().exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO INMUEBLES (DESCRIPCION, CALLE, NRO_PUERTA, LOC_ID, SUPERFICIE_TOTAL, DOMICILIO) "
                       "SELECT 'EDIFICIO ' || i, 'CALLE ' || (i % 97), CAST(i % 9999 AS TEXT), "
                       "(SELECT MIN(LOC_ID) FROM LOCALIDADES), 1000, 'CALLE ' || (i % 97) || ' ' || (i % 9999) "
                       "FROM n"_qs,
                       {(count + 9) / 10});
            db().exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9) "
                       "INSERT INTO INMUEBLES_UNIDAD (INMUEBLE_ID, INMUEBLE_TIPO_ID, INMUEBLE_TIPO, PISO, DPTO, "
                       "SUPERFICIE, SUPERFICIE_PROPIA, SUPERFICIE_COMUN, SUPERFICIE_PORC) "
                       "SELECT p.INMUEBLE_ID, 2, 'Departamento', CAST(n.i AS TEXT), 'A', 75, 70, 5, 10 "
                       "FROM INMUEBLES p CROSS JOIN n WHERE p.DESCRIPCION LIKE 'EDIFICIO %' "
                       "ORDER BY p.INMUEBLE_ID, n.i"_qs);
            const QVariant firstClient = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI LIKE 'I%'"_qs);
            const QVariant firstUnit = db().scalar(
                u"SELECT MIN(u.INMUEBLE_UNIDAD_ID) FROM INMUEBLES_UNIDAD u JOIN INMUEBLES p ON p.INMUEBLE_ID = "
                "u.INMUEBLE_ID WHERE p.DESCRIPCION LIKE 'EDIFICIO %'"_qs);
            db().exec(u"INSERT INTO ALQUILERES (CLI_ID, INMUEBLE_UNIDAD_ID, INMUEBLE_USO_ID, FEC_INI, FEC_FIN) "
                       "SELECT c.CLI_ID, c.CLI_ID - ? + ?, 1, '2020-01-01', '2099-12-31' FROM CLIENTES c "
                       "WHERE c.COD_CLI LIKE 'I%' ORDER BY c.CLI_ID"_qs,
                       {firstClient, firstUnit});
            m_firstRental = db().scalar(u"SELECT MIN(a.ALQUILER_ID) FROM ALQUILERES a JOIN CLIENTES c "
                                         "ON c.CLI_ID = a.CLI_ID WHERE c.COD_CLI LIKE 'I%'"_qs)
                                .toInt();
            for (const auto& [code, text, amount, prorated] :
                 {std::tuple{"ALQMENS", "Alquiler mensual", "100", "S"}, std::tuple{"EXPENSAS", "Expensas", "50", "N"}})
                db().exec(u"INSERT INTO ALQ_CONCEPTOS (ALQUILER_ID, ART_ID, TEXTO, IMPORTE, FEC_INI, FEC_FIN, "
                           "CLI_FACT_ID, CALC_PROPORC) SELECT a.ALQUILER_ID, (SELECT MIN(ART_ID) FROM ARTICULOS "
                           "WHERE COD_ART = ?), ?, ?, '2020-01-01', '2099-12-31', a.CLI_ID, ? FROM ALQUILERES a "
                           "WHERE a.ALQUILER_ID >= ? ORDER BY a.ALQUILER_ID"_qs,
                           {QString::fromLatin1(code), QString::fromUtf8(text), QString::fromLatin1(amount),
                            QString::fromLatin1(prorated), m_firstRental});
        });
    }

    static QList<std::pair<QString, Variant>> conceptParams(TDateTime Period)
    {
        const QDate first = Period.toQDate();
        const TDateTime last = TDateTime::encodeDateTime(first.year(), first.month(), first.daysInMonth(), 23, 59, 59, 999);
        return {{u"PERIODO"_qs, Variant(Period)},
                {u"FEC_INI_PERIODO"_qs, Variant(Period)},
                {u"FEC_FIN_PERIODO"_qs, Variant(last)},
                {u"PERIODO_STR"_qs, Variant(first.toString(u"MM/yyyy"_qs))}};
    }

    std::unique_ptr<ServerModules> m_modules;
    sqlite3* m_raw = nullptr;
    int m_firstRental = 0;
    std::unique_ptr<TFBClientDataSet> m_concepts;
};

int invoice(int Settlement, TDateTime Period)
{
    return MDC().FacturarLiqAlquileres(Settlement, RentInvoice, -1, PointOfSale, CurrentAccount, -1, Currency(), Period,
                                       Period.addDays(4), TDateTime());
}

QNTR_INVOICING_BENCHMARKS(Client, invoice, Batch, "InvoiceRents");

void FetchConcepts(benchmark::State& state)
{
    Client& client = Client::instance();
    const TDateTime period = TDateTime::encodeDate(2030, 6, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(client.fetchConcepts(period));
}
BENCHMARK(FetchConcepts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void RawConcepts(benchmark::State& state)
{
    Client& client = Client::instance();
    const TDateTime period = TDateTime::encodeDate(2030, 6, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(client.rawConcepts(period));
}
BENCHMARK(RawConcepts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchRentInvoicing

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintInvoicingRates(reporter, "rent invoicing", "InvoiceRents", "BatchedInsert", BenchRentInvoicing::Batch);
    reporter.printRatio("fetching the month's concepts of 20,000 contracts / their SELECT", "FetchConcepts",
                        "RawConcepts", 2);
    // One liquidation of every rent: the progress events, the heap after the
    // 2,000th and the last rent; then another stopped at the middle.
    using namespace BenchRentInvoicing;
    InvoiceWholeLiquidation<Client, invoice>(&TMDC::OnFactAlquileresProgress, rentCount(), "rent");
    return 0;
}
