// The bank side on the in-process server, ratios measured side by side in
// one run:
//  - a reconciliation loaded over a period holding 20,000 movements and
//    every one of them ticked costs at most 12x the same over 2,000 (the
//    balance and the footer come from one pass at load, and each tick moves
//    the totals by its own amounts);
//  - the cheque list of a 1,000-cheque book costs at most 12x one of 100
//    (one request for the issued cheques, one pass over the numbers).
#include "BenchClient.h"
#include "TreasuryBenchModules.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"

#include "common/qnBitsMngr.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/treasury/uBcoCbteConciliacion.h"
#include "qntrcli/treasury/uChequeras.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchBankReconciliation {

constexpr int Reconciliation = 62;

// A bank account of the company's bank with that many movements in November 2026; its key.
int accountWithMovements(Database& database, int movements)
{
    int account = 0;
    // All the rows go in under one transaction, so 20,000 movements don't cost a commit each and a
    // failure leaves no half-seeded account.
    database.writeTransaction([&] {
        account = database
                      .insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, "
                                       "NRO_CTA, DEFECTO) SELECT 4, MIN(BCO_ID), 201, ?, 1, '2020-01-01', ?, 'N' "
                                       "FROM BANCOS"_qs,
                                       {u"Cuenta de medición %1"_qs.arg(movements), u"B%1"_qs.arg(movements)},
                                       u"CTA_ID"_qs)
                      .toInt();
        // The new values get the keys from here up, which lets the movement insert below pick
        // exactly them with VAL_ID >= first. COALESCE makes the first key 1 when the table is
        // empty.
        const int first = database.scalar(u"SELECT COALESCE(MAX(VAL_ID), 0) + 1 FROM VALORES"_qs).toInt();
        // N counts from 0 to movements - 1. The amounts run from 100 to 999 and start over: I =
        // 899 gives 999, I = 900 gives 100.
        database.exec(u"WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?) "
                      "INSERT INTO VALORES (VAL_ID, VAL_TIPO_ID, IMPORTE) SELECT ? + I, 1, 100 + I % 900 FROM N"_qs,
                      {movements, first});
        // The remainder of 30 spreads the movements over days 1 to 30, all valid in November:
        // VAL_ID 59 falls on the 30th, 60 on the 1st. Operations 1 and 2 alternate with the key's
        // parity.
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                      "SELECT ?, VAL_ID, 1 + VAL_ID % 2, 1, printf('2026-11-%02d', 1 + VAL_ID % 30), IMPORTE "
                      "FROM VALORES WHERE VAL_ID >= ?"_qs,
                      {account, first});
        // Ties the account to the admin user; if no user has that name, the SELECT yields nothing
        // and no row is inserted.
        database.exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                      "SELECT USR_ID, ?, 'N', 2 FROM USUARIOS WHERE USR_NAME = 'admin'"_qs,
                      {account});
    });
    return account;
}

// A cheque book of the account numbered 1..size, one cheque in ten issued; its key.
int bookWithCheques(Database& database, int account, int size)
{
    int book = 0;
    database.writeTransaction([&] {
        // The book number is 901 for 100 cheques and 910 for 1,000, so the two books on the same
        // account differ.
        book = database
                   .insertReturning(u"INSERT INTO CHEQUERAS (CTA_ID, NRO_CHEQUERA, NRO_CHQ_INI, NRO_CHQ_FIN, "
                                    "NRO_CHQ_PROX, CHQ_DIF) VALUES (?, ?, 1, ?, 0, 'N')"_qs,
                                    {account, 900 + size / 100, size}, u"CHEQUERA_ID"_qs)
                   .toInt();
        const int first = database.scalar(u"SELECT COALESCE(MAX(VAL_ID), 0) + 1 FROM VALORES"_qs).toInt();
        // One value for every ten numbers: 10 for the small book, 100 for the large one.
        database.exec(u"WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?) "
                      "INSERT INTO VALORES (VAL_ID, VAL_TIPO_ID, IMPORTE, VAL_EST_ID) SELECT ? + I, 3, 500, 6 FROM N"_qs,
                      {size / 10, first});
        // The issued numbers are 1, 11, 21 and so on, up to 91 in a book of 100 and 991 in one of
        // 1,000, so they stay within the book's range.
        database.exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, CHEQUERA_ID, FEC_EMISION, FEC_CD) "
                      "SELECT VAL_ID, CAST(1 + (VAL_ID - ?) * 10 AS TEXT), ?, '2026-11-01', '2026-11-01' "
                      "FROM VALORES WHERE VAL_ID >= ?"_qs,
                      {first, book, first});
    });
    return book;
}

// Holds the seeded database, the logged-in client and the keys of the two accounts and two books.
// It is built on first use, before a benchmark's timed loop starts.
class Client
{
public:
    static Client& instance()
    {
        if (!s_client)
            s_client.reset(new Client());
        return *s_client;
    }
    // A later instance() would seed a whole new database, so this belongs after the last use.
    static void release() { s_client.reset(); }

