// The account tree on the in-process server, ratios of medians measured side
// by side in one run:
//  - opening the account tree window over a chart of 20,000 accounts costs at
//    most 12x the same over 2,000, and holds at most 12x the bytes;
//  - proposing a new account's code (the last code under a parent) over a
//    chart of 20,000 accounts costs at most 2x over 2,000: the server finds
//    it by chart and parent through indexes.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "BenchCharts.h"
#include "qntrcli/accounting/uCbls.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "server/Database.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchAccountTree {

// Charts of digits 1, 2 and 5: one root, titles under it and 999 accounts
// under each title; 2 titles make about 2,000 accounts, 20 about 20,000.
constexpr int SmallChart = 901;
constexpr int LargeChart = 902;

int chartFor(int accounts) { return accounts == 2000 ? SmallChart : LargeChart; }

class Client
{
public:
    static Client& instance()
    {
        if (!s_client)
            s_client.reset(new Client);
        return *s_client;
    }
    static void close() { s_client.reset(); }

private:
    Client()
    {
        m_md.reset(OpenBenchClient(m_folder));
        {
            Database db(DatabaseSettings::sqlite(m_folder.filePath(u"qntr.sqlite"_qs)));
            db.writeTransaction([&] {
                seedChart(db, SmallChart, 2);
                seedChart(db, LargeChart, 20);
            });
        }
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdb.reset(CreateDataModule<TMDB>(nullptr));
        m_md->SetSessionOnModules();
    }

    static inline std::unique_ptr<Client> s_client;

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDB> m_mdb;
};

// The window made and shown on the chart; the bytes it holds counted apart.
void OpenAccountTree(benchmark::State& state)
{
    Client::instance();
    const int chart = chartFor(int(state.range(0)));
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = HeapHeldAfterTrim();
        state.ResumeTiming();
        auto window = CreateUnownedForm<TwndCbls>();
        window->SetCblPlanID(chart);
        state.PauseTiming();
        if (window->tbCbls->RecordCount() < state.range(0))
            std::abort();
        held = double(HeapHeldAfterTrim() - before);
        window.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = held;
}
BENCHMARK(OpenAccountTree)->Arg(2000)->Arg(20000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void ProposeCode(benchmark::State& state)
{
    Client::instance();
    const int chart = chartFor(int(state.range(0)));
    for (auto _ : state) {
        const QString last = CblService().GetLastCblCod(u"1.01.00000"_qs, chart);
        if (last != u"1.01.00999")
            std::abort();
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(ProposeCode)->Arg(2000)->Arg(20000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace BenchAccountTree

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Account tree over 20,000 accounts / 2,000", "OpenAccountTree/20000", "OpenAccountTree/2000", 12);
    reporter.printRatio("Bytes held by the tree over 20,000 accounts / 2,000", "OpenAccountTree/20000:bytes",
                        "OpenAccountTree/2000:bytes", 12);
    reporter.printRatio("Code proposal over 20,000 accounts / 2,000", "ProposeCode/20000", "ProposeCode/2000", 2);
    std::fflush(stdout);
    BenchAccountTree::Client::close();
    benchmark::Shutdown();
    return 0;
}
