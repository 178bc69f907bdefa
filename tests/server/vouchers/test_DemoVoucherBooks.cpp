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
        {134, 3401, 1, "X"},  {134, 3402, 1, "X"},  {134, 3403, 1, "X"},  {38, 8801, 3, "X"},   {38, 8802, 3, "X"},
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

// Reimprimir on a demo payment order, to a provider or to a client, finds its
// book assigned to the clerk at the till with a report that has a template.
TEST_P(DemoVoucherBooksTest, TheDemoPaymentOrdersReprintFromTheirBooks)
{
    const std::pair<int, int> orders[] = {{134, 3401}, {134, 3403}, {9001, 9001}};
    for (const auto& [definition, number] : orders) {
        SCOPED_TRACE(testing::Message() << "definition " << definition << ", number " << number);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES c JOIN PC_USR_TAL a ON a.TAL_ID = c.TAL_ID "
                              "JOIN PCS p ON p.PC_ID = a.PC_ID JOIN USUARIOS u ON u.USR_ID = a.USR_ID "
                              "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID "
                              "JOIN REP_SYS_TPL s ON s.REP_SYS_ID = r.REP_SYS_ID AND s.DEFECTO = 'S' "
                              "JOIN REP_TPL t ON t.REP_TPL_ID = s.REP_TPL_ID AND t.REP_TPL IS NOT NULL "
                              "WHERE c.CBTEDEF_ID = ? AND c.CBTE_NRO = ? AND p.PC_NOMBRE = 'PC-CAJA-1' "
                              "AND u.USR_NAME = 'admin'"_qs,
                              {definition, number})
                      .toInt(),
                  1);
    }
    // The purchases' own order book prints what a clerk issues from it.
    EXPECT_GT(db().scalar(u"SELECT COUNT(*) FROM TALONARIO_CBTEDEF b JOIN PC_USR_TAL a ON a.TAL_ID = b.TAL_ID "
                          "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID WHERE b.CBTEDEF_ID = 8201"_qs)
                  .toInt(),
              0);
}

// An invoice names no report of its own, so Reimprimir prints it from its
// book by its letter rather than a listing of members.
TEST_P(DemoVoucherBooksTest, TheInvoicePrintsFromItsBook)
{
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND BZOPROP_ID = 40 AND ID = 1 "
                          "AND VALOR <> '-1'"_qs)
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoVoucherBooksTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace DemoVoucherBooksTests
