// A credit line's coefficient grid over the in-process server on a migrated
// demo database (the personal loan line: capital, a taxed service rate,
// insurance charged in the instalments, granting expenses financed), ratios
// of medians measured side by side in one run:
//  - generating the coefficients of 1..120 instalments costs at most 14x
//    generating those of 1..12: one plan request per count, and nothing read
//    of the line again beyond its concepts;
//  - updating the 500 loans of a variable-rate line to the rate in force
//    costs at most 60x updating the 10 of another (one server update per
//    loan), and the heap held after the 500th loan is at most 1.2x the heap
//    held after the 10th (nothing of a processed loan is kept).
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/credit/LoanRateUpdateRun.h"
#include "qntrcli/credit/uLineaGrillaCalc.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

namespace BenchLineGrid {

constexpr int LoanLine = 2;
// The variable-rate lines whose loans are updated, by their number of loans.
constexpr int FewLoans = 10;
constexpr int ManyLoans = 500;
constexpr int LoanInstalments = 12;

class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    // A new grid of the line with the coefficients of 1..Counts.
    int generate(int counts)
    {
        TFBClientDataSet& grid = *m_mdg->tbLineaGrilla;
        grid.Close();
        grid.Params().ParamByName(u"LN_GRILLA_ID"_qs).SetAsInteger(-1);
        grid.Open();
        grid.Append();
        grid.FieldByName(u"LN_CRED_ID"_qs)->SetAsInteger(LoanLine);
        TLineaGrillaCalc(*m_line, *m_mdg->tbLineaGrillaDet).Generar(1, counts, m_capital, m_rate);
        const int rows = m_mdg->tbLineaGrillaDet->RecordCount();
        grid.Cancel();
        grid.Close();
        return rows;
    }

