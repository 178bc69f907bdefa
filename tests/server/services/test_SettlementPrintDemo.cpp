#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

namespace SettlementPrintDemoTests {

class SettlementPrintDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    // The reports the books of the process's definitions print, as "report:assignments".
    QStringList printedBy(int process)
    {
        QStringList reports;
        db().select(u"SELECT r.REP_SYS_ID, COUNT(*) FROM PCUSRTAL_REPSYS r JOIN PC_USR_TAL a "
                    "ON a.PC_USR_TAL_ID = r.PC_USR_TAL_ID JOIN CBTE_DEF d ON d.CBTEDEF_ID = a.CBTEDEF_ID "
                    "WHERE d.PRC_ID = ? GROUP BY r.REP_SYS_ID ORDER BY r.REP_SYS_ID"_qs,
                    {process}, [&](const QSqlQuery& row) {
                        reports.append(u"%1:%2"_qs.arg(row.value(0).toString(), row.value(1).toString()));
                    });
        return reports;
    }
    int assignments(int process)
    {
        return db().scalar(u"SELECT COUNT(*) FROM PC_USR_TAL a JOIN CBTE_DEF d ON d.CBTEDEF_ID = a.CBTEDEF_ID "
                           "WHERE d.PRC_ID = ?"_qs,
                           {process})
            .toInt();
    }
};

// Every book of the rental and the service liquidations prints its own
// report with a default template; a database made before, whose books
// still print the internal voucher's, takes them, and a report a clerk
// chose stays.
TEST_P(SettlementPrintDemoTest, TheLiquidationsPrintTheirOwnReport)
{
    const int rentals = assignments(97);
    const int services = assignments(120);
    ASSERT_GT(rentals, 1);
    ASSERT_GT(services, 0);
    EXPECT_EQ(printedBy(97), QStringList{u"142:%1"_qs.arg(rentals)});
    EXPECT_EQ(printedBy(120), QStringList{u"143:%1"_qs.arg(services)});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM REP_SYS_TPL WHERE REP_SYS_ID IN (142, 143) AND DEFECTO = 'S'"_qs).toInt(),
              2);

    // Made before: the books print report 69; a clerk set one of them to report 59.
    db().exec(u"UPDATE PCUSRTAL_REPSYS SET REP_SYS_ID = 69 WHERE REP_SYS_ID IN (142, 143)"_qs);
    db().exec(u"UPDATE PCUSRTAL_REPSYS SET REP_SYS_ID = 59 WHERE PCUSRTAL_REPSYS_ID = (SELECT MIN(r.PCUSRTAL_REPSYS_ID) "
              "FROM PCUSRTAL_REPSYS r JOIN PC_USR_TAL a ON a.PC_USR_TAL_ID = r.PC_USR_TAL_ID "
              "JOIN CBTE_DEF d ON d.CBTEDEF_ID = a.CBTEDEF_ID WHERE d.PRC_ID = 97)"_qs);
    db().exec(u"DELETE FROM REP_SYS_TPL WHERE REP_SYS_ID IN (142, 143)"_qs);
    db().exec(u"DELETE FROM REP_SYS WHERE REP_SYS_ID IN (142, 143)"_qs);
    db().exec(u"DELETE FROM schema_version WHERE MODULE = 'settlement_print_demo'"_qs);
    AppServerTestSupport::MigrateCore(db());

    EXPECT_EQ(printedBy(97), (QStringList{u"59:1"_qs, u"142:%1"_qs.arg(rentals - 1)}));
    EXPECT_EQ(printedBy(120), QStringList{u"143:%1"_qs.arg(services)});
}

INSTANTIATE_TEST_SUITE_P(Backends, SettlementPrintDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace SettlementPrintDemoTests
