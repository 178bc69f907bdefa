/*
 * Checks that a loan's owed instalments can be moved to the rate of a table from a given date. The
 * fixture writes loans straight into the tables, calls method 88 of rdmMDC to update them and
 * method 109 to ask whether a month has been updated, then reads the instalments back with SQL.
 * Method 88 refuses the plain clerk, so the tests log in as admin before they expect success. One
 * test drives the modules from a second thread and connection, so that an update meets a payment
 * not yet committed.
 */
#include "server/credit/LoanRateUpdateCalls.h"

#include "ClerkSessionTest.h"
#include "LockWaits.h"
#include "common/Exceptions.h"

#include <gmock/gmock.h>

#include <QThread>

namespace LoanRateUpdateCallsTests {

using namespace AppServerTestSupport;

// Loans of three instalments of 1,000.00 capital and 100.00 interest taxed
// 21 %, on the demo's personal loan line; the variable table is at 48 %
// from July 2025.
class LoanRateUpdateTest : public ClerkSessionTest
{
protected:
    // Inserts a voucher of definition 33 and returns its key. The number also sets the due month,
    // 6 + number padded to two digits: main voucher 0 falls due on 2025-06-10, instalment 2 on
    // 2025-08-10. A number above 6 would give month 13, so a loan here can have six instalments at
    // most.
    qint64 voucher(int number, const QString& amount, const QString& balance)
    {
        return db().insertReturning(
                       u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
                       "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, FEC_ALTA, LN_CRED_ID) VALUES "
                       "(33, 1, 1, (SELECT MIN(CLI_ID) FROM CLIENTES), '2025-06-10', '2025-06-10', ?, 1, ?, 'X', ?, ?, "
                       "(SELECT MIN(USR_ID) FROM USUARIOS), '2025-06-10 10:00:00.000', 2)"_qs,
                       {u"2025-%1-10"_qs.arg(6 + number, 2, 10, QChar(u'0')), number, amount, balance},
                       u"CBTE_ID"_qs)
            .toLongLong();
    }

    // Copies the article's key, code and description from ARTICULOS, so the code must exist there;
    // otherwise the SELECT yields no row to insert. The class tells capital (1) from interest (2),
    // and the tests pick the lines out by it. The one amount goes into net, final, total and
    // balance alike.
    void line(qint64 cbte, const char* code, int articleClass, const QString& amount, bool taxed)
    {
        const qint64 id = db().insertReturning(
                                  u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, ART_CLASIF_ID, "
                                  "PR_NETO, PR_FINAL, IMPORTE, SALDO) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, "
                                  "?, ? FROM ARTICULOS WHERE COD_ART = ?"_qs,
                                  {cbte, articleClass, amount, amount, amount, amount, QString::fromLatin1(code)},
                                  u"CBTEDET_ID"_qs)
                              .toLongLong();
        // The tax row is fixed at 21 on a base of 100 and does not follow the amount, so a taxed
        // line has to stand for 100.00 of interest, 121.00 with its tax.
        if (taxed)
            db().exec(u"INSERT INTO CBTE_DET_IMPTO (CBTEDET_ID, IMPTO_ID, ALICUOTA, BASE_IMPONIBLE, MONTO_IMPTO) "
                      "SELECT ?, MIN(IMPTO_ID), 21, 100, 21 FROM IMPUESTOS"_qs,
                      {id});
    }

