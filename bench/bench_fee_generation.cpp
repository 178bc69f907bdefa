// Membership fee generation on the in-process server (file database, same
// machine), measured side by side in one run:
//  - generating the fees of members on current account (two lines each)
//    runs at no less than 25 % of the rate of a batched insert, through
//    SQLite's C API in transactions of 1,000, of the same header, line,
//    footer and account-movement rows;
//  - over the whole membership (100,000 members) the progress event fires
//    after every member, and a stop asked for at member 50,000 returns
//    within one voucher;
//  - the bytes held after the 100,000th member are at most 1.2x those held
//    after the 10,000th (allocator statistics; the in-process server shares
//    the client's heap, so the figure is both; the id array handed in is
//    counted apart).
// QNTR_BENCH_MEMBERS sets a smaller membership for a quick look.
#include "BenchClient.h"
#include "HeapHeld.h"
#include "InterleavedRepetitions.h"
#include "MedianReporter.h"
#include "VoucherRowsInsert.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"
#include "server/Database.h"
#include "server/TransportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace BenchFeeGeneration {

constexpr int Batch = 1000;            // members a measured run generates, and the insert's transaction
constexpr int AccountCondition = 2;    // "Cuenta corriente 30 días"
constexpr int CurrentAccount = 2;

int membership()
{
    const int asked = qEnvironmentVariableIntValue("QNTR_BENCH_MEMBERS");
    return asked > 0 ? asked : 100000;
}

// The demo database with the benchmark's members: each on the "Adherente"
// plan, whose fee every month is 1,500.00, with a current account; the
// solidarity fund's formula adds 400.00.
class Client
{
public:
    static Client& instance()
    {
        static Client client;
        return client;
    }

    // A month no run has generated yet: each measured run bills its own.
    TDateTime nextPeriod()
    {
        const int month = m_periods++;
        return TDateTime::encodeDate(2030 + month / 12, 1 + month % 12, 1);
    }
    // The first Count members' keys.
    Variant members(int Count) const
    {
        VariantArray ids;
        for (int index = 0; index < Count && index < int(m_members.size()); ++index)
            ids.append(m_members[size_t(index)]);
        return Variant(ids);
    }
    QString database() const { return m_folder.filePath(u"qntr.sqlite"_qs); }

private:
    Client()
    {
        TransportTestSupport::EnsureCoreApplication();
        {
            Database db(DatabaseSettings::sqlite(database()));
            MigrateServerDatabase(db, [](const QString&) { return BenchPassword; });
            addMembers(db, membership());
            db.select(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI LIKE 'M%' ORDER BY CLI_ID"_qs, {},
                      [&](const QSqlQuery& row) { m_members.push_back(row.value(0).toInt()); });
        }
        m_md.reset(LoginBenchClient(m_folder, database()));
        UserSession().LoginInfo.ComputerName = u"PC-CAJA-1"_qs;
        UserSession().ProfileDir = m_folder.path();
        UserSession().UsrName = u"admin"_qs;
        m_mdl.reset(CreateDataModule<TMDL>(nullptr));
        m_mdc.reset(CreateDataModule<TMDC>(nullptr));
        m_mdo.reset(CreateDataModule<TMDO>(nullptr));
        m_mds.reset(CreateDataModule<TMDS>(nullptr));
        m_mdq.reset(CreateDataModule<TMDQ>(nullptr));
        m_mda.reset(CreateDataModule<TMDA>(nullptr));
        m_md->SetSessionOnModules();
    }

