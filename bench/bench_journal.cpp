// Journal entries on the in-process server, ratios of medians measured side
// by side in one run:
//  - the ledger of an account with 50,000 lines (its movements read and
//    their running balances by CalcMayorSaldos, after the opening balance)
//    costs at most 12x one with 5,000 and holds at most 12x the bytes;
//  - the generation wizard making 1,000 missing entries costs at most 12x
//    making 100, and what it holds after the run (candidates and log, one
//    voucher in ten refused) at most 12x the bytes;
//  - the trial balance at level 1 over a chart of 20,000 accounts that each
//    moved costs at most 12x over 2,000, the server summing the lines.
#include "BenchCharts.h"
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblYearPicker.h"
#include "qntrcli/accounting/DemoInvoice.h"
#include "qntrcli/accounting/uCblAsiProceso.h"
#include "qntrcli/accounting/uCblAsientoWzd.h"
#include "qntrcli/accounting/uCblMayorView.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchJournal {

// Seeds one database with small and large data sets of the same shape, then times three accounting
// operations on each size and prints large-to-small ratios. The first benchmark that runs builds
// the shared client, which fills the database and opens the data modules; later ones reuse it.
// Each benchmark checks its result and aborts when the work was not done, so a ratio never rests
// on an empty run. Ledger and wizard also publish the heap they hold as a counter. The printed
// ratios look results up by benchmark name and argument, so names, arguments and seeded sizes must
// change together.
constexpr int Year = 2; // the demo's 2026
constexpr int SmallChart = 901;
constexpr int LargeChart = 902;
constexpr int SmallChartYear = 2030;
constexpr int LargeChartYear = 2031;
constexpr int LinesPerEntry = 10;

// The summary box answers by itself.
class SilentBoxes : public IMessageBoxes
{
public:
    // A yes/no question gets yes and any other box gets OK, whatever its text, so no run waits for
    // a user.
    int Show(const QString&, const QString&, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        return buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
    }
};

// Looks only in chart 1, so the same code in a chart seeded here cannot be picked up.
QVariant accountOf(Database& db, const char* code)
{
    return db.scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = ?"_qs, {QString::fromLatin1(code)});
}

// Writes only the header and returns its id for the caller to attach lines to. The entry type is
// 2, which keeps these entries out of forgetEntries, since that deletes type 1 only.
QVariant entry(Database& db, int year, const QString& day)
{
    // Shared by all calls and years, so no two seeded entries get the same number; the first one
    // is 100001.
    static int number = 100000;
    return db.insertReturning(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, "
                              "CBL_EJER_ID, CBL_ASIENTO_DSCR) VALUES (?, ?, 2, 1, ?, 'Medición')"_qs,
                              {++number, day, year}, u"CBL_ASI_ID"_qs);
}

// lines movements on the account, ten to an entry, over January to November.
void seedLedger(Database& db, const QVariant& account, int lines)
{
    const QString insert =
        u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs;
    // Steps by whole entries, so a count that is not a multiple of ten would be rounded up. 5,000
    // lines make 500 entries.
    for (int first = 0; first < lines; first += LinesPerEntry) {
        const int n = first / LinesPerEntry;
        // Days stop at 28 so that every month, February included, has the date. Entry 0 falls on
        // 2026-01-01, and entry 12 on 2026-02-13 (1 + 12 % 11 and 1 + 12 % 28).
        const QVariant made = entry(db, Year, u"2026-%1-%2"_qs.arg(1 + n % 11, 2, 10, QChar(u'0'))
                                                  .arg(1 + n % 28, 2, 10, QChar(u'0')));
        // Even lines debit 12.5 and odd lines credit 7.25, five of each, so an entry moves the
        // account's balance by 26.25 and the running balance keeps changing.
        for (int line = 0; line < LinesPerEntry; ++line)
            db.exec(insert, {made, account, line % 2 ? 0 : 12.5, line % 2 ? 7.25 : 0});
    }
}

