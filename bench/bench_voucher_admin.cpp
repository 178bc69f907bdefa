// The voucher administration windows on the in-process server, ratios of
// medians measured side by side in one run:
//  - the definition frame opened for a process that allows 2,000 of its
//    definitions, each marked, costs at most 12x one that allows 200 (the
//    allowed ids are looked up in a set, not scanned per row);
//  - GetSelectedIds over 2,000 marked rows costs at most 12x over 200;
//  - the property editor's save of 100 changed values, one request, costs
//    at most 12x the save of 10.
#include "BenchClient.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uFrameCbteDef.h"
#include "server/Database.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchVoucherAdmin {

// Processes allowing 200 and 2,000 definitions; definitions with 10 and 100
// property values.
constexpr int FewDefinitionsProcess = 901;
constexpr int ManyDefinitionsProcess = 902;
// Both ids lie above the range 1000 to 2999 that seed gives the listed definitions, so the two
// groups cannot clash.
constexpr int FewValuesDefinition = 3001;
constexpr int ManyValuesDefinition = 3002;

// Adds the rows whose counts the benchmarks rely on; it creates no tables, so the database must
// already have its schema. The ids are fixed, so a second run on the same file would insert the
// same ones again.
void seed(const QString& file)
{
    Database db(DatabaseSettings::sqlite(file));
    // One transaction holds some 4,400 inserts, so SQLite commits once instead of after each
    // statement.
    db.writeTransaction([&] {
        for (int i = 0; i < 2000; ++i) {
            const int definition = 1000 + i;
            db.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                    "VALUES (?, 1 + ? % 2, 1, 1, ?)"_qs,
                    {definition, i, u"Definición %1"_qs.arg(i)});
            db.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, 14, ?)"_qs,
                    {ManyDefinitionsProcess, definition});
            // Passes for i = 0, 10, ... 1990, which makes 200 rows: the exact count that OpenByPrc
            // and GetSelectedIds demand for this process.
            if (i % 10 == 0)
                db.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, 14, ?)"_qs,
                        {FewDefinitionsProcess, definition});
        }
        // These two get no PRC_CONFIG_IDS row, so the 200 and 2,000 allowed definitions stay
        // exact.
        for (const int definition : {FewValuesDefinition, ManyValuesDefinition})
            db.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                    "VALUES (?, 1, 1, 1, 'Medición')"_qs,
                    {definition});
        for (int i = 0; i < 100; ++i) {
            const int property = 5000 + i;
            db.exec(u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO) "
                    "VALUES (?, 6, ?, 'Medición', 'TEXTO')"_qs,
                    {property, u"MEDICION_%1"_qs.arg(i)});
            db.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (6, ?, ?, '0')"_qs,
                    {property, ManyValuesDefinition});
            // Properties 5000 to 5009 hold a value for both definitions, the other 90 only for
            // ManyValuesDefinition, hence saves of 10 and of 100 values.
            if (i < 10)
                db.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) VALUES (6, ?, ?, '0')"_qs,
                        {property, FewValuesDefinition});
        }
    });
}

// The client logged in on the in-process server with the modules the
// windows use.
class Client
{
public:
    static Client& instance()
    {
        // Built by the first benchmark that asks, so its cost falls outside the timed loops. A
        // call after close() would build a new client on a new folder.
        if (!s_client)
            s_client.reset(new Client);
        return *s_client;
    }
    // Before the application goes: the modules hold its objects.
    static void close() { s_client.reset(); }

    TMDQ& mdq() { return *m_mdq; }

private:
    Client()
    {
        m_md.reset(OpenBenchClient(m_folder));
        // Must follow OpenBenchClient, since seed only inserts into tables that are already there.
        seed(m_folder.filePath(u"qntr.sqlite"_qs));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        // Comes last so that the four modules created above exist when the session is handed out.
        m_md->SetSessionOnModules();
    }

    static inline std::unique_ptr<Client> s_client;

    // Members are destroyed in reverse order: the four modules, then m_md, and last the folder
    // with the database file.
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDQ> m_mdq;
};

// Any size other than 200 selects the process with 2,000, so a new Arg also needs its own seeded
// process and a case here.
int processFor(int definitions) { return definitions == 200 ? FewDefinitionsProcess : ManyDefinitionsProcess; }

void OpenByPrc(benchmark::State& state)
{
    Client::instance();
    TfrmCbteDef frame;
    frame.OnlyPrcDefs = true;
    const int process = processFor(int(state.range(0)));
    for (auto _ : state) {
        frame.OpenByPrc(process);
        state.PauseTiming();
        // A list of the wrong length would make the ratio meaningless, so the run ends. The table
        // holds over 2,000 definitions, so a count of 200 also shows that only the allowed ones
        // were listed.
        if (frame.List().RecordCount() != state.range(0))
            std::abort();
        frame.CloseData();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenByPrc)->Arg(200)->Arg(2000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void GetSelectedIds(benchmark::State& state)
{
    Client::instance();
    TfrmCbteDef frame;
    frame.OnlyPrcDefs = true;
    // Opened once before the loop: the timing covers reading the marks, not loading the list.
    frame.OpenByPrc(processFor(int(state.range(0))));
    for (auto _ : state) {
        const Variant ids = frame.GetSelectedIds();
        // Equal counts mean that each listed row came back as selected, without a click on any of
        // them.
        if (ids.count() != state.range(0))
            std::abort();
        benchmark::DoNotOptimize(ids);
    }
}
BENCHMARK(GetSelectedIds)->Arg(200)->Arg(2000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Every value of the definition changed, then saved as the editor's OK does.
void ApplyPropertyValues(benchmark::State& state)
{
    TFBClientDataSet& values = *Client::instance().mdq().tbBzoPropDefEdit;
    const int definition = state.range(0) == 10 ? FewValuesDefinition : ManyValuesDefinition;
    // Gives successive iterations of one call different text, "1" and then "2", so a later one
    // does not write back what the one before it saved.
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The parameter is set while the dataset is closed, and Open then loads the rows of that
        // definition afresh for this iteration.
        values.Close();
        values.Params().ParamByName(u"CBTEDEF_ID"_qs).SetValue(definition);
        values.Open();
        ++round;
        for (values.First(); !values.Eof(); values.Next()) {
            values.Edit();
            values.FieldByName(u"VALOR"_qs)->SetAsString(QString::number(round));
            values.Post();
        }
        state.ResumeTiming();
        // The only timed step: loading and editing ran while the clock was paused, so the ratio
        // compares sending 10 and 100 pending changes.
        CheckApplyUpdates(values, 0, false);
    }
    values.Close();
}
BENCHMARK(ApplyPropertyValues)->Arg(10)->Arg(100)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace BenchVoucherAdmin

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this has to come first; the
    // frames then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The last two names are the registered function and its Arg, so they must change together
    // with the BENCHMARK lines.
    reporter.printRatio("OpenByPrc marking 2,000 definitions / 200", "OpenByPrc/2000", "OpenByPrc/200", 12);
    reporter.printRatio("GetSelectedIds over 2,000 marked rows / 200", "GetSelectedIds/2000", "GetSelectedIds/200", 12);
    reporter.printRatio("Property editor saving 100 values / 10", "ApplyPropertyValues/100", "ApplyPropertyValues/10",
                        12);
    std::fflush(stdout);
    // Left to static destruction, the client would outlive the local QApplication, which ends when
    // main returns.
    BenchVoucherAdmin::Client::close();
    benchmark::Shutdown();
    return 0;
}
