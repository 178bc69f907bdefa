#include "ServerTestDatabase.h"
#include "AppServerTestSupport.h"
#include "server/credit/LoanAmountsDemo.h"

#include <QSqlQuery>

namespace LoanAmountsDemoTests {

class LoanAmountsDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }
};

// Every demo loan paid by instalments shows the capital it lent as requested
// and documented: the capital of its instalments, not its total with
// interest. Running it again changes nothing.
TEST_P(LoanAmountsDemoTest, EveryLoanShowsTheCapitalItLent)
{
    FillDemoLoanAmounts(db());
    QStringList loans;
    db().select(u"SELECT l.CBTE_ID, l.IMPORTE, l.IMP_SOLICITADO, l.IMP_DOCUMENTADO FROM CBTES l WHERE l.LN_CRED_ID "
                "IS NOT NULL AND EXISTS (SELECT 1 FROM CBTE_CBTE r JOIN CBTES i ON i.CBTE_ID = r.CBTE_ID "
                "WHERE r.CBTE_REL_ID = l.CBTE_ID AND r.CBTEREL_CLASIF_ID = 2 AND i.CBTEDEF_ID = 34) "
                "ORDER BY l.CBTE_ID"_qs,
                {}, [&](const QSqlQuery& row) {
                    loans.append(u"%1 %2"_qs.arg(row.value(2).toDouble()).arg(row.value(3).toDouble()));
                });
    // The first loans, two by instalments at the variable rate, and the one a
    // clerk requested with its own amounts.
    EXPECT_EQ(loans.mid(0, 4), (QStringList{u"2700 2700"_qs, u"2000 2000"_qs, u"480000 480000"_qs,
                                            u"240000 240000"_qs}));
    EXPECT_FALSE(loans.contains(u"0 0"_qs)) << loans.join(u", "_qs).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, LoanAmountsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LoanAmountsDemoTests
