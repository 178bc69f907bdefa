// Legalizations over the in-process server on a migrated demo database,
// ratios of medians measured side by side in one run:
//  - the notification window sending 500 saved legalizations to the
//    registry costs at most 12x sending 50, and holds at most 12x the bytes
//    once done (one call and one log line per voucher);
//  - the invoice that sold a sheet is found among 100,000 sold sheets in
//    under 2x the time among 1,000 (the sheet's number is an index).
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/sales/uNotificarCFNA.h"
#include "server/Database.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchLegalizations {

constexpr int FewSheets = 1000;
constexpr int ManySheets = 100000;

class Client
{
public:
    // Never destroyed: its modules would outlive the application object.
    static Client& instance()
    {
        static Client* client = new Client;
        return *client;
    }

    // Every demo legalization waiting for the registry again.
    void unsent()
    {
        Database database(DatabaseSettings::sqlite(m_database));
        database.exec(u"UPDATE CBTE_LEGAL SET FEC_ENVIO = NULL, HASH_ID = NULL"_qs);
    }

    // The window's batch over the first count legalizations; the bytes it
    // holds once done.
    size_t notify(int count)
    {
        const size_t before = HeapHeldAfterTrim();
        auto window = CreateUnownedForm<TdlgNotificarCFNA>();
        for (int i = 0; i < count; ++i)
            window->CbteIDs.append(m_legalizations[i]);
        window->NotificarCbtes();
        const size_t held = HeapHeldAfterTrim();
        return held > before ? held - before : 0;
    }

    // The invoice of a sheet of the client who bought count of them.
    qint64 find(int count) { return MDC().FindLegalizacionFact(m_buyers[count], m_lastSheet[count], -1, m_article); }

private:
    Client()
    {
        m_database = m_folder.filePath(u"qntr.sqlite"_qs);
        m_md.reset(OpenBenchClient(m_folder));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_md->SetSessionOnModules();
        Database database(DatabaseSettings::sqlite(m_database));
        m_article = database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'FOJALEG'"_qs).toInt();
        const QVariant notary = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'ESC001'"_qs);
        const QVariant definition = database.scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 130"_qs);
        database.writeTransaction([&] {
            for (int i = 0; i < 500; ++i) {
                const QVariant voucher = database.insertReturning(
                    u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, USR_ID) VALUES (?, 1, ?, "
                    "'2026-12-15', 1)"_qs,
                    {definition, notary}, u"CBTE_ID"_qs);
                database.exec(u"INSERT INTO CBTE_LEGAL (CBTE_ID, LEG_SERIE, LEG_NRO, LEG_CLAVE) VALUES (?, 'CD', ?, ?)"_qs,
                              {voucher, i, u"C%1D"_qs.arg(i)});
                m_legalizations.append(Variant(voucher.toInt()));
            }
            // Two notaries: one bought a thousand sheets, the other a hundred thousand.
            for (const int count : {FewSheets, ManySheets}) {
                const QVariant buyer = database.insertReturning(
                    u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID, SUC_ID) "
                    "SELECT PER_ID, 2, ?, 1, '2024-03-01', 1, 1 FROM CLIENTES WHERE CLI_ID = ?"_qs,
                    {u"MED%1"_qs.arg(count), notary}, u"CLI_ID"_qs);
                const QVariant invoice = database.insertReturning(
                    u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, USR_ID) VALUES (1, 1, ?, "
                    "'2026-12-01', 1)"_qs,
                    {buyer}, u"CBTE_ID"_qs);
                const QVariant line = database.insertReturning(
                    u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                    "IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, ?, 0, 0, 0, 0, ART_CLASIF_ID "
                    "FROM ARTICULOS WHERE ART_ID = ?"_qs,
                    {invoice, count, m_article}, u"CBTEDET_ID"_qs);
                for (int i = 0; i < count; ++i)
                    database.exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV, NRO_SERIE) "
                                  "VALUES (?, 1, ?, '2026-12-01', -1, ?)"_qs,
                                  {m_article, line, u"M%1-%2N"_qs.arg(count).arg(i)});
                m_buyers[count] = buyer.toInt();
                m_lastSheet[count] = u"M%1-%2N"_qs.arg(count).arg(count - 1);
            }
        });
    }

    QTemporaryDir m_folder;
    QString m_database;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    VariantArray m_legalizations;
    QHash<int, int> m_buyers;
    QHash<int, QString> m_lastSheet;
    int m_article = 0;
};

void NotificarCFNA(benchmark::State& state)
{
    Client& client = Client::instance();
    const int count = int(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        client.unsent();
        state.ResumeTiming();
        bytes = client.notify(count);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(NotificarCFNA)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void FindLegalizacionFact(benchmark::State& state)
{
    Client& client = Client::instance();
    const int count = int(state.range(0));
    for (auto _ : state)
        if (client.find(count) <= 0)
            state.SkipWithError("the sold sheet was not found");
}
BENCHMARK(FindLegalizacionFact)->Arg(FewSheets)->Arg(ManySheets)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace BenchLegalizations

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchLegalizations::Client::instance();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("registry notification of 500 legalizations / 50", "NotificarCFNA/500", "NotificarCFNA/50", 12);
    reporter.printRatio("bytes held after notifying 500 / 50", "NotificarCFNA/500:bytes", "NotificarCFNA/50:bytes", 12);
    reporter.printRatio("sold sheet found among 100,000 / 1,000", "FindLegalizacionFact/100000",
                        "FindLegalizacionFact/1000", 2);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