    // A loan whose instalment k owes Balances[k - 1] of its 1,121.00.
    qint64 loan(std::initializer_list<const char*> balances)
    {
        // The loan starts with a balance of 3000 whatever its instalments owe. The first test can
        // therefore tell that the update worked the balance out anew.
        const qint64 main = voucher(0, u"3000"_qs, u"3000"_qs);
        int number = 0;
        for (const char* balance : balances) {
            // The amount stays 1121 and only the balance varies: 0 is a paid instalment, 1121 one
            // owed whole, and a value between them one paid in part.
            const qint64 instalment = voucher(++number, u"1121"_qs, QString::fromLatin1(balance));
            line(instalment, "CAPPERS", 1, u"1000"_qs, false);
            line(instalment, "TASASERV", 2, u"121"_qs, true);
            // line() wrote 121 into the net price as well; the net interest is 100 and the other
            // 21 is the tax.
            db().exec(u"UPDATE CBTE_DET SET PR_NETO = 100 WHERE CBTE_ID = ? AND ART_CLASIF_ID = 2"_qs, {instalment});
            // Footer row 200 repeats the instalment's total, so an update has to rewrite it
            // together with the amount.
            db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, IMPORTE) VALUES (?, 200, 'Total', 1121)"_qs,
                      {instalment});
            // The instalment goes in CBTE_ID and its loan in CBTE_REL_ID; instalmentValue joins in
            // that direction.
            db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                      {instalment, main});
        }
        return main;
    }

    // A missing table gives 0, because a null value converts to 0; the first test asserts a key
    // above 0 before it relies on it.
    int variableTable()
    {
        return db().scalar(u"SELECT TASAS_INT_ID FROM TASAS_INT WHERE DESCRIPCION = 'Préstamos personales variable'"_qs)
            .toInt();
    }

    // Evaluates an SQL expression on one instalment. The expression is pasted into the SELECT, so
    // it can refer to the instalment as c, even inside a subquery, while the loan and the number
    // are bound. A subquery passed here must give a single value.
    QVariant instalmentValue(qint64 main, int number, const QString& expression)
    {
        return db().scalar(u"SELECT %1 FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID WHERE r.CBTE_REL_ID = ? "
                           "AND c.CBTE_NRO = ?"_qs.arg(expression),
                           {main, number});
    }

    // Runs the update and returns the refusal's message, or an empty string when the call went
    // through. The arguments are the loan, the rate table, the first instalment to update, the
    // date and two values that are 0 throughout these tests.
    QString refusalOf(VariantArray arguments)
    {
        try {
            callInSession(u"rdmMDC"_qs, 88, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // The answer goes by the month of the date: after an update from 10 August, 31 August gives
    // true and 1 September false.
    bool updatedIn(qint64 main, int month, int day)
    {
        return callInSession(u"rdmMDC"_qs, 109, {main, TDateTime::encodeDate(2025, month, day)}).toBool();
    }
};

TEST_P(LoanRateUpdateTest, OwedInstalmentsFollowTheRateWhilePaidOnesStayAndOnlyUserAdminsUpdate)
{
    const qint64 main = loan({"0", "1121", "1121"});
    const int table = variableTable();
    ASSERT_GT(table, 0);
    const TDateTime august = TDateTime::encodeDate(2025, 8, 10);
    // This has to come before the admin login, while the session is still the clerk's.
    EXPECT_THAT(refusalOf({main, table, 1, august, 0, 0}).toStdString(), testing::Not(testing::IsEmpty()))
        << "the clerk is outside group 2";
    logInAs(u"admin"_qs, AdminPassword);
    // False here also shows that the refused call did not mark August as updated.
    EXPECT_FALSE(updatedIn(main, 8, 10));
    EXPECT_TRUE(callInSession(u"rdmMDC"_qs, 88, {main, table, 1, august, 0, 0}).toBool());

    // Paid instalment 1 is as it was.
    EXPECT_EQ(instalmentValue(main, 1, u"c.IMPORTE"_qs).toDouble(), 1121);
    // 2,000.00 still owed at 48 % a year: 30 days of interest on it first.
    EXPECT_DOUBLE_EQ(instalmentValue(main, 2, u"(SELECT SUM(d.IMPORTE) FROM CBTE_DET d WHERE d.CBTE_ID = c.CBTE_ID AND "
                                             "d.ART_CLASIF_ID = 1)"_qs)
                             .toDouble()
                         + instalmentValue(main, 3, u"(SELECT SUM(d.IMPORTE) FROM CBTE_DET d WHERE d.CBTE_ID = "
                                                    "c.CBTE_ID AND d.ART_CLASIF_ID = 1)"_qs)
                               .toDouble(),
                     2000);
    // 2,000.00 × 0.48 × 30 / 365 = 78.904, rounded to 78.90.
    EXPECT_DOUBLE_EQ(instalmentValue(main, 2, u"(SELECT d.PR_NETO FROM CBTE_DET d WHERE d.CBTE_ID = c.CBTE_ID AND "
                                             "d.ART_CLASIF_ID = 2)"_qs)
                         .toDouble(),
                     78.90);
    // 21 % of 78.90 is 16.569, rounded to 16.57.
    EXPECT_DOUBLE_EQ(instalmentValue(main, 2, u"(SELECT t.MONTO_IMPTO FROM CBTE_DET_IMPTO t JOIN CBTE_DET d ON "
                                             "d.CBTEDET_ID = t.CBTEDET_ID WHERE d.CBTE_ID = c.CBTE_ID)"_qs)
                         .toDouble(),
                     16.57);
    // An instalment's amount is held by the voucher, its detail lines and its footer, and these
    // must move together. Nothing has been paid on 2 and 3, so the balance equals the amount too.
    for (const int number : {2, 3}) {
        const double amount = instalmentValue(main, number, u"c.IMPORTE"_qs).toDouble();
        EXPECT_DOUBLE_EQ(instalmentValue(main, number, u"c.SALDO"_qs).toDouble(), amount);
        EXPECT_DOUBLE_EQ(instalmentValue(main, number, u"(SELECT SUM(d.IMPORTE) FROM CBTE_DET d WHERE d.CBTE_ID = "
                                                       "c.CBTE_ID)"_qs)
                             .toDouble(),
                         amount);
        EXPECT_DOUBLE_EQ(instalmentValue(main, number, u"(SELECT p.IMPORTE FROM CBTE_PIE p WHERE p.CBTE_ID = c.CBTE_ID "
                                                       "AND p.NRO_ORDEN = 200)"_qs)
                             .toDouble(),
                         amount);
    }
    // The loan owes what its instalments owe at their new amounts.
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {main}).toDouble(),
                     instalmentValue(main, 2, u"c.SALDO"_qs).toDouble()
                         + instalmentValue(main, 3, u"c.SALDO"_qs).toDouble());
    EXPECT_TRUE(updatedIn(main, 8, 31));
    EXPECT_FALSE(updatedIn(main, 9, 1));
}