// A closed year on the chart with one line on each account that takes entries.
void seedChartYear(Database& db, int chart, int number)
{
    // The year is tied to its own chart and spans the whole calendar year of its number, which the
    // trial balance later asks for by date.
    const QVariant year = db.insertReturning(
        u"INSERT INTO CBL_EJERCICIOS (NRO_EJERCICIO, CBL_EJER_DSCR, FEC_INI, FEC_FIN, CBL_EJER_EST_ID, CBL_PLAN_ID) "
        "VALUES (?, ?, ?, ?, 3, ?)"_qs,
        {number, u"Medición %1"_qs.arg(number), u"%1-01-01"_qs.arg(number), u"%1-12-31"_qs.arg(number), chart},
        u"CBL_EJER_ID"_qs);
    const QVariant made = entry(db, year.toInt(), u"%1-06-30"_qs.arg(number));
    // One statement inserts a debit of 10 for each account that takes entries, so the chart must
    // be seeded before this runs.
    db.exec(u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) "
            "SELECT ?, CBL_ID, 10, 0 FROM CBLS WHERE CBL_PLAN_ID = ? AND RECIBE_ASIENTO = 'S'"_qs,
            {made, chart});
}

// Owns the seeded database, the session and the modules that the benchmarks share. Members are
// destroyed in reverse order of declaration: modules first, then the database connection and the
// session, and the folder holding the database file last.
class Client
{
public:
    static Client& instance()
    {
        // Built on first use. The benchmarks call this before their loop, so the seeding is not
        // part of a measured time.
        if (!s_client)
            s_client.reset(new Client);
        return *s_client;
    }
    static void close() { s_client.reset(); }

    Database& db() { return *m_db; }
    int smallLedger = 0;
    int largeLedger = 0;
    int smallChartYear = 0;
    int largeChartYear = 0;

private:
    Client()
    {
        m_md.reset(OpenBenchClient(m_folder));
        m_db = std::make_unique<Database>(DatabaseSettings::sqlite(m_folder.filePath(u"qntr.sqlite"_qs)));
        Database& db = *m_db;
        // All the seeding goes into one transaction, which spares a commit for each of the tens of
        // thousands of inserts.
        db.writeTransaction([&] {
            // The two ledgers use different accounts, so the 50,000 lines of one do not show up in
            // the other.
            smallLedger = accountOf(db, "5.1.01.001").toInt();
            largeLedger = accountOf(db, "2.1.01.001").toInt();
            seedLedger(db, smallLedger, 5000);
            seedLedger(db, largeLedger, 50000);
            seedChart(db, SmallChart, 2);
            seedChart(db, LargeChart, 20);
            seedChartYear(db, SmallChart, SmallChartYear);
            seedChartYear(db, LargeChart, LargeChartYear);
            // 100 invoices in March and 1,000 in April, one in ten of an
            // article without account.
            const int article = db.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt();
            // Invoices whose index ends in 9 use this article: 10 of the 100 in March and 100 of
            // the 1,000 in April. The wizard benchmark relies on that share being refused.
            const int lonely = RemoveArticleAccount(db);
            for (const auto& [month, count] : {std::pair{3, 100}, {4, 1000}})
                for (int i = 0; i < count; ++i)
                    InsertDemoInvoice(db, u"2026-%1-%2"_qs.arg(month, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10, QChar(u'0')),
                                      i % 10 == 9 ? lonely : article);
        });
        // seedChartYear returns nothing, so the ids are looked up again by year number.
        smallChartYear = db.scalar(u"SELECT CBL_EJER_ID FROM CBL_EJERCICIOS WHERE NRO_EJERCICIO = ?"_qs,
                                   {SmallChartYear}).toInt();
        largeChartYear = db.scalar(u"SELECT CBL_EJER_ID FROM CBL_EJERCICIOS WHERE NRO_EJERCICIO = ?"_qs,
                                   {LargeChartYear}).toInt();
        // The modules have to exist before SetSessionOnModules is called, as it is called once for
        // all of them.
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdb.reset(CreateDataModule<TMDB>(nullptr));
        m_md->SetSessionOnModules();
        m_previousBoxes = SetMessageBoxes(&m_boxes);
    }

    static inline std::unique_ptr<Client> s_client;

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDB> m_mdb;
    SilentBoxes m_boxes;
    IMessageBoxes* m_previousBoxes = nullptr;
};

