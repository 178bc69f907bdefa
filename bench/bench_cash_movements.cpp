// The cash account movements browser on the in-process server, ratios
// measured side by side in one run: an account's movements queried with an
// empty period (one request, the balance before it and the running balance
// in one pass) over 50,000 movements cost at most 12x the same over 5,000,
// and the list holds at most 11x the heap. The server's rows the list is
// read from are shown beside it.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "WarmHeap.h"

#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/uCtasMov.h"
#include "vcl/TextEdits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchCashMovements {

// A company cash box with that many cash movements over 2026, one in three
// money out and one in fifty annulled; its key.
int boxWithMovements(Database& database, int movements)
{
    // Declared outside the lambda because the transaction body fills it and the key is returned
    // only after writeTransaction has come back.
    int box = 0;
    database.writeTransaction([&] {
        box = database
                  .insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, "
                                   "NRO_CTA, DEFECTO) VALUES (5, 1, 101, ?, 1, '2020-01-01', ?, 'N')"_qs,
                                   {u"Caja de medición %1"_qs.arg(movements), u"M%1"_qs.arg(movements)}, u"CTA_ID"_qs)
                  .toInt();
        // Read before the insert below, so VAL_ID >= first later picks out exactly the values
        // added here, not those of an earlier call. On an empty table COALESCE makes it 1.
        const int first = database.scalar(u"SELECT COALESCE(MAX(VAL_ID), 0) + 1 FROM VALORES"_qs).toInt();
        database.exec(u"WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?) "
                      "INSERT INTO VALORES (VAL_ID, VAL_TIPO_ID, IMPORTE) SELECT ? + I, 1, 100 + I % 900 FROM N"_qs,
                      {movements, first});
        // One movement per new value, its kind, state and day all derived from VAL_ID, so the data
        // is the same on every run. VAL_ID 150 divides by 3 and by 50, so it gets operation 2 and
        // state 0, dated 150 days after 1 January, 2026-05-31.
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, NOTA) "
                      "SELECT ?, VAL_ID, CASE WHEN VAL_ID % 3 = 0 THEN 2 ELSE 1 END, "
                      "CASE WHEN VAL_ID % 50 = 0 THEN 0 ELSE 1 END, date('2026-01-01', '+' || (VAL_ID % 365) || "
                      "' days'), IMPORTE, 'Movimiento de medición' FROM VALORES WHERE VAL_ID >= ?"_qs,
                      {box, first});
    });
    return box;
}

// The fixture shared by both benchmarks and the heap measurement: one migrated database with the
// two boxes, one logged-in session and the data modules the window works with. Building it is
// costly, so it is done once and kept until release.
class Client
{
public:
    // Built on first use rather than at program start, because the constructor needs the
    // QApplication that main creates first.
    static Client& instance()
    {
        if (!s_client)
            s_client.reset(new Client());
        return *s_client;
    }
    // Must run while the QApplication still exists. Left to static destruction, the modules would
    // go after main had already destroyed it.
    static void release() { s_client.reset(); }

    // Every size other than 5000 maps to the large box, so a new benchmark size needs a box of its
    // own here and in the constructor.
    int box(int movements) const { return movements == 5000 ? m_small : m_large; }

    // The window queried over the whole of the box's movements.
    static void query(TwndCtasMov& window, int box)
    {
        window.SetCuenta(box, QString());
        // Both dates are emptied on each call, before Consultar, so a period already in the edits
        // cannot narrow the list.
        window.edFecIni->setText(QString());
        window.edFecFin->setText(QString());
        window.Consultar();
    }

private:
    Client()
    {
        const QString database = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            // The direct connection lives only in this block: the schema is migrated, then the
            // boxes are filled, and it is gone before the client logs in on the same file.
            Database db(DatabaseSettings::sqlite(database));
            MigrateServerDatabase(db, [](const QString&) { return BenchPassword; });
            m_small = boxWithMovements(db, 5000);
            m_large = boxWithMovements(db, 50000);
        }
        m_md.reset(LoginBenchClient(m_folder, database));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        UserSession().WorkDate = TDateTime::encodeDate(2026, 12, 1);
        m_mdg.reset(CreateDataModule<TMDG>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_mdr.reset(CreateDataModule<TMDR>(nullptr));
        // Comes after the last module is created, since it hands the session to modules that must
        // already exist.
        m_md->SetSessionOnModules();
    }