TEST_P(LoanRateUpdateTest, APartlyPaidInstalmentRefusesItsLoanAndChangesNothing)
{
    logInAs(u"admin"_qs, AdminPassword);
    const qint64 main = loan({"1121", "500", "1121"});
    // Instalment 2 owes 500 of its 1,121, so it is neither paid nor owed whole, and an update
    // starting at 1 takes it in.
    const QString refusal = refusalOf({main, variableTable(), 1, TDateTime::encodeDate(2025, 8, 10), 0, 0});
    EXPECT_THAT(refusal.toStdString(), testing::HasSubstr("La cuota 2 del préstamo"));
    EXPECT_THAT(refusal.toStdString(), testing::HasSubstr("está pagada en parte"));
    // Instalment 1 is owed whole and comes before the one that causes the refusal, so its old
    // amount shows that nothing was rewritten on the way.
    EXPECT_EQ(instalmentValue(main, 1, u"c.IMPORTE"_qs).toDouble(), 1121);
    EXPECT_FALSE(updatedIn(main, 8, 10));
    // From instalment 3 on only owed-whole instalments are left.
    EXPECT_TRUE(callInSession(u"rdmMDC"_qs, 88, {main, variableTable(), 3, TDateTime::encodeDate(2025, 8, 10), 0, 0})
                    .toBool());
    // As the only instalment left to update, number 3 carries its whole 1,000.00 of capital.
    EXPECT_DOUBLE_EQ(instalmentValue(main, 3, u"(SELECT d.IMPORTE FROM CBTE_DET d WHERE d.CBTE_ID = c.CBTE_ID AND "
                                             "d.ART_CLASIF_ID = 1)"_qs)
                         .toDouble(),
                     1000);
}

