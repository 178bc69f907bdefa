/*
 * Checks the step that carries a loan's past decision to its instalments, on demo loans whose
 * states are first forced by SQL. The test puts each loan in a chosen state and its instalments in
 * state 7, moves one instalment on by hand, runs the step twice and compares the states loan by
 * loan.
 */
#include "server/credit/LoanDecisionBackfill.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

#include <QSqlQuery>

namespace LoanDecisionBackfillTests {

class LoanDecisionBackfillTest : public StorageTest
{
protected:
    // The base set-up goes first, since the migration works on the database it prepares.
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    // A demo loan, by its member and number.
    qint64 loan(const QString& member, int number)
    {
        // A loan that is not found gives 0, which the test turns into a failure naming the member.
        return db()
            .scalar(u"SELECT p.CBTE_ID FROM CBTES p JOIN CLIENTES k ON k.CLI_ID = p.ID WHERE p.CBTEDEF_ID = 33 "
                    "AND k.COD_CLI = ? AND p.CBTE_NRO = ?"_qs,
                    {member, number})
            .toLongLong();
    }

    // Returns the text of a query, not ids, to be placed inside an IN (...) by the callers.
    QString instalmentsOf(qint64 loanId)
    {
        return u"SELECT r.CBTE_ID FROM CBTE_CBTE r WHERE r.CBTEREL_CLASIF_ID = 2 AND r.CBTE_REL_ID = %1"_qs.arg(loanId);
    }

    QStringList instalmentStates(qint64 loanId)
    {
        // Ordered by id, so the last entry is the instalment with the highest id, the one the test
        // moves by hand.
        QStringList states;
        db().select(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID IN (%1) ORDER BY CBTE_ID"_qs.arg(instalmentsOf(loanId)),
                    {}, [&](const QSqlQuery& row) { states.append(row.value(0).toString()); });
        return states;
    }
};

// A loan decided before its instalments followed: those still waiting take
// the decision, an instalment already moved keeps its state, and a loan still
// waiting or annulled moves nothing. Twice gives the same.
TEST_P(LoanDecisionBackfillTest, WaitingInstalmentsTakeTheirLoansPastDecision)
{
    struct Case
    {
        QString member;
        int number;
        int loanState;
        QString expected;
    };
    // Loan state 9 passes on as 9 and 5 becomes 8, while 7 and 0 leave the instalments at 7.
    const QList<Case> cases{{u"A000001"_qs, 1, 9, u"9"_qs},
                            {u"A000002"_qs, 2, 5, u"8"_qs},
                            {u"R000001"_qs, 9201, 7, u"7"_qs},
                            {u"A000091"_qs, 901, 0, u"7"_qs}};
    QList<qint64> loans;
    for (const Case& c : cases) {
        const qint64 id = loan(c.member, c.number);
        ASSERT_GT(id, 0) << c.member.toStdString();
        ASSERT_FALSE(instalmentStates(id).isEmpty()) << c.member.toStdString();
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {c.loanState, id});
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 7 WHERE CBTE_ID IN (%1)"_qs.arg(instalmentsOf(id)));
        loans.append(id);
    }
    // The last instalment of the first loan goes to state 5, so that loan has one that is no
    // longer waiting.
    const QVariant inForce =
        db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTE_ID IN (%1)"_qs.arg(instalmentsOf(loans[0])));
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 5 WHERE CBTE_ID = ?"_qs, {inForce});

    CarryPastLoanDecisionsToInstalments(db());
    CarryPastLoanDecisionsToInstalments(db());

    for (int i = 0; i < cases.size(); ++i) {
        // Every instalment is expected in the same state, except the first loan's last one, which
        // must still be 5 and not 9.
        QStringList expected(instalmentStates(loans[i]).size(), cases[i].expected);
        if (i == 0)
            expected.last() = u"5"_qs;
        EXPECT_EQ(instalmentStates(loans[i]), expected) << cases[i].member.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LoanDecisionBackfillTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LoanDecisionBackfillTests
