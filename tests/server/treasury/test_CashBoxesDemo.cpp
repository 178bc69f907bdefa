#include "server/treasury/CashBoxesDemo.h"
#include "server/treasury/ValueBrowserProviders.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

namespace CashBoxesDemoTests {

using namespace AppServerTestSupport;

class CashBoxesDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // A cheque drawn on the branch, as a voucher's values save it.
    void storeCheque(const QString& branch)
    {
        db().exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (2, 1500, 1)"_qs);
        db().exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, BCO_NRO_SUC, BCO_NRO_CTA, CP) "
                  "SELECT MAX(VAL_ID), '00770001', (SELECT MIN(BCO_ID) FROM BANCOS WHERE NRO_SUC = ?), ?, '555', "
                  "'5000' FROM VALORES"_qs,
                  {branch, branch});
    }

    QString storedBranch()
    {
        return db().scalar(u"SELECT BCO_NRO_SUC FROM VW_CHEQUES WHERE NRO_CHQ = '00770001'"_qs).toString();
    }
};

// A cheque keeps its bank's four-digit branch number whole, on a new
// database and on one made when the column held three characters.
TEST_P(CashBoxesDemoTest, AChequeKeepsItsBanksWholeBranchNumber)
{
    storeCheque(u"0213"_qs);
    EXPECT_EQ(storedBranch(), u"0213"_qs);
    if (!isPostgres())
        return;
    db().exec(u"DELETE FROM VAL_CHEQUES WHERE NRO_CHQ = '00770001'"_qs);
    db().exec(u"DROP VIEW VW_CHEQUES"_qs);
    db().exec(u"ALTER TABLE VAL_CHEQUES ALTER COLUMN BCO_NRO_SUC TYPE VARCHAR(3)"_qs);
    CreateChequesView(db());
    db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = 'cash_boxes'"_qs);
    MigrateCore(db());
    storeCheque(u"0213"_qs);
    EXPECT_EQ(storedBranch(), u"0213"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, CashBoxesDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CashBoxesDemoTests