    // Members are destroyed in reverse order, so the modules go before m_md and the folder with
    // the database file goes last. Keep the folder first and m_md ahead of the modules.
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDG> m_mdg;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TMDR> m_mdr;
    int m_small = 0;
    int m_large = 0;
    static inline std::unique_ptr<Client> s_client;
};

// Times the whole query as the window runs it. One window serves all iterations, so creating the
// form is not measured, only refilling it.
void Movements(benchmark::State& state)
{
    // The first call to instance builds the databases and logs in; here, ahead of the loop, that
    // cost stays out of the timing.
    const int box = Client::instance().box(int(state.range(0)));
    auto window = CreateUnownedForm<TwndCtasMov>();
    for (auto _ : state) {
        Client::query(*window, box);
        // Reading the closing balance makes the text part of the measured work, and DoNotOptimize
        // stops the compiler from dropping the read.
        benchmark::DoNotOptimize(window->edSaldoFin->text());
    }
    // Guards against timing a short list. The count must equal the full size, so annulled
    // movements have to be listed as well.
    if (window->tbCtasMov->RecordCount() != state.range(0))
        state.SkipWithError("the list did not hold every movement of the box");
}
BENCHMARK(Movements)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The server's rows the list is read from, fetched whole.
void MovementsQuery(benchmark::State& state)
{
    const int box = Client::instance().box(int(state.range(0)));
    auto window = CreateUnownedForm<TwndCtasMov>();
    // The window's own dataset, opened directly without Consultar, so the difference from
    // Movements is what the window adds on top of the fetch.
    TFBClientDataSet& rows = *window->tbCtasMov;
    for (auto _ : state) {
        // Closed first so that Open fetches again with the parameter just set; otherwise later
        // iterations would measure a dataset already open.
        rows.Close();
        rows.Params().ParamByName(u"CTA_ID"_qs).SetValue(box);
        rows.Open();
        benchmark::DoNotOptimize(rows.RecordCount());
    }
}
BENCHMARK(MovementsQuery)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The heap the window's list of a box holds once queried.
size_t HeldByMovements(int movements)
{
    // The fixture and the window are both made before the first reading, so the difference counts
    // only what the query leaves behind.
    const int box = Client::instance().box(movements);
    auto window = CreateUnownedForm<TwndCtasMov>();
    const size_t before = HeapHeldAfterTrim();
    Client::query(*window, box);
    const size_t held = HeapHeldAfterTrim();
    // size_t is unsigned: if the heap shrank, say from 100 to 90 bytes, the plain subtraction
    // would wrap to a huge number. Zero tells main there is nothing to compare.
    return held > before ? held - before : 0;
}

} // namespace BenchCashMovements

int main(int argc, char** argv)
{
    KeepFreedMemoryInHeap();
    // Qt picks its platform plugin when the QApplication is constructed, so this has to be set
    // before it. Offscreen lets the windows work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The larger size is the numerator. Ten times the movements may cost 12 times as much, which
    // leaves a fifth over linear growth.
    reporter.printRatio("cash movements with the running balance, 50,000 / 5,000 movements (medians)",
                        "Movements/50000", "Movements/5000", 12);
    // No limit is passed here: this ratio is only shown, to tell the server's share from the
    // window's.
    reporter.printRatio("  of which the server's rows they are read from, 50,000 / 5,000 (medians)",
                        "MovementsQuery/50000", "MovementsQuery/5000");
    const size_t small = BenchCashMovements::HeldByMovements(5000);
    const size_t large = BenchCashMovements::HeldByMovements(50000);
    // Skipped when the small list showed no growth, as the division would have no meaning. The
    // budget of 11 is only printed; the exit code stays 0 whatever the ratio.
    if (small > 0)
        std::printf("heap held by the list of 50,000 movements / of 5,000: %.4f (budget 11; %zu and %zu bytes)\n",
                    double(large) / double(small), large, small);
    BenchCashMovements::Client::release();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
