// A credit line's coefficient grid over the in-process server on a migrated
// demo database (the personal loan line: capital, a taxed service rate,
// insurance charged in the instalments, granting expenses financed), ratios
// of medians measured side by side in one run:
//  - generating the coefficients of 1..120 instalments costs at most 14x
//    generating those of 1..12: one plan request per count, and nothing read
//    of the line again beyond its concepts.
#include "BenchClient.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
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

#include <memory>

namespace BenchLineGrid {

constexpr int LoanLine = 2;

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

private:
    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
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

} // namespace BenchLineGrid

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("coefficient grid generated, 1..120 / 1..12 instalments", "GenerarCoeficientes/120",
                        "GenerarCoeficientes/12", 14);
    return 0;
}
