#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/SqlDialect.h"
#include "server/accounting/AccountingDemo.h"
#include "server/accounting/JournalEntries.h"
#include "server/accounting/LedgerQueries.h"

#include <QSqlQuery>
#include <algorithm>

namespace PaymentOrderEntriesTests {

using namespace AppServerTestSupport;

// A client's payment order as the order dialog saves it: per aid it pays, a
// row with the aid's capital, what refinances and what is withheld of it,
// and lines of the capital handed out and of each concept kept back.
class PaymentOrderEntriesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    QVariant amount(const char16_t* text)
    {
        return db().dialect().toSqlValue(Variant(Currency::parse(text)), ftBCD, u"IMPORTE"_qs);
    }

    // A voucher of member 1 on credit line 2, issued 18/8/2026.
    qint64 stored(int definition, int type, const char16_t* total)
    {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                             "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, LN_CRED_ID) "
                             "VALUES (?, ?, 1, 1, '2026-08-18', 0, 9401, 'X', ?, ?, 1, 2)"_qs,
                             {definition, type, amount(total), amount(total)}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    void line(qint64 cbte, const char* code, const char16_t* net)
    {
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, ART_CLASIF_ID) "
                  "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = ?"_qs,
                  {cbte, amount(net), amount(net), QString::fromLatin1(code)});
    }

    // An aid of type 6, which books nothing of its own, lending `capital`.
    qint64 aid(const char16_t* capital)
    {
        const qint64 aid = stored(33, 6, capital);
        line(aid, "CAPPERS", capital);
        return aid;
    }

    // The order paying the aid's capital less the refinancing and the
    // withholding, which it keeps on lines of their concepts.
    qint64 order(qint64 aid, const char16_t* capital, const char16_t* refinancing, const char16_t* withheld,
                 const char16_t* toPay)
    {
        const qint64 order = stored(9001, 7, capital);
        line(order, "CAPPERS", toPay);
        line(order, "REFINAN", refinancing);
        line(order, "RIVA01", withheld);
        db().exec(u"INSERT INTO CBTE_RETENC (CBTE_ID, CBTE_REL_ID, IMP_CBTE, IMP_REFINANC, IMP_RETENC, SUBTOTAL) "
                  "VALUES (?, ?, ?, ?, ?, ?)"_qs,
                  {order, aid, amount(capital), amount(refinancing), amount(withheld), amount(toPay)});
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs, {order, aid});
        return order;
    }

    void handOut(qint64 cbte, int valueType, const char16_t* paid)
    {
        const QVariant box =
            db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs);
        const QVariant value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs,
                                                    {valueType, amount(paid)}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, ?, 2, 1, '2026-08-18', ?)"_qs,
                  {box, cbte, value, amount(paid)});
    }

    // "code debit credit" per line, sorted.
    QStringList lines(qint64 entry)
    {
        QStringList result;
        db().select(u"SELECT c.CBL_CODCTA, CAST(d.IMP_DEBE AS VARCHAR(30)), CAST(d.IMP_HABER AS VARCHAR(30)) "
                    "FROM CBL_ASIENTOS_DET d JOIN CBLS c ON c.CBL_ID = d.CBL_ID WHERE d.CBL_ASI_ID = ?"_qs,
                    {entry}, [&](const QSqlQuery& row) {
                        result.append(u"%1 %2 %3"_qs.arg(row.value(0).toString(),
                                                         Currency::parse(row.value(1).toString()).toString(),
                                                         Currency::parse(row.value(2).toString()).toString()));
                    });
        result.sort();
        return result;
    }

    int entries() { return db().scalar(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs).toInt(); }
};

