#include "server/vouchers/ImputationBalances.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/SqlDialect.h"
#include "server/treasury/AccountBalances.h"
#include "server/vouchers/VoucherAnnulment.h"

#include <QMutex>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <cmath>

namespace ImputationBalancesTests {

using namespace AppServerTestSupport;

// A loan of 3000 stored as the aid dialog saves it (its balance its whole
// amount), its three instalments of 1000 (relation class 2), and a
// provider's voucher associated with the first instalment the same way.
class ImputationBalancesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toLongLong();
        m_loan = voucher(33, m_client, 3000);
        for (qint64& instalment : m_instalments) {
            instalment = voucher(34, m_client, 1000);
            relate(instalment, m_loan);
        }
        const qint64 provider = db().scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs).toLongLong();
        const int providerDefinition =
            db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 2 AND CBTETIPO_ID = 1"_qs).toInt();
        m_providerVoucher = voucher(providerDefinition, provider, 400);
        relate(m_providerVoucher, m_instalments[0]);
        m_receipt = voucher(4, m_client, 0);
    }

    qint64 voucher(int definition, qint64 entity, int amount)
    {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
                             "VALUES (?, 1, ?, '2026-03-02', ?, ?, (SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
                             {definition, entity, amount, amount}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    void relate(qint64 voucher, qint64 principal)
    {
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                  {voucher, principal});
    }

    Imputation payment(qint64 cancelled, const char16_t* amount, const char16_t* surcharge = u"0",
                       const char16_t* discount = u"0") const
    {
        Imputation imputation;
        imputation.recordedBy = m_receipt;
        imputation.cancelled = cancelled;
        imputation.applied = m_receipt;
        imputation.amount = Currency::parse(QString::fromUtf16(amount));
        imputation.surcharge = Currency::parse(QString::fromUtf16(surcharge));
        imputation.discount = Currency::parse(QString::fromUtf16(discount));
        return imputation;
    }

    Currency balanceOf(qint64 cbteId)
    {
        return Currency::parse(
            db().scalar(u"SELECT CAST(SALDO AS VARCHAR(30)) FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toString());
    }

    qint64 m_client = 0;
    qint64 m_loan = 0;
    qint64 m_instalments[3] = {};
    qint64 m_providerVoucher = 0;
    qint64 m_receipt = 0;
};

// The loan owes what its instalments still owe, whichever way a payment of
// them comes and goes: surcharges paid with an instalment are no part of
// it, a discount granted is.
TEST_P(ImputationBalancesTest, ALoansBalanceFollowsThePaymentsOfItsInstalments)
{
    const struct
    {
        const char* what;
        bool giveBack;
        Imputation imputation;
        const char16_t* instalment;
        const char16_t* loan;
    } steps[] = {
        {"part of the first", false, payment(m_instalments[0], u"400"), u"600", u"2600"},
        {"the rest with a surcharge", false, payment(m_instalments[0], u"650", u"50"), u"0", u"2000"},
        {"the second with a discount", false, payment(m_instalments[1], u"900", u"0", u"100"), u"0", u"1000"},
        {"the part payment given back", true, payment(m_instalments[0], u"400"), u"400", u"1400"},
        {"the discounted one given back", true, payment(m_instalments[1], u"900", u"0", u"100"), u"1000", u"2400"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.giveBack)
            GiveBackImputation(db(), step.imputation);
        else
            ApplyImputation(db(), step.imputation);
        EXPECT_EQ(balanceOf(step.imputation.cancelled), Currency::parse(QString::fromUtf16(step.instalment)));
        EXPECT_EQ(balanceOf(m_loan), Currency::parse(QString::fromUtf16(step.loan)));
    }
}

// A loan stored owing nothing of its own, as older loans were, comes right
// at its next payment; an annulled instalment owes nothing; paying a
// provider's voucher associated with an instalment, or more than an
// instalment owes, leaves the loan as it was.
TEST_P(ImputationBalancesTest, TheLoansBalanceIsReadFromItsLiveInstalmentsOfItsOwnMember)
{
    db().exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {m_loan});
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0, SALDO = 0 WHERE CBTE_ID = ?"_qs, {m_instalments[2]});

    ApplyImputation(db(), payment(m_providerVoucher, u"400"));
    EXPECT_EQ(balanceOf(m_providerVoucher), Currency());
    EXPECT_EQ(balanceOf(m_instalments[0]), Currency::parse(u"1000"_qs));
    EXPECT_EQ(balanceOf(m_loan), Currency());

    ApplyImputation(db(), payment(m_instalments[1], u"250"));
    EXPECT_EQ(balanceOf(m_loan), Currency::parse(u"1750"_qs));

    EXPECT_THROW(ApplyImputation(db(), payment(m_instalments[1], u"800")), Exception);
    EXPECT_EQ(balanceOf(m_instalments[1]), Currency::parse(u"750"_qs));
    EXPECT_EQ(balanceOf(m_loan), Currency::parse(u"1750"_qs));
}

