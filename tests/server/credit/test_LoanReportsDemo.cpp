/*
 * Checks that AddDemoLoanReports fills in a missing default template and leaves an existing one
 * alone. SetUp migrates the database, which gives reports 11, 50 and 56 one template each; the
 * test then deletes one, edits another and runs the step again.
 */
#include "server/credit/LoanReportsDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

namespace LoanReportsDemoTests {

class LoanReportsDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    int templates(int report)
    {
        return db().scalar(u"SELECT COUNT(*) FROM REP_SYS_TPL WHERE REP_SYS_ID = ? AND DEFECTO = 'S'"_qs, {report}).toInt();
    }
};

// The loan reports have their template; a database made before takes the
// one it lacks, and a template a clerk made stays the only one.
TEST_P(LoanReportsDemoTest, TheLoanReportsHaveTheirTemplateAndAClerksOneStays)
{
    for (const int report : {11, 50, 56})
        EXPECT_EQ(templates(report), 1) << report;

    db().exec(u"DELETE FROM REP_SYS_TPL WHERE REP_SYS_ID = 11"_qs);
    // The content changes in place and the link to report 50 stays, so the step meets a report
    // that has a template, only not the shipped one.
    db().exec(u"UPDATE REP_TPL SET REP_TPL = ?, NOTA = 'Mi pagaré' WHERE REP_TPL_ID = (SELECT REP_TPL_ID FROM "
              "REP_SYS_TPL WHERE REP_SYS_ID = 50)"_qs,
              {QByteArray("<report>el de la mutual</report>")});
    // The second run must add nothing, so the counts below stay at 1.
    AddDemoLoanReports(db());
    AddDemoLoanReports(db());

    EXPECT_EQ(templates(11), 1);
    EXPECT_EQ(templates(50), 1);
    EXPECT_EQ(db().scalar(u"SELECT t.REP_TPL FROM REP_SYS_TPL s JOIN REP_TPL t ON t.REP_TPL_ID = s.REP_TPL_ID "
                          "WHERE s.REP_SYS_ID = 50"_qs)
                  .toByteArray(),
              QByteArray("<report>el de la mutual</report>"));
}

INSTANTIATE_TEST_SUITE_P(Backends, LoanReportsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LoanReportsDemoTests
