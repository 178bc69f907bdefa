#include "server/vouchers/SaleVoucherBooksDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/accounting/JournalEntries.h"

#include <QSqlQuery>

namespace SaleVoucherBooksDemoTests {

using namespace AppServerTestSupport;

class SaleVoucherBooksDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }
};

// The credit notes are numbered from their books, and every line of a sale
// invoice or note carries the final price a returns note is checked against.
TEST_P(SaleVoucherBooksDemoTest, CreditNotesUseTheirBooksAndLinesCarryTheirFinalPrices)
{
    EXPECT_EQ(db().scalar(u"SELECT v.VALOR FROM BZO_PROP_DEF v JOIN BZO_PROPS p ON p.BZO_ID = v.BZO_ID "
                          "AND p.BZOPROP_ID = v.BZOPROP_ID WHERE v.BZO_ID = 6 AND v.ID = 3 "
                          "AND p.PROP_NAME = 'USA_TALONARIO'"_qs)
                  .toString(),
              u"S"_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_DET d JOIN CBTES c ON c.CBTE_ID = d.CBTE_ID "
                          "JOIN CBTE_DEF f ON f.CBTEDEF_ID = c.CBTEDEF_ID WHERE f.BZO_ID = 1 "
                          "AND COALESCE(c.CBTETIPO_ID, f.CBTETIPO_ID) IN (1, 2, 3) AND d.PR_FINAL_DR IS NULL"_qs)
                  .toInt(),
              0);
    // The legalization sheets' invoice: four sheets at 1,500.00.
    EXPECT_EQ(db().scalar(u"SELECT d.PR_FINAL_DR FROM CBTE_DET d JOIN CBTES c ON c.CBTE_ID = d.CBTE_ID "
                          "WHERE c.CBTEDEF_ID = 1 AND c.CBTE_NRO = 9101"_qs)
                  .toDouble(),
              1500.0);
}

// The shop clients' invoices in force have the balanced entry their save
// books, each on the invoice's day; the one pending approval, the rejected
// and the annulled one have none.
TEST_P(SaleVoucherBooksDemoTest, InvoicesInForceAreBookedAndTheOthersAreNot)
{
    QStringList booked, unbooked;
    db().select(u"SELECT c.CBTE_ID, c.CBTE_NRO, c.CBTE_EST_ID FROM CBTES c WHERE c.CBTEDEF_ID = 1 "
                "AND c.CBTE_NRO IN (7601, 7602, 7603, 7604, 7605, 7701, 7702, 7703) ORDER BY c.CBTE_NRO"_qs,
                {}, [&](const QSqlQuery& row) {
                    const qint64 entry = JournalEntries::VoucherEntryId(db(), row.value(0).toLongLong());
                    (entry > 0 ? booked : unbooked) << row.value(1).toString();
                });
    EXPECT_EQ(booked, (QStringList{u"7604"_qs, u"7605"_qs, u"7701"_qs, u"7702"_qs, u"7703"_qs}));
    EXPECT_EQ(unbooked, (QStringList{u"7601"_qs, u"7602"_qs, u"7603"_qs}));
    db().select(u"SELECT a.CBL_ASI_ID, a.FECHA, c.FEC_EMISION, (SELECT SUM(d.IMP_DEBE) - SUM(d.IMP_HABER) "
                "FROM CBL_ASIENTOS_DET d WHERE d.CBL_ASI_ID = a.CBL_ASI_ID), (SELECT SUM(d.IMP_DEBE) "
                "FROM CBL_ASIENTOS_DET d WHERE d.CBL_ASI_ID = a.CBL_ASI_ID), c.IMPORTE FROM CBL_ASIENTOS a "
                "JOIN CBL_ASI_CBTES x ON x.CBL_ASI_ID = a.CBL_ASI_ID JOIN CBTES c ON c.CBTE_ID = x.CBTE_ID "
                "WHERE c.CBTEDEF_ID = 1 AND c.CBTE_NRO BETWEEN 7601 AND 7703"_qs,
                {}, [&](const QSqlQuery& row) {
                    SCOPED_TRACE(row.value(0).toString().toStdString());
                    EXPECT_EQ(row.value(1).toString().left(10), row.value(2).toString().left(10));
                    EXPECT_NEAR(row.value(3).toDouble(), 0.0, 0.00001);
                    EXPECT_NEAR(row.value(4).toDouble(), row.value(5).toDouble(), 0.00001);
                });
}

INSTANTIATE_TEST_SUITE_P(Backends, SaleVoucherBooksDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace SaleVoucherBooksDemoTests