// Nothing of a loan waiting for approval, or rejected, is paid: its
// instalments keep the state the loan was issued in, so the loan's state
// judges them; a voucher of its own judges itself. Nothing is written.
TEST_P(ImputationBalancesTest, OnlyVouchersInForceArePaid)
{
    const struct
    {
        const char* what;
        int loanState;
        int instalmentState;
        qint64 paid;
        bool refused;
    } cases[] = {
        {"an instalment of a loan waiting for approval", 7, 7, m_instalments[0], true},
        {"an instalment of a rejected loan", 9, 7, m_instalments[0], true},
        {"a rejected instalment of a loan in force", 1, 9, m_instalments[0], true},
        {"a provider's voucher waiting for approval", 1, 1, m_providerVoucher, true},
        {"an instalment of an approved loan, as issued", 8, 7, m_instalments[0], false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {c.loanState, m_loan});
        for (const qint64 instalment : m_instalments)
            db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {c.instalmentState, instalment});
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs,
                  {c.paid == m_providerVoucher ? 7 : 1, m_providerVoucher});
        const Currency before = balanceOf(c.paid);
        QString refusal;
        try {
            ApplyImputation(db(), payment(c.paid, u"100"));
        } catch (const Exception& error) {
            refusal = error.message();
        }
        if (c.refused) {
            EXPECT_TRUE(refusal.endsWith(u"no está vigente (está pendiente de aprobación, anulado o rechazado): no se "
                                         "puede imputar."_qs))
                << refusal.toStdString();
            EXPECT_EQ(balanceOf(c.paid), before);
            EXPECT_EQ(balanceOf(m_loan), Currency::parse(u"3000"_qs));
        } else {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(balanceOf(c.paid), before - Currency::parse(u"100"_qs));
            EXPECT_EQ(balanceOf(m_loan), Currency::parse(u"2900"_qs));
        }
    }
}

// Two receipts paying two instalments of one loan at once: the second waits
// for the first and then counts what it paid, instead of writing a balance
// read before the first committed.
TEST_P(ImputationBalancesTest, TwoPaymentsOfOneLoanAtOnceBothLowerItsBalance)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite has one writer at a time";
    QMutex lock;
    QWaitCondition changed;
    bool firstApplied = false;
    bool releaseFirst = false;
    QString failures;
    const auto pay = [&](qint64 instalment, bool first) {
        Database own(dbSettings());
        try {
            own.writeTransaction([&] {
                ApplyImputation(own, payment(instalment, u"1000"));
                if (!first)
                    return;
                QMutexLocker locked(&lock);
                firstApplied = true;
                changed.wakeAll();
                while (!releaseFirst)
                    changed.wait(&lock);
            });
        } catch (const Exception& error) {
            QMutexLocker locked(&lock);
            failures += error.message();
        }
    };
    QThread* first = QThread::create([&] { pay(m_instalments[0], true); });
    first->start();
    {
        QMutexLocker locked(&lock);
        while (!firstApplied)
            changed.wait(&lock);
    }
    QThread* second = QThread::create([&] { pay(m_instalments[1], false); });
    second->start();
    // The second payment is held by the first's locks before the first commits.
    const QString waiting = u"SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                            "AND datname = current_database()"_qs;
    while (db().scalar(waiting).toInt() == 0)
        QThread::yieldCurrentThread();
    {
        QMutexLocker locked(&lock);
        releaseFirst = true;
        changed.wakeAll();
    }
    first->wait();
    second->wait();
    delete first;
    delete second;
    EXPECT_EQ(failures, QString());
    EXPECT_EQ(balanceOf(m_loan), Currency::parse(u"1000"_qs));
}

// A loan stored owing nothing, or the whole of its amount, as loans were
// before their balance followed their instalments, comes right at the
// migration; an instalment with a provider's voucher associated is no
// principal of it, and an annulled loan keeps owing nothing.
TEST_P(ImputationBalancesTest, TheMigrationMakesEveryLoanOweWhatItsInstalmentsOwe)
{
    ApplyImputation(db(), payment(m_instalments[0], u"400"));
    db().exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {m_loan});
    const qint64 annulledLoan = voucher(33, m_client, 500);
    relate(voucher(34, m_client, 500), annulledLoan);
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0, SALDO = 0 WHERE CBTE_ID = ?"_qs, {annulledLoan});

    FollowOwnVouchersOfEveryPrincipal(db());
    EXPECT_EQ(balanceOf(m_loan), Currency::parse(u"2600"_qs));
    EXPECT_EQ(balanceOf(m_instalments[0]), Currency::parse(u"600"_qs));
    EXPECT_EQ(balanceOf(annulledLoan), Currency());
}