    static void addMembers(Database& db, int count)
    {
        db.writeTransaction([&] {
            db.exec(u"INSERT INTO PLANESDET (PLAN_ID, FEC_INI, FEC_FIN, IMPORTE) VALUES (2, '2000-01-01', "
                    "'2099-12-31', 1500)"_qs);
            const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "_qs
                                        .arg(count);
            db.exec(numbers + u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, SEXO_ID) SELECT 'Medición', "
                              "'Socio ' || i, 'Socio de medición ' || i, 1 FROM n"_qs);
            db.exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA) SELECT PER_ID, 2, "
                    "'M' || SUBSTR('000000' || PER_ID, -7), 2, '2024-01-02' FROM PERSONAS WHERE APELLIDO = 'Medición'"_qs);
            db.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI) SELECT 1, CLI_ID, 301, "
                    "'Cta. Cte.', 1, '2024-01-02' FROM CLIENTES WHERE COD_CLI LIKE 'M%'"_qs);
        });
    }

    QTemporaryDir m_folder;
    std::vector<int> m_members;
    int m_periods = 0;
    std::unique_ptr<TMD> m_md;
    std::unique_ptr<TMDL> m_mdl;
    std::unique_ptr<TMDC> m_mdc;
    std::unique_ptr<TMDO> m_mdo;
    std::unique_ptr<TMDS> m_mds;
    std::unique_ptr<TMDQ> m_mdq;
    std::unique_ptr<TMDA> m_mda;
};

int generate(const Variant& members, TDateTime period)
{
    return MDC().GenerateCuotasSociales(-1, CurrentAccount, AccountCondition, period, period.addDays(4), members);
}

void GenerateFees(benchmark::State& state)
{
    Client& client = Client::instance();
    const Variant members = client.members(Batch);
    for (auto _ : state) {
        const int attempted = generate(members, client.nextPeriod());
        if (attempted != Batch)
            state.SkipWithError("not every member was billed");
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(GenerateFees)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BatchedInsert(benchmark::State& state)
{
    Client& client = Client::instance();
    generate(client.members(1), client.nextPeriod()); // the rows to copy
    VoucherRows rows(client.database());
    for (auto _ : state)
        rows.insert(Batch, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * Batch);
}
// Transactions of 1,000 vouchers, the budget's floor; of one voucher each,
// the floor of a generation that keeps every voucher it saved.
BENCHMARK(BatchedInsert)->Arg(Batch)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One run over the whole membership: the progress events, the heap after
// the 10,000th and the last member, and a second run stopped at the middle.
void WholeMembership()
{
    Client& client = Client::instance();
    const int count = membership();
    const int early = count / 10;
    Variant members = client.members(count);
    const size_t idArray = HeapHeldAfterTrim();
    members = Variant();
    const size_t withoutIds = HeapHeldAfterTrim();
    members = client.members(count);
    int events = 0, last = 0;
    size_t atEarly = 0, atLast = 0;
    MDC().OnCuotasProgress = [&](QObject*, int position) {
        ++events;
        last = position;
        if (position == early)
            atEarly = HeapHeldAfterTrim();
        else if (position == count)
            atLast = HeapHeldAfterTrim();
    };
    generate(members, client.nextPeriod());
    std::printf("progress events per member: %.4f (budget 1)\n", double(events) / count);
    if (atEarly > 0)
        std::printf("heap held after member %d / after member %d: %.4f (budget 1.2; %zu and %zu bytes; the id "
                    "array of %zu bytes apart)\n",
                    count, early, double(atLast) / double(atEarly), atLast, atEarly,
                    idArray > withoutIds ? idArray - withoutIds : 0);

    const int stopAt = count / 2;
    MDC().OnCuotasProgress = [&](QObject*, int position) {
        last = position;
        if (position == stopAt)
            MDC().StopGeneration();
    };
    generate(members, client.nextPeriod());
    std::printf("members processed after a stop asked at member %d: %d (budget %d)\n", stopAt, last, stopAt);
    MDC().OnCuotasProgress = nullptr;
}

} // namespace BenchFeeGeneration

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double generation = reporter.median("GenerateFees");
    if (generation > 0)
        std::printf("fee generation rate / batched insert rate: %.4f (budget: at least 0.25)\n",
                    reporter.median("BatchedInsert/1000") / generation);
    reporter.printRatio("the same insert with one transaction per voucher / in transactions of 1,000",
                        "BatchedInsert/1", "BatchedInsert/1000");
    BenchFeeGeneration::WholeMembership();
    return 0;
}
