#include "server/persons/MemberAccountsDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

namespace MemberAccountsDemoTests {

using namespace AppServerTestSupport;

class MemberAccountsDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    int vouchersOn(const QString& code, int accountType)
    {
        return db().scalar(u"SELECT COUNT(*) FROM CBTES v JOIN CUENTAS a ON a.CTA_ID = v.CTA_ID "
                           "JOIN CLIENTES c ON c.CLI_ID = a.ID AND a.BZO_ID = 1 WHERE c.COD_CLI = ? "
                           "AND a.CTA_TIPO_ID = ?"_qs,
                           {code, accountType})
            .toInt();
    }
};

// The members' aids, instalments, invoices and notes are owed on their
// current account, which the account statements count (301 and 304); the
// savings accounts keep their deposits and withdrawals. A second run moves
// nothing and opens no second account.
TEST_P(MemberAccountsDemoTest, MembersOweOnTheirCurrentAccountAndSaveOnTheirSavingsAccount)
{
    for (const QString& code : {u"A000001"_qs, u"A000002"_qs}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(vouchersOn(code, 302), 0);
        EXPECT_GT(vouchersOn(code, 301), 0);
        EXPECT_EQ(db().scalar(u"SELECT a.CTA_TIPO_ID FROM CUENTAS a JOIN CLIENTES c ON c.CLI_ID = a.ID "
                              "WHERE a.BZO_ID = 1 AND c.COD_CLI = ? AND a.DEFECTO = 'S'"_qs,
                              {code})
                      .toInt(),
                  301);
    }
    EXPECT_EQ(vouchersOn(u"A000001"_qs, 301), 5); // the aid, its three instalments and the invoice
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN CUENTAS a ON a.CTA_ID = m.CTA_ID "
                          "WHERE a.BZO_ID = 1 AND a.CTA_TIPO_ID = 302"_qs)
                  .toInt(),
              3);

    const int accounts = db().scalar(u"SELECT COUNT(*) FROM CUENTAS"_qs).toInt();
    MoveDemoMemberVouchersToCurrentAccounts(db());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CUENTAS"_qs).toInt(), accounts);
    EXPECT_EQ(vouchersOn(u"A000001"_qs, 301), 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, MemberAccountsDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MemberAccountsDemoTests