// Every loan of a migrated database, the demo's among them, owes what its
// live instalments of its own member owe.
TEST_P(ImputationBalancesTest, EveryLoanOfAMigratedDatabaseOwesWhatItsInstalmentsOwe)
{
    QStringList wrong;
    db().select(u"SELECT P.CBTE_ID, P.SALDO, (SELECT SUM(CASE WHEN I.CBTE_EST_ID IN (0, 9) THEN 0 ELSE I.SALDO END) "
                "FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID JOIN CBTE_DEF IDF ON IDF.CBTEDEF_ID = I.CBTEDEF_ID "
                "WHERE R.CBTE_REL_ID = P.CBTE_ID AND R.CBTEREL_CLASIF_ID = 2 AND IDF.BZO_ID = PD.BZO_ID AND I.ID = P.ID "
                "AND I.CBTE_ID <> P.CBTE_ID) FROM CBTES P JOIN CBTE_DEF PD ON PD.CBTEDEF_ID = P.CBTEDEF_ID "
                "WHERE P.CBTE_EST_ID NOT IN (0, 9) AND P.CBTE_ID <> ?"_qs,
                {m_loan}, [&](const QSqlQuery& row) {
                    if (!row.value(2).isNull() && std::abs(row.value(1).toDouble() - row.value(2).toDouble()) > 0.005)
                        wrong.append(u"%1: %2 / %3"_qs.arg(row.value(0).toString(), row.value(1).toString(),
                                                           row.value(2).toString()));
                });
    EXPECT_EQ(wrong, QStringList());
}

// Annulling an instalment nobody paid leaves its loan owing the others.
TEST_P(ImputationBalancesTest, AnAnnulledInstalmentLeavesItsLoan)
{
    const int admin = db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    ApplyImputation(db(), payment(m_instalments[1], u"250"));
    AnnulVoucher(db(), admin, m_instalments[2]);
    EXPECT_EQ(balanceOf(m_instalments[2]), Currency());
    EXPECT_EQ(balanceOf(m_loan), Currency::parse(u"1750"_qs));
}

// What a member owes against the account's limits counts the loan once,
// through its instalments: its balance as they are paid, and each
// instalment in the month it falls due instead of the loan's whole amount.
TEST_P(ImputationBalancesTest, ALoanAndItsInstalmentsAreOneDebtAgainstTheAccountsLimits)
{
    const qint64 account =
        db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {m_client}).toLongLong();
    ASSERT_GT(account, 0);
    const qint64 invoice = voucher(1, m_client, 200);
    for (const qint64 owed : {m_loan, m_instalments[0], m_instalments[1], m_instalments[2], invoice})
        db().exec(u"UPDATE CBTES SET CTA_ID = ?, COND_VTA_ID = 2, FEC_VENC = '2026-04-10' WHERE CBTE_ID = ?"_qs,
                  {account, owed});
    db().exec(u"UPDATE CBTES SET FEC_VENC = '2026-05-10' WHERE CBTE_ID = ?"_qs, {m_instalments[1]});
    db().exec(u"UPDATE CBTES SET FEC_VENC = '2026-06-10' WHERE CBTE_ID = ?"_qs, {m_instalments[2]});
    ApplyImputation(db(), payment(m_instalments[0], u"400"));

    const AccountLimitTotals totals = AccountLimitTotalsAt(db(), int(account), TDateTime::encodeDate(2026, 4, 20));
    EXPECT_EQ(totals.owed, Currency::parse(u"2800"_qs));
    EXPECT_EQ(totals.monthOnAccount, Currency::parse(u"1200"_qs));
}

// The clients' balances list counts a loan through its instalments: a part
// payment of one lowers what the member owes by that part, not twice.
TEST_P(ImputationBalancesTest, TheClientsBalancesCountALoanOnce)
{
    const std::unique_ptr<ServerModules> modules = MakeAppServerModules();
    const auto owed = [&] {
        ProviderEngine engine(db());
        const Variant params = VariantArray{Variant::arrayOf({u"P_AUX"_qs, 1})};
        const DataPacket rows = decodePacket(
            engine
                .getRecords(modules->find(u"rdmMDQ"_qs).providers().find(u"prCliSaldoCtaCte"_qs), -1, params,
                            RequestEnvelope(Variant()))
                .packet);
        const QStringList clients = ColumnTexts(rows, u"CLI_ID"_qs);
        const QStringList balances = ColumnTexts(rows, u"Saldo"_qs);
        const qsizetype at = clients.indexOf(QString::number(m_client));
        return at < 0 ? Currency() : Currency::parse(balances.at(at));
    };
    const Currency before = owed();
    ApplyImputation(db(), payment(m_instalments[0], u"400"));
    EXPECT_EQ(balanceOf(m_loan), Currency::parse(u"2600"_qs));
    EXPECT_EQ(before - owed(), Currency::parse(u"400"_qs));
}

INSTANTIATE_TEST_SUITE_P(Backends, ImputationBalancesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ImputationBalancesTests
