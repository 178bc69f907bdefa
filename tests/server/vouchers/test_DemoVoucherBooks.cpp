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
        {1, 7601, 3, "A"},    {1, 7605, 3, "A"},    {1, 7703, 3, "A"},    {1, 9102, 3, "B"},    {9116, 2, 116, "X"},
        {9001, 9001, 91, "X"}, {110, 9103, 147, "X"}, {33, 9005, 15, "B"},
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

// A database made before, with the shop clients' invoices off their book and
// counters behind the demo's numbers, numbers on after them once migrated; a
// counter a clerk already moved further stays where it is.
TEST_P(DemoVoucherBooksTest, AShippedDatabaseNumbersOnAfterTheDemosVouchers)
{
    const auto bookOf = [&](int definition, int number) {
        return db().scalar(u"SELECT TAL_ID FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_NRO = ?"_qs, {definition, number})
            .toInt();
    };
    const int invoicesA = bookOf(1, 7703);
    const int invoicesB = bookOf(1, 9101);
    const int refunds = bookOf(9116, 1);
    const int requests = bookOf(110, 9101);
    ASSERT_GT(invoicesA, 0);
    ASSERT_GT(invoicesB, 0);
    db().exec(u"UPDATE CBTES SET TAL_ID = NULL, NRO_PERIODO = NULL WHERE CBTEDEF_ID = 1 AND TAL_ID IN (?, ?)"_qs,
              {invoicesA, invoicesB});
    db().exec(u"UPDATE CBTES SET NRO_PERIODO = NULL WHERE TAL_ID = ?"_qs, {refunds});
    db().exec(u"UPDATE TALONARIOS SET NRO_CBTE = 1 WHERE TAL_ID IN (?, ?, ?)"_qs, {invoicesA, invoicesB, refunds});
    db().exec(u"UPDATE TALONARIOS SET NRO_CBTE = 9500 WHERE TAL_ID = ?"_qs, {requests});
    db().exec(u"DELETE FROM schema_version WHERE MODULE = 'demo_book_series'"_qs);
    AppServerTestSupport::MigrateCore(db());

    const TDateTime today = TDateTime::encodeDate(2026, 12, 18);
    EXPECT_EQ(bookOf(1, 7601), invoicesA);
    EXPECT_EQ(bookOf(1, 9102), invoicesB);
    EXPECT_EQ(PreviewNextNumber(db(), invoicesA, today), 7704);
    EXPECT_EQ(PreviewNextNumber(db(), invoicesB, today), 9103);
    EXPECT_EQ(PreviewNextNumber(db(), refunds, today), 3);
    EXPECT_EQ(PreviewNextNumber(db(), requests, today), 9500);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE TAL_ID = ? AND NRO_PERIODO = 0"_qs, {refunds}).toInt(), 2);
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

// A second due date saved with the demo formula's four decimals owes its
// amount in cents once the database is migrated, half away from zero, with
// the interest and its rate that follow; one in cents is left as it was.
TEST_P(DemoVoucherBooksTest, SecondDueAmountsSavedUnroundedAreOwedInCents)
{
    const auto dueOf = [&](const char* owed, const char* interest) {
        const QVariant voucher =
            db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
                                 "VALUES (1, 1, 1, '2026-11-02', 1075.95, 1075.95, 1)"_qs,
                                 {}, u"CBTE_ID"_qs);
        const QVariant due = db().insertReturning(
            u"INSERT INTO CBTE_VENC (CBTE_ID, NRO_VENC, FECHA, DIAS_VENC, IMP_NETO, PORC_TASA, IMP_TASA, IMPORTE) "
            "VALUES (?, 2, '2026-11-25', 15, 1075.95, 5, ?, ?)"_qs,
            {voucher, QString::fromLatin1(interest), QString::fromLatin1(owed)}, u"CBTE_VENC_ID"_qs);
        db().exec(u"INSERT INTO CBTE_VENC_DET (CBTE_VENC_ID, IMPORTE, IMP_NETO, PORC_TASA, IMP_TASA) "
                  "VALUES (?, 0, 1075.95, 5, ?)"_qs,
                  {due, QString::fromLatin1(interest)});
        return due;
    };
    const QVariant unrounded = dueOf("1129.7475", "53.7975");
    const QVariant inCents = dueOf("1129.70", "53.75");
    db().exec(u"UPDATE schema_version SET VERSION = 2 WHERE MODULE = 'voucher_books'"_qs);
    AppServerTestSupport::MigrateCore(db());
    const auto figures = [&](const QVariant& due) {
        return db().scalar(u"SELECT CAST(v.IMPORTE AS VARCHAR(20)) || ' ' || CAST(v.IMP_TASA AS VARCHAR(20)) || ' ' || "
                           "CAST(v.PORC_TASA AS VARCHAR(20)) || ' ' || CAST(d.IMP_TASA AS VARCHAR(20)) FROM CBTE_VENC v "
                           "JOIN CBTE_VENC_DET d ON d.CBTE_VENC_ID = v.CBTE_VENC_ID WHERE v.CBTE_VENC_ID = ?"_qs,
                           {due})
            .toString();
    };
    EXPECT_EQ(figures(unrounded), isPostgres() ? u"1129.7500 53.8000 5.0002 53.8000"_qs : u"1129.75 53.8 5.0002 53.8"_qs);
    EXPECT_EQ(figures(inCents), isPostgres() ? u"1129.7000 53.7500 5.0000 53.7500"_qs : u"1129.7 53.75 5.0 53.75"_qs);
}