    // Every loan of the line holding Loans of them, updated at today's rate
    // from instalment 1 on; Held gets the heap held after the loans it names.
    int updateLoans(int loans, std::map<int, size_t>* held = nullptr)
    {
        m_mdc->OpenCreditosForUpd(m_updateLines.at(loans), 1, m_today);
        const LoanRateUpdateOutcome outcome =
            UpdateLoanRates(*m_mdc->tbCreditosForUpd, 1, m_today, {}, [held](int done) {
                if (held && held->count(done))
                    (*held)[done] = HeapHeldAfterTrim();
            });
        m_mdc->CloseCreditosForUpd();
        return outcome.Failures.isEmpty() ? outcome.Updated : -1;
    }

private:
    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
        seedLoans();
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_md->SetSessionOnModules();
        m_line = std::make_unique<TLineaCredito>(LoanLine);
        m_capital = GrillaCapital(m_line->CapMin, m_line->CapMax);
        m_rate.PorcTasa = 36.5;
        m_rate.TasaIntID = 1;
        m_rate.Descripcion = u"Préstamos personales fija"_qs;
        m_today = m_md->GetServerDate();
    }

    // Two copies of the demo's variable-rate line, with FewLoans and
    // ManyLoans loans of LoanInstalments instalments owed whole.
    void seedLoans()
    {
        Database database(DatabaseSettings::sqlite(m_folder.filePath(u"qntr.sqlite"_qs)));
        database.writeTransaction([&] {
            const QVariant table = database.scalar(
                u"SELECT MIN(TASAS_INT_ID) FROM TASAS_INT WHERE DESCRIPCION = 'Préstamos a tasa de mercado'"_qs);
            const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
            for (const int loans : {FewLoans, ManyLoans}) {
                const int line = database.scalar(u"SELECT MAX(LN_CRED_ID) + 1 FROM LINEAS_CREDITO"_qs).toInt();
                database.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_COD, LN_DESCRIPCION, CBTEDEF_ID, MDA_ID, "
                              "FEC_INI, FEC_FIN, TASA_CLASIF_ID, CAP_SIST_CALC_ID, SIS_CALCULO, REDONDEO_CUOTA) "
                              "SELECT ?, ?, ?, CBTEDEF_ID, MDA_ID, FEC_INI, FEC_FIN, TASA_CLASIF_ID, CAP_SIST_CALC_ID, "
                              "SIS_CALCULO, REDONDEO_CUOTA FROM LINEAS_CREDITO WHERE LN_COD = 'PV'"_qs,
                              {line, u"B%1"_qs.arg(loans), u"Medición de %1 préstamos"_qs.arg(loans)});
                database.exec(u"INSERT INTO LINEA_TASAS (LN_CRED_ID, TASAS_INT_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                              {line, table});
                m_updateLines[loans] = line;
                for (int loan = 0; loan < loans; ++loan)
                    seedLoan(database, line, table, client);
            }
        });
    }

    static qint64 seedVoucher(Database& database, int definition, const QVariant& client, int number, int line,
                              const QVariant& table, int amount)
    {
        return database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                             "FEC_VENC, CBTE_NRO, IMPORTE, SALDO, USR_ID, FEC_ALTA, LN_CRED_ID, TASA_INT_ID) SELECT "
                             "CBTEDEF_ID, CBTETIPO_ID, 1, ?, '2023-11-10', '2023-11-10', ?, ?, ?, ?, "
                             "(SELECT MIN(USR_ID) FROM USUARIOS), '2023-11-10 10:00:00.000', ?, ? FROM CBTE_DEF "
                             "WHERE CBTEDEF_ID = ?"_qs,
                             {client, u"2024-%1-10"_qs.arg(std::max(1, number), 2, 10, QChar(u'0')), number, amount,
                              amount, line, table, definition},
                             u"CBTE_ID"_qs)
            .toLongLong();
    }

    static void seedLoan(Database& database, int line, const QVariant& table, const QVariant& client)
    {
        const qint64 main = seedVoucher(database, 4802, client, 0, line, table, 1100 * LoanInstalments);
        for (int number = 1; number <= LoanInstalments; ++number) {
            const qint64 instalment = seedVoucher(database, 34, client, number, line, table, 1100);
            for (const auto& [code, kind, amount] : {std::tuple{u"CAPPERS", 1, 1000}, std::tuple{u"TASASERV", 2, 100}})
                database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, ART_CLASIF_ID, "
                              "PR_NETO, PR_FINAL, IMPORTE, SALDO) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, "
                              "?, ? FROM ARTICULOS WHERE COD_ART = ?"_qs,
                              {instalment, kind, amount, amount, amount, amount, QString::fromUtf16(code)});
            database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, IMPORTE) VALUES (?, 200, 'Total', 1100)"_qs,
                          {instalment});
            database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                          {instalment, main});
        }
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TLineaCredito> m_line;
    Currency m_capital;
    TGrillaTasa m_rate;
    TDateTime m_today;
    std::map<int, int> m_updateLines;
};

void GenerarCoeficientes(benchmark::State& state)
{
    Client& client = Client::instance();
    const int counts = int(state.range(0));
    for (auto _ : state)
        if (client.generate(counts) != counts)
            state.SkipWithError("a count got no coefficient");
}
BENCHMARK(GenerarCoeficientes)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void ActualizarPrestamos(benchmark::State& state)
{
    Client& client = Client::instance();
    const int loans = int(state.range(0));
    for (auto _ : state)
        if (client.updateLoans(loans) != loans)
            state.SkipWithError("a loan was not updated");
}
BENCHMARK(ActualizarPrestamos)->Arg(FewLoans)->Arg(ManyLoans)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchLineGrid

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("coefficient grid generated, 1..120 / 1..12 instalments", "GenerarCoeficientes/120",
                        "GenerarCoeficientes/12", 14);
    reporter.printRatio("loans updated to the rate in force, 500 / 10", "ActualizarPrestamos/500",
                        "ActualizarPrestamos/10", 60);
    std::map<int, size_t> held{{BenchLineGrid::FewLoans, 0}, {BenchLineGrid::ManyLoans, 0}};
    BenchLineGrid::Client::instance().updateLoans(BenchLineGrid::ManyLoans, &held);
    std::printf("heap held by the loan update after loan 500 / after loan 10: %.4f (budget 1.2) [%zu / %zu bytes]\n",
                double(held[BenchLineGrid::ManyLoans]) / double(held[BenchLineGrid::FewLoans]),
                held[BenchLineGrid::ManyLoans], held[BenchLineGrid::FewLoans]);
    return 0;
}