// The ledger's own work: the opening balance, the movements and their
// running balances.
void Ledger(benchmark::State& state)
{
    Client& client = Client::instance();
    const int lines = int(state.range(0));
    // Any argument other than 5000 selects the large ledger, so a new size needs its own seeded
    // account here.
    const int account = lines == 5000 ? client.smallLedger : client.largeLedger;
    const TDateTime from = TDateTime::encodeDate(2026, 1, 1);
    const TDateTime to = TDateTime::encodeDate(2026, 12, 31);
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Taken before the dataset exists, so the difference later covers the dataset itself as
        // well as its rows.
        const size_t before = HeapHeldAfterTrim();
        state.ResumeTiming();
        auto movements = std::make_unique<TFBClientDataSet>();
        DeclareCblMayorDet(*movements);
        movements->Params().ParamByName(u"CBL_ID"_qs).SetValue(account);
        movements->Params().ParamByName(u"CBL_EJER_ID"_qs).SetValue(Year);
        movements->Params().ParamByName(u"FEC_INI"_qs).SetValue(Variant(from));
        movements->Params().ParamByName(u"FEC_FIN"_qs).SetValue(Variant(to));
        const Currency opening = CblService().GetCblCtaSaldo(Year, account, from, from);
        movements->Open();
        // Needs the dataset open, and starts from the opening balance read above.
        const Currency closing = TCblService::CalcMayorSaldos(*movements, u"DEBE"_qs, opening, u"HABER"_qs,
                                                              u"SALDO_DEUDOR"_qs, u"SALDO_ACREEDOR"_qs);
        benchmark::DoNotOptimize(closing);
        state.PauseTiming();
        // Asks for at least the seeded lines rather than an exact count, so other movements on the
        // account do no harm.
        if (movements->RecordCount() < lines)
            std::abort();
        // Read while the dataset is still alive; after the reset below there would be nothing left
        // to measure. Each iteration overwrites the value, so the counter reports the last one.
        held = double(HeapHeldAfterTrim() - before);
        movements.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = held;
}
BENCHMARK(Ledger)->Arg(5000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The month's entries, made by the wizard, are removed again between runs.
void forgetEntries(Database& db, int month)
{
    // Restricts the deletion to type 1 entries of one month, which leaves the seeded ledger lines
    // of that same month in place.
    const QString within = u"SELECT CBL_ASI_ID FROM CBL_ASIENTOS WHERE CBL_ASI_TIPO_ID = 1 AND FECHA >= '2026-%1-01' "
                           "AND FECHA <= '2026-%1-31'"_qs.arg(month, 2, 10, QChar(u'0'));
    db.writeTransaction([&] {
        // The rows that point to an entry go first and the entries last, because each subquery
        // finds its ids through CBL_ASIENTOS and would match nothing once that table was emptied.
        db.exec(u"DELETE FROM CBL_ASI_CBTES WHERE CBL_ASI_ID IN (%1)"_qs.arg(within));
        db.exec(u"DELETE FROM CBL_ASIENTOS_DET WHERE CBL_ASI_ID IN (%1)"_qs.arg(within));
        db.exec(u"DELETE FROM CBL_ASI_AUDIT WHERE CBL_ASI_ID IN (%1)"_qs.arg(within));
        db.exec(u"DELETE FROM CBL_ASIENTOS WHERE CBL_ASI_ID IN (%1)"_qs.arg(within));
        db.exec(u"DELETE FROM PRCLOGS"_qs);
    });
}

void Wizard(benchmark::State& state)
{
    Client& client = Client::instance();
    const int vouchers = int(state.range(0));
    const int month = vouchers == 100 ? 3 : 4;
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this the second iteration would find the entries already made and have no
        // missing ones to generate.
        forgetEntries(client.db(), month);
        auto wizard = std::make_unique<TdlgCblAsientoWzd>();
        // The range ends on the 28th because the invoices were seeded on days 1 to 28, so it takes
        // in the whole month's set.
        wizard->frEjercicio->edDesde->setText(u"01/%1/2026"_qs.arg(month, 2, 10, QChar(u'0')));
        wizard->frEjercicio->edHasta->setText(u"28/%1/2026"_qs.arg(month, 2, 10, QChar(u'0')));
        // Read after the wizard is built, so the bytes count what the run leaves behind and not
        // the form.
        const size_t before = HeapHeldAfterTrim();
        state.ResumeTiming();
        wizard->Generar();
        state.PauseTiming();
        // Each seeded voucher must be accounted for as processed or refused, and at least a tenth
        // refused: 100 and 10 for the small run, 1,000 and 100 for the large. Otherwise the log
        // being measured would be smaller than intended.
        if (wizard->prcCbtes->ProcessedCount + wizard->prcCbtes->ErrorCount < vouchers
            || wizard->prcCbtes->ErrorCount < vouchers / 10) {
            std::fprintf(stderr, "wizard: %d processed, %d refused\n", wizard->prcCbtes->ProcessedCount,
                         wizard->prcCbtes->ErrorCount);
            std::abort();
        }
        held = double(HeapHeldAfterTrim() - before);
        wizard.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = held;
}
BENCHMARK(Wizard)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Builds the request by hand and times it whole, from creating the dataset to reading the result.
void TrialBalance(benchmark::State& state)
{
    Client& client = Client::instance();
    const int accounts = int(state.range(0));
    // The server is asked by the year's id, while the dates are built from its number; the two are
    // different values and both must belong to the same chart.
    const int year = accounts == 2000 ? client.smallChartYear : client.largeChartYear;
    const int number = accounts == 2000 ? SmallChartYear : LargeChartYear;
    for (auto _ : state) {
        TFBClientDataSet balance;
        balance.SetRemoteServer(&AccountingModules::MDB().shcMDB());
        balance.SetProviderName(u"prCblBalance"_qs);
        balance.SetFetchOnDemand(false);
        // The parameters are created before ParamByName looks them up to set their values.
        for (const char* name : {"CBL_EJER_ID", "NRO_NIVEL"})
            balance.Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
        balance.Params().CreateParam(ftDate, u"FEC_INI"_qs, TParamType::Input);
        balance.Params().CreateParam(ftDate, u"FEC_FIN"_qs, TParamType::Input);
        balance.Params().ParamByName(u"CBL_EJER_ID"_qs).SetValue(year);
        balance.Params().ParamByName(u"NRO_NIVEL"_qs).SetValue(1);
        balance.Params().ParamByName(u"FEC_INI"_qs).SetValue(Variant(TDateTime::encodeDate(number, 1, 1)));
        balance.Params().ParamByName(u"FEC_FIN"_qs).SetValue(Variant(TDateTime::encodeDate(number, 12, 31)));
        // Level 1 must come back as a single row. Its debit has to reach 10 for all but 100 of the
        // accounts, a margin for those that take no entries: 19,000 for 2,000 accounts and 199,000
        // for 20,000.
        balance.Open();
        // Every account moved 10 on the debit side.
        if (balance.RecordCount() != 1
            || balance.FieldByName(u"DEBE"_qs)->AsCurrency() < Currency::parse(u"10") * qint64(accounts - 100))
            std::abort();
    }
}
BENCHMARK(TrialBalance)->Arg(2000)->Arg(20000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace BenchJournal

int main(int argc, char** argv)
{
    // Set before the application is constructed, since Qt picks its platform plugin there; the
    // wizard's widgets then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The larger run is named first, and a ":bytes" suffix selects the counter instead of the
    // time. The data grows tenfold, so a budget of 12 leaves a fifth above linear growth, while
    // quadratic growth would come out near 100.
    reporter.printRatio("Ledger of 50,000 lines / 5,000", "Ledger/50000", "Ledger/5000", 12);
    reporter.printRatio("Bytes held by the ledger of 50,000 lines / 5,000", "Ledger/50000:bytes", "Ledger/5000:bytes",
                        12);
    reporter.printRatio("Wizard generating 1,000 entries / 100", "Wizard/1000", "Wizard/100", 12);
    reporter.printRatio("Bytes held by the wizard after 1,000 vouchers / 100", "Wizard/1000:bytes", "Wizard/100:bytes",
                        12);
    reporter.printRatio("Trial balance at level 1 over 20,000 accounts / 2,000", "TrialBalance/20000",
                        "TrialBalance/2000", 12);
    std::fflush(stdout);
    // Destroys the modules while the application object still exists; left to static destruction
    // they would go after it.
    BenchJournal::Client::close();
    return 0;
}