    // Any size other than 2,000 gets the large account, so a new benchmark size needs its own
    // account here; book() works the same way with 100.
    int account(int movements) const { return movements == 2000 ? m_small : m_large; }
    int book(int size) const { return size == 100 ? m_smallBook : m_largeBook; }

private:
    Client()
    {
        const QString database = m_folder.filePath(u"qntr.sqlite"_qs);
        {
            // The inner block closes this connection before the client logs in on the same file,
            // with all the seeding already committed.
            Database db(DatabaseSettings::sqlite(database));
            MigrateServerDatabase(db, [](const QString&) { return BenchPassword; });
            m_small = accountWithMovements(db, 2000);
            m_large = accountWithMovements(db, 20000);
            // Both books belong to the small account, so the cheque runs differ only in the size
            // of the book.
            m_smallBook = bookWithCheques(db, m_small, 100);
            m_largeBook = bookWithCheques(db, m_small, 1000);
        }
        m_md.reset(LoginBenchClient(m_folder, database));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        // The day after the last seeded movement, so the whole measured period lies in the past of
        // the session.
        UserSession().WorkDate = TDateTime::encodeDate(2026, 12, 1);
        m_modules = std::make_unique<TreasuryBenchModules>(*m_md);
    }

    // Declared first so that it is destroyed last: the modules go first, then the client they were
    // built on, and only then the folder with the database file.
    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TreasuryBenchModules> m_modules;
    int m_small = 0;
    int m_large = 0;
    int m_smallBook = 0;
    int m_largeBook = 0;
    static inline std::unique_ptr<Client> s_client;
};

// The dialog as the browser runs it, without its modal loop.
class OpenReconciliation : public TdlgBcoCbteConciliacion
{
public:
    using TdlgBcoCbteConciliacion::TdlgBcoCbteConciliacion;
    // Takes the dialog through its opening steps in order. One dialog serves all iterations, so
    // each open() is paired with a close() before the next.
    void open()
    {
        SetParams(Variant::arrayOf({int(dmInsert), 0, BenchBankReconciliation::Reconciliation, -1}));
        InitForm();
        BeforeShow();
    }
    void close() { AfterShow(); }
};

void ReconcileAll(benchmark::State& state)
{
    const int account = Client::instance().account(int(state.range(0)));
    auto dialog = CreateUnownedForm<OpenReconciliation>();
    int ticked = 0;
    for (auto _ : state) {
        dialog->open();
        dialog->frmCta->SetCtaID(account);
        // The first and last day of November take in every seeded date. The account and both dates
        // must be in place before Consultar, which loads the movements.
        dialog->edDesde->setText(u"01/11/2026"_qs);
        dialog->edHasta->setText(u"30/11/2026"_qs);
        dialog->Consultar();
        TFBClientDataSet& rows = *MDC().tbCtasMovConc;
        // Counted anew in each iteration, so the check after the loop looks at the last one alone.
        ticked = 0;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            // Each tick is a full edit and post, so the cost of updating the totals is paid once
            // per movement; a pass over all rows per tick would show as a ratio near 100.
            rows.Edit();
            rows.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
            rows.Post();
            ++ticked;
        }
        // Uses the resulting balance, so the compiler can't treat it as unneeded.
        benchmark::DoNotOptimize(dialog->SaldoEmpresa);
        state.PauseTiming();
        dialog->close();
        state.ResumeTiming();
    }
    // Without this check, a query that found too few movements would pass as a fast one.
    if (ticked != state.range(0))
        state.SkipWithError("the reconciliation did not list every movement of the period");
}
BENCHMARK(ReconcileAll)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ListCheques(benchmark::State& state)
{
    const int book = Client::instance().book(int(state.range(0)));
    ActivateBit(8, ::UserSession().Grupos);
    auto window = CreateUnownedForm<TwndChequeras>();
    window->DoSearch(true);
    // LoadCheques takes no argument, so the book to list is chosen by making it the current row.
    // The result of Locate isn't tested here.
    window->tbChequeras->Locate(u"CHEQUERA_ID"_qs, book);
    for (auto _ : state)
        window->LoadCheques();
    // The list has a row for every number, issued or not: 100 rows for the small book. It also
    // catches rows piling up over repeated loads.
    if (window->tbChequesAux->RecordCount() != state.range(0))
        state.SkipWithError("the list did not hold every number of the book");
}
BENCHMARK(ListCheques)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchBankReconciliation

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Must come before any benchmark runs; a false result ends the program before the costly
    // seeding.
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("reconciliation loaded and every movement ticked, 20,000 / 2,000 movements (medians)",
                        "ReconcileAll/20000", "ReconcileAll/2000", 12);
    reporter.printRatio("cheque list of a book, 1,000 / 100 cheques (medians)", "ListCheques/1000", "ListCheques/100",
                        12);
    // The client has to go while the application object still exists; left to static destruction,
    // it would be taken down after main has returned.
    BenchBankReconciliation::Client::release();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
