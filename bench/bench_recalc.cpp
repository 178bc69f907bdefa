// Repricing a voucher's lines after its global discount changed, on the
// in-process server with a migrated demo database; ratios measured side by
// side in one run:
//  - RecalcCbteDet of 200 lines is one server round trip and costs at most
//    12x the same for 20 lines;
//  - the heap bytes held after 100 recalculations are at most 1.1x those
//    after one (the reply datasets of each call are freed). The discount
//    stays the same, so after the first call nothing changes in the voucher:
//    what a call leaves behind is all the ratio measures (a repricing that
//    changes amounts keeps their previous versions in the change log, as any
//    edit of an unsaved voucher does).
#include "BenchClient.h"
#include "HeapHeld.h"
#include "MedianReporter.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>


#include <cstdio>
#include <memory>

namespace BenchRecalc {

constexpr int Mate = 1;

// Counts the numbered calls on their way to the real connection.
class CountingServer : public IAppServer
{
public:
    explicit CountingServer(IAppServer& inner) : m_inner(inner) {}
    int calls = 0;

    Variant AS_GetRecords(const QString& p, int c, int& r, int o, const QString& t, Variant& pa, Variant& od) override
    {
        return m_inner.AS_GetRecords(p, c, r, o, t, pa, od);
    }
    Variant AS_ApplyUpdates(const QString& p, const Variant& d, int m, int& e, Variant& o) override
    {
        return m_inner.AS_ApplyUpdates(p, d, m, e, o);
    }
    Variant AS_GetParams(const QString& p, Variant& o) override { return m_inner.AS_GetParams(p, o); }
    Variant AS_DataRequest(const QString& p, const Variant& d) override { return m_inner.AS_DataRequest(p, d); }
    Variant AS_RowRequest(const QString& p, const Variant& r, int t, Variant& o) override
    {
        return m_inner.AS_RowRequest(p, r, t, o);
    }
    Variant Call(int dispId, VariantArray& args) override
    {
        ++calls;
        return m_inner.Call(dispId, args);
    }

private:
    IAppServer& m_inner;
};

class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    TMDC& mdc() { return *m_mdc; }
    CountingServer& counter() { return *m_counter; }

    // A new voucher with Lines priced lines of the demo's mate and a global
    // discount of 10 %.
    void prepare(int Lines)
    {
        TMDC& mdc = *m_mdc;
        mdc.CreateEmpty(*mdc.tbCbte);
        mdc.CreateEmpty(*mdc.tbCbteDtoRgo);
        mdc.tbCbte->Append();
        mdc.tbCbte->FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(1);
        mdc.tbCbte->FieldByName(u"FEC_EMISION"_qs)->SetValue(Variant(TDateTime::encodeDate(2026, 12, 10)));
        mdc.tbCbte->Post();
        for (int line = 0; line < Lines; ++line) {
            mdc.tbCbteDet->Append();
            mdc.tbCbteDet->FieldByName(u"CBTE_ID"_qs)->SetValue(mdc.tbCbte->FieldByName(u"CBTE_ID"_qs)->Value());
            CalcCbteDetLinea(mdc, *mdc.tbCbteDet, *mdc.tbCbteDetImpto, 1, Mate, 1, -1, -1, 1 + line % 7, 2, 1,
                             Currency::fromInt(1000 + line), Currency(), Currency(), Currency::fromInt(1), false);
            mdc.tbCbteDet->Post();
        }
        mdc.tbCbteDtoRgo->Append();
        mdc.tbCbteDtoRgo->FieldByName(u"DTO_RGO_CLASIF_ID"_qs)->SetAsInteger(2);
        mdc.tbCbteDtoRgo->FieldByName(u"PORC"_qs)->SetAsCurrency(Currency::fromInt(-10));
        mdc.tbCbteDtoRgo->Post();
        // What the clerk entered before the discount is the voucher's state.
        mdc.tbCbte->MergeChangeLog();
    }

private:
    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        m_md.reset(OpenBenchClient(m_folder));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_md->SetSessionOnModules();
        m_counter = std::make_unique<CountingServer>(m_mdc->shcMDC());
        m_mdc->SetServerSource([this]() -> IAppServer& { return *m_counter; });
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDA> m_mda;
    std::unique_ptr<CountingServer> m_counter;
};

int g_callsPerRecalc[2] = {-1, -1};

void RecalcLines(benchmark::State& state)
{
    Client& client = Client::instance();
    const int lines = int(state.range(0));
    client.prepare(lines);
    for (auto _ : state) {
        const int before = client.counter().calls;
        RecalcCbteDet(client.mdc(), 2);
        g_callsPerRecalc[lines == 20 ? 0 : 1] = client.counter().calls - before;
    }
}
BENCHMARK(RecalcLines)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Heap bytes in use after Times recalculations of 200 lines.
size_t BytesAfter(int Times)
{
    Client& client = Client::instance();
    client.prepare(200);
    for (int i = 0; i < Times; ++i)
        RecalcCbteDet(client.mdc(), 2);
    return HeapHeldAfterTrim();
}

} // namespace BenchRecalc

int main(int argc, char** argv)
{
    using namespace BenchRecalc;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("RecalcCbteDet, 200 / 20 lines", "RecalcLines/200", "RecalcLines/20", 12);
    std::printf("server round trips per RecalcCbteDet: %d for 20 lines, %d for 200 lines (budget 1)\n",
                g_callsPerRecalc[0], g_callsPerRecalc[1]);
    BytesAfter(1); // warms the caches of both runs alike
    const size_t once = BytesAfter(1);
    const size_t hundred = BytesAfter(100);
    std::printf("heap bytes after 100 / after 1 RecalcCbteDet of 200 lines: %.3f (budget 1.1; %zu and %zu bytes)\n",
                double(hundred) / double(once), hundred, once);
    return 0;
}
