// The bank's transfer file, a ratio of medians measured side by side in one
// run: writing the file of 20,000 transfers to send costs at most 12x the
// file of 2,000. Each run takes the section's rows from the in-process
// server, writes one line per transfer, and logs the file with its
// transfers, which the server marks exported (the save dialog aside).
#include "BenchClient.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "TreasuryBenchModules.h"

#include "midas/ClientDataSet.h"
#include "qntrcli/files/TextFileSave.h"
#include "qntrcli/files/uOutputFiles.h"

#include <QApplication>
#include <QFileInfo>

#include <map>
#include <memory>

namespace BenchTransferFile {

constexpr int TransferValue = 7;
constexpr int MovementOut = 2;

// n transfers to send out of a bank account of its own, on 1 December 2026.
int accountWithTransfers(Database& database, int n)
{
    // Copies the demo account 1234/5 under a new number, such as TRF-2000, so each size has an
    // account of its own and reading one never meets the other's transfers. The demo account has
    // to exist, or the SELECT gives no row to insert.
    const int account = database
                            .insertReturning(u"INSERT INTO CUENTAS (NRO_CTA, CUENTA, CTA_TIPO_ID, BZO_ID, ID, CTA_EST_ID, FEC_INI) "
                                             "SELECT ?, ?, CTA_TIPO_ID, BZO_ID, ID, CTA_EST_ID, FEC_INI FROM CUENTAS "
                                             "WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs,
                                             {u"TRF-%1"_qs.arg(n), u"Transferencias %1"_qs.arg(n)}, u"CTA_ID"_qs)
                            .toInt();
    // One transaction covers all 3n inserts; committing each on its own would slow the setup of
    // 20,000 transfers badly.
    database.writeTransaction([&] {
        for (int i = 0; i < n; ++i) {
            const QVariant value =
                database.insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, 3)"_qs,
                                         {TransferValue, 1000 + i % 997}, u"VAL_ID"_qs);
            database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV, IMPORTE) "
                          "VALUES (?, ?, ?, '2026-12-01', ?)"_qs,
                          {account, value, MovementOut, 1000 + i % 997});
            // CBU_NRO is 0110 followed by i padded to 18 digits, so i = 42 gives
            // 0110000000000000000042. REFERENCIA carries n, as in B2000-42, and sendAgain finds
            // the rows of one size by it.
            database.exec(u"INSERT INTO VAL_TRANSFERENCIAS (VAL_ID, CBU_NRO, CONCEPTO, MOTIVO, REFERENCIA, TIPO_EXPORT) "
                          "VALUES (?, ?, 'Pago a proveedor', 'FAC', ?, 1)"_qs,
                          {value, u"0110%1"_qs.arg(i, 18, 10, QLatin1Char('0')), u"B%1-%2"_qs.arg(n).arg(i)});
        }
    });
    return account;
}

class Client
{
public:
    static Client& instance()
    {
        if (!s_client)
            s_client.reset(new Client());
        return *s_client;
    }
    // Has to run while main's QApplication is still alive; left to static destruction, the client
    // would go after it.
    static void release() { s_client.reset(); }

    // Throws std::out_of_range for a size the constructor did not prepare, so a new Arg also needs
    // an entry in its list.
    int account(int n) const { return m_accounts.at(n); }
    int query() const { return m_query; }
    QString file(int n) const { return m_folder.filePath(u"transferencias_%1.txt"_qs.arg(n)); }
    // The transfers of the account's file go to the next file again.
    void sendAgain(int n)
    {
        // The dash ends the number: B2000-% matches B2000-7 but not B20000-7. The last % has no
        // digit after it, so arg() leaves it for LIKE as the wildcard.
        m_database->exec(u"UPDATE VAL_TRANSFERENCIAS SET FEC_EXPORT = NULL WHERE REFERENCIA LIKE ?"_qs,
                         {u"B%1-%"_qs.arg(n)});
    }
    TreasuryBenchModules& modules() { return *m_modules; }

private:
    Client()
    {
        const QString database = m_folder.filePath(u"qntr.sqlite"_qs);
        // Stays open beside the client's server on the same file, because sendAgain writes through
        // it between iterations.
        m_database = std::make_unique<Database>(DatabaseSettings::sqlite(database));
        MigrateServerDatabase(*m_database, [](const QString&) { return BenchPassword; });
        for (int n : {2000, 20000})
            m_accounts[n] = accountWithTransfers(*m_database, n);
        m_query = m_database
                      ->scalar(u"SELECT S.QRY_ID FROM ARCH_SEC S JOIN CTA_CONV_ARCH C ON C.ARCH_ID = S.ARCH_ID "
                               "WHERE C.ARCH_CLASIF_ID = 2"_qs)
                      .toInt();
        m_md.reset(LoginBenchClient(m_folder, database));
        m_modules = std::make_unique<TreasuryBenchModules>(*m_md);
    }

    // Members are destroyed in reverse order: the modules, the login and the database go before
    // the folder that holds their files.
    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TreasuryBenchModules> m_modules;
    std::map<int, int> m_accounts;
    int m_query = 0;
    static inline std::unique_ptr<Client> s_client;
};

void TransferFile(benchmark::State& state)
{
    const int n = int(state.range(0));
    // The first call migrates and fills the database, so it stays ahead of the timed loop.
    Client& client = Client::instance();
    TreasuryBenchModules& modules = client.modules();
    const TDateTime day = TDateTime::encodeDate(2026, 12, 1);
    int written = 0;
    for (auto _ : state) {
        Variant ids;
        QStringList lines;
        TClientDataSet rows;
        // The day is both ends of the period and equals the FEC_MOV of the inserted movements.
        rows.SetData(modules.mds->GetArchSecDataCta(client.query(), client.account(n), day, day));
        AddResultLines(lines, rows, u"O_RESULTADO"_qs, u"O_VAL_TRF_ID"_qs, ids);
        SaveTextLines(lines, client.file(n));
        modules.mdc->SavePrcLog(49, 5, 1, u"Log de transferencias masivas homebanking"_qs, JoinTextLines(lines), true,
                                ids, false);
        written = int(lines.size());
        // Clearing the export mark is kept out of the measured time. Without it the next iteration
        // would not find the same n transfers to send.
        state.PauseTiming();
        client.sendAgain(n);
        state.ResumeTiming();
    }
    // Checks the last iteration only: with one line per transfer, Arg(2000) has to give 2000
    // lines. A mismatch reports an error, not a time for less work.
    if (written != n)
        state.SkipWithError("a transfer was not written");
    state.counters["bytes"] = double(QFileInfo(client.file(n)).size());
}
BENCHMARK(TransferFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace BenchTransferFile

int main(int argc, char** argv)
{
    // Qt picks its platform when the application is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ten times the transfers at linear cost gives a ratio near 10; the budget of 12 leaves room
    // for noise, while quadratic growth would come near 100.
    reporter.printRatio("transfer file of 20,000 transfers / 2,000 (rows read, lines written, file logged)",
                        "TransferFile/20000", "TransferFile/2000", 12);
    BenchTransferFile::Client::release();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