// Both financial notes number from a book of each letter at the till, and
// the B book prints the invoice B's report. A database made before gets the
// same where its definitions are still as shipped; a note a clerk set to be
// numbered by hand stays so.
TEST_P(DemoVoucherBooksTest, BothFinancialNotesNumberFromABookOfEachLetter)
{
    const auto definitionOf = [&](int process) {
        return db().scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = ? AND BZO_ID = 1"_qs, {process}).toInt();
    };
    const int debitNote = definitionOf(11);
    const int creditNote = definitionOf(72);
    const auto usesBook = [&](int definition) {
        return db().scalar(u"SELECT COALESCE(d.VALOR, p.VALOR_DEFECTO) FROM BZO_PROPS p LEFT JOIN BZO_PROP_DEF d "
                           "ON d.BZO_ID = p.BZO_ID AND d.BZOPROP_ID = p.BZOPROP_ID AND d.ID = ? "
                           "WHERE p.BZO_ID = 6 AND p.PROP_NAME = 'USA_TALONARIO'"_qs,
                           {definition})
            .toString();
    };
    // The reports the clerk's book of the letter prints at the till, by report.
    const auto printsAtTheTill = [&](int definition, const char* letter) {
        return db().scalar(u"SELECT COUNT(*) FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID "
                           "JOIN USUARIOS u ON u.USR_ID = a.USR_ID JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID "
                           "JOIN TALONARIO_CBTEDEF b ON b.TAL_ID = t.TAL_ID AND b.CBTEDEF_ID = a.CBTEDEF_ID "
                           "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID "
                           "WHERE a.CBTEDEF_ID = ? AND t.LETRA_CBTE = ? AND t.PTO_VTA = 3 AND t.NRO_AUTOMATICO = 'S' "
                           "AND p.PC_NOMBRE = 'PC-CAJA-1' AND u.USR_NAME = 'cajero' AND r.REP_SYS_ID = ?"_qs,
                           {definition, QString::fromLatin1(letter), *letter == 'A' ? 58 : 59})
            .toInt();
    };
    const auto expectBooked = [&] {
        EXPECT_EQ(usesBook(debitNote), u"S"_qs);
        for (const int definition : {debitNote, creditNote})
            for (const char* letter : {"A", "B"})
                EXPECT_EQ(printsAtTheTill(definition, letter), 1) << definition << letter;
    };
    expectBooked();

    // As shipped before: the debit note without the property, neither note with a B book.
    const QString bBooks = u"SELECT TAL_ID FROM TALONARIOS WHERE LETRA_CBTE = 'B' AND PTO_VTA = 3 "
                           "AND CBTETIPO_ID IN (2, 3)"_qs;
    db().exec(u"DELETE FROM PCUSRTAL_REPSYS WHERE PC_USR_TAL_ID IN (SELECT PC_USR_TAL_ID FROM PC_USR_TAL "
              "WHERE TAL_ID IN (%1))"_qs.arg(bBooks));
    db().exec(u"DELETE FROM PC_USR_TAL WHERE TAL_ID IN (%1)"_qs.arg(bBooks));
    db().exec(u"DELETE FROM TALONARIO_CBTEDEF WHERE TAL_ID IN (%1)"_qs.arg(bBooks));
    db().exec(u"DELETE FROM TALONARIOS WHERE TAL_ID IN (%1)"_qs.arg(bBooks));
    db().exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = ? AND BZOPROP_ID = "
              "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'USA_TALONARIO')"_qs,
              {debitNote});
    db().exec(u"UPDATE schema_version SET VERSION = 3 WHERE MODULE = 'financial_notes'"_qs);
    AppServerTestSupport::MigrateCore(db());
    expectBooked();

    // A debit note the administration numbers by hand keeps its setting.
    db().exec(u"UPDATE BZO_PROP_DEF SET VALOR = 'N' WHERE BZO_ID = 6 AND ID = ? AND BZOPROP_ID = "
              "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'USA_TALONARIO')"_qs,
              {debitNote});
    db().exec(u"UPDATE schema_version SET VERSION = 3 WHERE MODULE = 'financial_notes'"_qs);
    AppServerTestSupport::MigrateCore(db());
    EXPECT_EQ(usesBook(debitNote), u"N"_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM TALONARIOS WHERE LETRA_CBTE = 'B' AND PTO_VTA = 3 "
                          "AND CBTETIPO_ID IN (2, 3)"_qs)
                  .toInt(),
              2)
        << "the B books are not made twice";
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoVoucherBooksTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace DemoVoucherBooksTests
