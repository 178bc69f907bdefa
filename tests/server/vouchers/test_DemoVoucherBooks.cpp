#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/vouchers/VoucherNumbering.h"

#include <QSqlQuery>

namespace DemoVoucherBooksTests {

// The demo's vouchers that print from a book, and the point of sale and letter
// of the book that numbered them.
struct BookedVoucher
{
    int definition;
    int number;
    int pointOfSale;
    const char* letter;
};

class DemoVoucherBooksTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }
};

// Each reprints from its book, which numbers the next voucher after the
// demo's highest instead of repeating one of theirs.
TEST_P(DemoVoucherBooksTest, TheDemoVouchersNameTheBookThatGoesOnAfterThem)
{
    const BookedVoucher vouchers[] = {
        {2, 7704, 3, "A"},    {3, 7601, 3, "A"},    {3, 7705, 3, "A"},    {4, 7701, 3, "X"},    {4, 7702, 3, "X"},
        {24, 11, 11, "X"},    {59, 1, 11, "X"},     {59, 2, 11, "X"},     {59, 8801, 11, "X"},  {59, 8802, 11, "X"},
        {134, 3401, 1, "X"},  {134, 3402, 1, "X"},  {134, 3403, 1, "X"},
    };
    for (const BookedVoucher& v : vouchers) {
        SCOPED_TRACE(testing::Message() << "definition " << v.definition << ", number " << v.number);
        int found = 0;
        int talId = 0;
        TDateTime issued;
        db().select(u"SELECT c.TAL_ID, c.FEC_EMISION FROM CBTES c WHERE c.CBTEDEF_ID = ? AND c.CBTE_NRO = ?"_qs,
                    {v.definition, v.number}, [&](const QSqlQuery& row) {
                        ++found;
                        talId = row.value(0).toInt();
                        issued = TDateTime::fromQDate(QDate::fromString(row.value(1).toString().left(10), Qt::ISODate));
                    });
        ASSERT_EQ(found, 1);
        ASSERT_GT(talId, 0);
        const VoucherBook book = VoucherBook::load(db(), talId);
        EXPECT_EQ(book.pointOfSale, v.pointOfSale);
        EXPECT_EQ(book.letter, QString::fromLatin1(v.letter));
        EXPECT_EQ(book.voucherType,
                  db().scalar(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {v.definition}).toInt());
        const int last = db().scalar(u"SELECT MAX(CBTE_NRO) FROM CBTES WHERE TAL_ID = ? AND NRO_PERIODO = ?"_qs,
                                     {talId, NumberingPeriod(book.resetBy, issued)})
                             .toInt();
        EXPECT_GE(last, v.number);
        EXPECT_EQ(PreviewNextNumber(db(), talId, issued), last + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoVoucherBooksTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace DemoVoucherBooksTests
