#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/treasury/AccountPermission.h"

#include <QSqlQuery>

namespace BankVouchersDemoTests {

class BankVouchersDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    // Each process's value rules that repeat another of its own.
    QStringList repeatedRules()
    {
        QStringList repeated;
        db().select(u"SELECT s.PRC_ID, r.VAL_TIPO_ID, r.VALEST_INI_ID, r.VALEST_FIN_ID, r.CTA_TIPO_ID, r.CTAMOV_OPER_ID "
                    "FROM PRCSECDEF s JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = s.ID WHERE s.PRCSEC_ID = 3 "
                    "GROUP BY s.PRC_ID, r.VAL_TIPO_ID, r.VALEST_INI_ID, r.VALEST_FIN_ID, r.CTA_TIPO_ID, "
                    "r.CTAMOV_OPER_ID, r.CTAMOV_EST_ID, r.CTA_TIPO_VIRTUAL_ID HAVING COUNT(*) > 1"_qs,
                    {}, [&](const QSqlQuery& row) {
                        QStringList fields;
                        for (int i = 0; i < 6; ++i)
                            fields.append(row.value(i).toString());
                        repeated.append(fields.join(u' '));
                    });
        return repeated;
    }
};

// The bank deposit moves a cheque in portfolio to "Depositado" by one rule,
// on a new database and on one made when two demos each gave it the rule.
TEST_P(BankVouchersDemoTest, TheDepositMarksAChequeDepositedByOneRule)
{
    EXPECT_EQ(repeatedRules(), QStringList());
    const int rule = db().scalar(u"SELECT MAX(VALESTEVOL_ID) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    db().exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
              "CTAMOV_OPER_ID, CTAMOV_EST_ID) VALUES (?, 2, 1, 2, 101, 2, 1)"_qs,
              {rule});
    db().exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (30, 3, ?)"_qs, {rule});
    EXPECT_EQ(repeatedRules(), QStringList{u"30 2 1 2 101 2"_qs});
    db().exec(u"UPDATE schema_version SET VERSION = 1 WHERE MODULE = 'bank_vouchers'"_qs);
    AppServerTestSupport::MigrateCore(db());
    EXPECT_EQ(repeatedRules(), QStringList());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM VAL_EST_EVOL WHERE VALESTEVOL_ID = ?"_qs, {rule}).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRCSECDEF s JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = s.ID "
                          "WHERE s.PRC_ID = 30 AND s.PRCSEC_ID = 3 AND r.VAL_TIPO_ID = 2 AND r.VALEST_FIN_ID = 2"_qs)
                  .toInt(),
              1);
}

// The counter receipt takes bank deposits, so the demo cashier operates the
// company's main account at any computer; the deferred cheques' stay the
// administrator's.
TEST_P(BankVouchersDemoTest, TheCashierOperatesTheAccountDepositsGoTo)
{
    const auto account = [&](const char* number) {
        return db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = ?"_qs, {QString::fromLatin1(number)}).toInt();
    };
    const auto user = [&](const char* name) {
        return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {QString::fromLatin1(name)}).toInt();
    };
    const QString anyComputer = u"OTRA-PC"_qs;
    EXPECT_EQ(AccountPermission(db(), account("1234/5"), user("cajero"), anyComputer), 1);
    EXPECT_EQ(AccountPermission(db(), account("9876/1"), user("cajero"), anyComputer), -1);
    EXPECT_EQ(AccountPermission(db(), account("9876/1"), user("admin"), anyComputer), 1);
}

// Cashing an own cheque brings its money into a cash box, and the
// supervisor, who annuls the books' unused cheques, works their bank
// accounts: on a new database and on one made before.
TEST_P(BankVouchersDemoTest, CashingReachesTheCashBoxAndTheSupervisorTheBankAccounts)
{
    const auto cashingRules = [&] {
        QStringList rules;
        db().select(u"SELECT r.CTA_TIPO_ID, r.CTAMOV_OPER_ID FROM PRCSECDEF s JOIN VAL_EST_EVOL r "
                    "ON r.VALESTEVOL_ID = s.ID WHERE s.PRC_ID = 10 AND s.PRCSEC_ID = 3 ORDER BY r.VALESTEVOL_ID"_qs,
                    {}, [&](const QSqlQuery& row) { rules.append(row.value(0).toString() + u'-' + row.value(1).toString()); });
        return rules;
    };
    const auto supervisorAccounts = [&] {
        return db()
            .scalar(u"SELECT COUNT(*) FROM PC_USR_CTA a JOIN USUARIOS u ON u.USR_ID = a.USR_ID "
                    "JOIN CUENTAS c ON c.CTA_ID = a.CTA_ID WHERE u.USR_NAME = 'supervisor' AND c.BZO_ID = 4"_qs)
            .toInt();
    };
    const QStringList expected{u"201-2"_qs, u"101-1"_qs};
    EXPECT_EQ(cashingRules(), expected);
    EXPECT_EQ(supervisorAccounts(), 2);

    db().exec(u"DELETE FROM PRCSECDEF WHERE PRC_ID = 10 AND PRCSEC_ID = 3 AND ID IN "
              "(SELECT VALESTEVOL_ID FROM VAL_EST_EVOL WHERE CTAMOV_OPER_ID = 1)"_qs);
    db().exec(u"DELETE FROM PC_USR_CTA WHERE USR_ID = (SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'supervisor') "
              "AND CTA_ID IN (SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 4)"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = 'bank_vouchers'"_qs);
    AppServerTestSupport::MigrateCore(db());
    EXPECT_EQ(cashingRules(), expected);
    EXPECT_EQ(supervisorAccounts(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, BankVouchersDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace BankVouchersDemoTests