// An order paying out an aid of 1,000.00 of which 300.00 pay the debt the
// aid refinances and 50.00 are withheld: the whole capital is lent, the
// withholding is owed to the tax agency, the refinancing settles the
// member's account, and the 650.00 left leave in cash or, until the cashier
// pays them, stay owed on the member's account.
TEST_P(PaymentOrderEntriesTest, AnOrderLendsTheWholeCapitalAndOwesWhatItKeepsBack)
{
    const struct
    {
        const char* what;
        bool inCash;
        QStringList booked;
    } cases[] = {
        {"in cash", true,
         {u"1.1.01.001 0 650"_qs, u"1.1.02.001 0 300"_qs, u"1.1.02.002 1000 0"_qs, u"2.1.01.002 0 50"_qs}},
        {"pending payment", false, {u"1.1.02.001 0 950"_qs, u"1.1.02.002 1000 0"_qs, u"2.1.01.002 0 50"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 paid = order(aid(u"1000"), u"1000", u"300", u"50", u"650");
        if (c.inCash)
            handOut(paid, 1, u"650");
        const EntryOutcome outcome = JournalEntries::GenerateVoucherEntry(db(), 0, paid, 0);
        ASSERT_GT(outcome.entryId, 0) << outcome.text.toStdString();
        EXPECT_EQ(lines(outcome.entryId), c.booked);
    }
}

// An order whose lines do not add up to the capital of the aids it pays
// cannot balance: it is refused and nothing is stored.
TEST_P(PaymentOrderEntriesTest, AnOrderWhoseLinesMissPartOfTheCapitalIsRefused)
{
    const qint64 paid = order(aid(u"1000"), u"1000", u"300", u"50", u"650");
    db().exec(u"UPDATE CBTE_RETENC SET IMP_CBTE = ? WHERE CBTE_ID = ?"_qs, {amount(u"1100"), paid});
    const int before = entries();
    const EntryOutcome outcome = JournalEntries::GenerateVoucherEntry(db(), 0, paid, 0);
    EXPECT_EQ(outcome.entryId, 0);
    EXPECT_TRUE(outcome.text.startsWith(u"El asiento no balancea"_qs)) << outcome.text.toStdString();
    EXPECT_EQ(entries(), before);
}

// The cashier pays out the 650.00 the order left owed to the member: the
// cash leaves and the member's account is settled by as much, leaving on it
// only the debt the refinancing paid off. The cashier's payment is a voucher
// of a type that books nothing of its own, yet the entries wizard offers it
// and the vouchers' accounting view counts it among those that book.
TEST_P(PaymentOrderEntriesTest, TheCashiersPaymentOfAnOrderSettlesWhatTheOrderLeftOwed)
{
    const qint64 paid = order(aid(u"1000"), u"1000", u"300", u"50", u"650");
    const EntryOutcome ordered = JournalEntries::GenerateVoucherEntry(db(), 0, paid, 0);
    ASSERT_GT(ordered.entryId, 0) << ordered.text.toStdString();
    const qint64 cashier = stored(9003, 11, u"650");
    line(cashier, "CAPPERS", u"650");
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs, {cashier, paid});
    handOut(cashier, 1, u"650");

    const TDateTime day = TDateTime::encodeDate(2026, 8, 18);
    QList<qint64> candidates;
    LedgerQueries::ForEachGroupingVoucher(db(), day, day, [&](const LedgerQueries::GroupingVoucher& voucher) {
        candidates.append(voucher.cbteId);
    });
    EXPECT_TRUE(candidates.contains(cashier));
    const auto takesEntries = [&] {
        return db().scalar(u"SELECT GENERA_ASIENTO FROM VW_CBTES_CBL WHERE CBTE_ID = ?"_qs, {cashier}).toString();
    };
    EXPECT_EQ(takesEntries(), u"S"_qs);

    const EntryOutcome payout = JournalEntries::GenerateVoucherEntry(db(), 0, cashier, 0);
    ASSERT_GT(payout.entryId, 0) << payout.text.toStdString();
    EXPECT_EQ(lines(payout.entryId), (QStringList{u"1.1.01.001 0 650"_qs, u"1.1.02.001 650 0"_qs}));

    // A voucher of such a type that pays no order still books nothing.
    db().exec(u"DELETE FROM CBTE_CBTE WHERE CBTE_ID = ?"_qs, {cashier});
    JournalEntries::DeleteVoucherEntries(db(), cashier);
    EXPECT_EQ(JournalEntries::GenerateVoucherEntry(db(), 0, cashier, 0).text,
              u"Los comprobantes de Pago por cajero no generan asiento."_qs);
    EXPECT_EQ(takesEntries(), u"N"_qs);
}

// A provider's order of 2,500.00 left to the cashier settles the provider
// by the 262.50 it withholds, owed to the tax agency; the cashier's payment
// of the other 2,237.50 in cash settles the rest. Withholding nothing, the
// order has nothing to book until the cashier pays.
TEST_P(PaymentOrderEntriesTest, AProvidersOrderLeftToTheCashierBooksWhatItWithholds)
{
    const auto providerOrder = [&](const char16_t* withheld) {
        const qint64 order = stored(8201, 7, u"2500");
        line(order, "ORDPAG", u"2500");
        if (withheld)
            db().exec(u"INSERT INTO CBTE_RETENCIONES (CBTE_ID, RET_ID, RET_TIPO_ID, BZO_ID, ID, IMPORTE_RET) "
                      "SELECT ?, RET_ID, RET_TIPO_ID, 2, 1, ? FROM RETENCIONES WHERE RET_ID = 2"_qs,
                      {order, amount(withheld)});
        return order;
    };
    const qint64 withholding = providerOrder(u"262.5");
    const EntryOutcome ordered = JournalEntries::GenerateVoucherEntry(db(), 0, withholding, 0);
    ASSERT_GT(ordered.entryId, 0) << ordered.text.toStdString();
    EXPECT_EQ(lines(ordered.entryId), (QStringList{u"2.1.01.002 0 262.5"_qs, u"2.1.02.001 262.5 0"_qs}));

    const qint64 cashier = stored(9003, 11, u"2237.5");
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs,
              {cashier, withholding});
    handOut(cashier, 1, u"2237.5");
    const EntryOutcome payout = JournalEntries::GenerateVoucherEntry(db(), 0, cashier, 0);
    ASSERT_GT(payout.entryId, 0) << payout.text.toStdString();
    EXPECT_EQ(lines(payout.entryId), (QStringList{u"1.1.01.001 0 2237.5"_qs, u"2.1.02.001 2237.5 0"_qs}));

    const int before = entries();
    EXPECT_EQ(JournalEntries::GenerateVoucherEntry(db(), 0, providerOrder(nullptr), 0).text,
              u"El asiento no tiene importes."_qs);
    EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, PaymentOrderEntriesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PaymentOrderEntriesTests