// A receipt paying an instalment while the rate is being followed: the update
// waits for it and leaves the paid instalment paid, never owing again.
TEST_P(LoanRateUpdateTest, AnInstalmentPaidWhileTheRateIsFollowedStaysPaid)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite's single writer never lets the two meet";
    const qint64 main = loan({"1121", "1121", "1121"});
    const qint64 second = instalmentValue(main, 2, u"c.CBTE_ID"_qs).toLongLong();
    const int table = variableTable();
    QString updateFailure;
    QThread* administrator = nullptr;
    // The receipt has its own connection, since db() is needed meanwhile to watch for the waiting
    // lock.
    Database receipt(dbSettings());
    receipt.writeTransaction([&] {
        // The row stays locked until this transaction ends. The payment must come before the
        // thread starts, or the update could run through before there is anything to wait for.
        receipt.exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {second});
        administrator = QThread::create([&] {
            try {
                // The update needs a transaction apart from the receipt's to be able to wait for
                // it, and Qt ties a database connection to the thread that opened it.
                Database own(dbSettings());
                ConnectionSession session;
                VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
                CallContext loginContext{own, session, *m_modules, login};
                // The first element of the login's reply identifies the session and leads the
                // update's arguments.
                VariantArray update{m_modules->find(u"rdmMain"_qs).call(1, loginContext)[0], main, table, 1,
                                    TDateTime::encodeDate(2025, 8, 10), 0, 0};
                CallContext updateContext{own, session, *m_modules, update};
                m_modules->find(u"rdmMDC"_qs).call(88, updateContext);
            } catch (const Exception& error) {
                // An exception must not leave the thread's function, so its text is kept and
                // checked once the thread has ended.
                updateFailure = error.message();
            }
        });
        administrator->start();
        // The receipt commits once the update waits for its row.
        WaitUntilALockIsAwaited(db(), *administrator);
    });
    // updateFailure and the updated rows may be read only after the thread has finished.
    administrator->wait();
    delete administrator;
    EXPECT_EQ(updateFailure, QString());
    // An update using the balance it saw before the commit would write an owed amount over this 0.
    EXPECT_EQ(instalmentValue(main, 2, u"c.SALDO"_qs).toDouble(), 0);
    EXPECT_EQ(instalmentValue(main, 2, u"c.IMPORTE"_qs).toDouble(), 1121);
    EXPECT_DOUBLE_EQ(instalmentValue(main, 3, u"c.SALDO"_qs).toDouble(), instalmentValue(main, 3, u"c.IMPORTE"_qs).toDouble());
    EXPECT_NE(instalmentValue(main, 3, u"c.IMPORTE"_qs).toDouble(), 1121) << "the owed instalments follow the rate";
}

// The rate is followed from today at the latest: a later date changes nothing.
TEST_P(LoanRateUpdateTest, ADateAfterTodayIsRefused)
{
    logInAs(u"admin"_qs, AdminPassword);
    const qint64 main = loan({"0", "1121", "1121"});
    const TDateTime tomorrow = TDateTime::today().addDays(1);
    EXPECT_EQ(refusalOf({main, variableTable(), 1, tomorrow, 0, 0}),
              u"La fecha seleccionada debe ser menor o igual a la fecha actual."_qs);
    EXPECT_EQ(instalmentValue(main, 2, u"c.IMPORTE"_qs).toDouble(), 1121);
    // The same loan and arguments go through with today's date, so today is still allowed and the
    // date alone caused the refusal.
    EXPECT_TRUE(callInSession(u"rdmMDC"_qs, 88, {main, variableTable(), 1, TDateTime::today(), 0, 0}).toBool());
}

INSTANTIATE_TEST_SUITE_P(Backends, LoanRateUpdateTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LoanRateUpdateCallsTests
