// Member savings over the in-process server on a migrated demo database,
// ratios of medians measured side by side in one run:
//  - the savings browser's movements of an account with 50,000 movements
//    (read, running balance in one pass, balances) cost at most 12x those of
//    one with 5,000;
//  - the interest simulation of an account over 3,650 days (one request, the
//    daily rows into the dialog's dataset) costs at most 12x over 365 days.
#include "BenchClient.h"
#include "MedianReporter.h"
#include "midas/FBSnap.h"
#include "qntrcli/credit/uCliCtasMovCA.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "vcl/TextEdits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace BenchSavings {

constexpr int FewMovements = 5000;
constexpr int ManyMovements = 50000;
constexpr int OneYear = 365;
constexpr int TenYears = 3650;
constexpr int Stimulus = 22;

class Client
{
public:
    // Never destroyed: its modules would outlive the application object.
    static Client& instance()
    {
        static Client* client = new Client;
        return *client;
    }

    // The browser's movements tab of the account with count movements; how many it shows.
    int movements(int count)
    {
        m_window->OpenCtasMov(m_accounts[count]);
        return m_window->tbCtasMov->RecordCount();
    }

    // The simulation of the account opened days ago, its daily rows loaded as the dialog loads them.
    int simulate(int days)
    {
        const Variant reply =
            CtasService().SimularInteresCta(Stimulus, m_accounts[days], TDateTime::encodeDate(2026, 12, 31),
                                            Currency::fromInt(12));
        TClientDataSet daily;
        daily.SetData(reply[8]);
        return daily.RecordCount();
    }

private:
    Client()
    {
        const QString path = m_folder.filePath(u"qntr.sqlite"_qs);
        m_md.reset(OpenBenchClient(m_folder));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mdp.reset(CreateDataModule<TMDP>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_mdr.reset(CreateDataModule<TMDR>(nullptr));
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_md->SetSessionOnModules();
        Database database(DatabaseSettings::sqlite(path));
        const QVariant member = database.scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs);
        const auto newAccount = [&](const QString& code, const QString& opened) {
            return database
                .insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, CUENTA, CTA_EST_ID, FEC_INI, "
                                 "TASA_INT_ID) SELECT 1, ?, 302, ?, ?, 1, ?, TASA_INT_ID FROM CUENTAS WHERE ID = ? AND "
                                 "CTA_TIPO_ID = 302 AND COD_CTA = 'CA-A000001'"_qs,
                                 {member, code, u"Caja de ahorro "_qs + code, opened, member}, u"CTA_ID"_qs)
                .toInt();
        };
        database.writeTransaction([&] {
            // One movement a day (some days two), alternating in and out.
            for (const int count : {FewMovements, ManyMovements}) {
                const int account = newAccount(u"MED%1"_qs.arg(count), u"2020-01-01"_qs);
                m_accounts[count] = account;
                const QVariant value = database.insertReturning(
                    u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, 100, 1)"_qs, {}, u"VAL_ID"_qs);
                for (int i = 0; i < count; ++i)
                    database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                                  "IMPORTE) VALUES (?, ?, ?, 1, ?, ?)"_qs,
                                  {account, value, i % 3 == 2 ? 2 : 1,
                                   SqlDialect::dateText(TDateTime::encodeDate(2020, 1, 1).addDays(i * 2190 / count)),
                                   100 + i % 7});
            }
            // Opened one and ten years before the date, with a deposit a month.
            for (const int days : {OneYear, TenYears}) {
                const TDateTime opened = TDateTime::encodeDate(2026, 12, 31).addDays(-days + 1);
                const int account = newAccount(u"SIM%1"_qs.arg(days), SqlDialect::dateText(opened));
                m_accounts[days] = account;
                const QVariant value = database.insertReturning(
                    u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, 1000, 1)"_qs, {}, u"VAL_ID"_qs);
                for (int day = 0; day < days; day += 30)
                    database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                                  "IMPORTE) VALUES (?, ?, 1, 1, ?, 1000)"_qs,
                                  {account, value, SqlDialect::dateText(opened.addDays(day))});
            }
        });
        m_window = CreateUnownedForm<TwndCliCtasMovCA>();
        // The whole history of each account.
        m_window->edFecIni->setText(u"01/01/2019"_qs);
        m_window->edFecFin->setText(u"31/12/2030"_qs);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDP> m_mdp;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TMDR> m_mdr;
    std::unique_ptr<TMDL> m_mdl;
    TFormPtr<TwndCliCtasMovCA> m_window;
    QHash<int, int> m_accounts;
};

void CtasMov(benchmark::State& state)
{
    Client& client = Client::instance();
    const int count = int(state.range(0));
    for (auto _ : state)
        if (client.movements(count) != count)
            state.SkipWithError("the movements were not all read");
}
BENCHMARK(CtasMov)->Arg(FewMovements)->Arg(ManyMovements)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void SimularInteres(benchmark::State& state)
{
    Client& client = Client::instance();
    const int days = int(state.range(0));
    for (auto _ : state)
        if (client.simulate(days) != days)
            state.SkipWithError("the simulation does not have a row a day");
}
BENCHMARK(SimularInteres)->Arg(OneYear)->Arg(TenYears)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace BenchSavings

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchSavings::Client::instance();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("savings movements of 50,000 / 5,000", "CtasMov/50000", "CtasMov/5000", 12);
    reporter.printRatio("interest simulation over 3,650 days / 365", "SimularInteres/3650", "SimularInteres/365", 12);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
