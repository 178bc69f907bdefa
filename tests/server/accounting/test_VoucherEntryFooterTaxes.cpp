/*
 * Adds a not-taxed tax row to the footer of a demo invoice, regenerates the invoice's journal
 * entry and checks the result. The invoice's total is raised by the same amount as the row, so the
 * entry can balance only if the row is booked too. Each test first deletes the entry the invoice
 * already has, then changes the footer and total, and finally calls GenerateVoucherEntry. One test
 * compares the VAT account's credit before and after; the other removes the tax's account and
 * expects a refusal.
 */
#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/accounting/AccountingDemo.h"
#include "server/accounting/JournalEntries.h"

#include <QSqlQuery>

namespace VoucherEntryFooterTaxesTests {

using namespace AppServerTestSupport;

class VoucherEntryFooterTaxesTest : public StorageTest
{
protected:
    // Reads the demo invoice and the id of the not-taxed tax, which is kept as a system parameter.
    // A missing value converts to 0, so the assertions stop the test here before it changes rows
    // under a wrong key.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_invoice = db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 1 AND CBTE_NRO = 7604"_qs).toLongLong();
        m_nonTaxed = db().scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'ImptoNoGravID'"_qs).toLongLong();
        ASSERT_GT(m_invoice, 0);
        ASSERT_GT(m_nonTaxed, 0);
    }

    // A null, such as the SUM of no rows, counts as zero; other values go through StoredAmount to
    // become a Currency on either kind of backend.
    Currency amount(const QString& sql, const QVariantList& binds)
    {
        const QVariant value = db().scalar(sql, binds);
        return value.isNull() ? Currency() : StoredAmount(db(), value, u"IMPORTE"_qs);
    }

    // What the entry of the invoice books on the VAT account, credit positive.
    Currency vatCredit(qint64 entry)
    {
        return amount(u"SELECT SUM(d.IMP_HABER) - SUM(d.IMP_DEBE) FROM CBL_ASIENTOS_DET d JOIN CBLS c "
                      "ON c.CBL_ID = d.CBL_ID WHERE d.CBL_ASI_ID = ? AND c.CBL_CODCTA = ?"_qs,
                      {entry, QString::fromUtf16(DemoAccounting::VatAccount)});
    }

    qint64 m_invoice = 0;
    qint64 m_nonTaxed = 0;
};

// A not-taxed footer row with an amount books where the other taxes do; one
// of nothing books nothing, so it needs no account: either way the
// invoice's entry balances.
TEST_P(VoucherEntryFooterTaxesTest, AnInvoiceWithANotTaxedRowBooksABalancedEntry)
{
    // The entry's id and its VAT credit must be read before the loop, whose first pass deletes
    // that entry.
    const qint64 shipped = JournalEntries::VoucherEntryId(db(), m_invoice);
    ASSERT_GT(shipped, 0);
    const Currency vatBefore = vatCredit(shipped);
    const SqlDialect& dialect = db().dialect();
    const auto bcd = [&](const char16_t* text) { return dialect.toSqlValue(Variant(Currency::parse(text)), ftBCD, u"IMPORTE"_qs); };

    // The original total is read once, outside the loop, so each pass adds its amount to the same
    // base: total + 100 first, then total + 0, not total + 100 again.
    const Currency total = amount(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {m_invoice});
    for (const char16_t* notTaxed : {u"100", u"0"}) {
        SCOPED_TRACE(QString::fromUtf16(notTaxed).toStdString());
        // The order of the amounts matters. The 100 needs the tax's account, so it goes first; the
        // account is then deleted for the 0, which must do without it.
        if (Currency::parse(notTaxed).isZero())
            db().exec(u"DELETE FROM CBL_BZO WHERE BZO_ID = 17 AND ID = ?"_qs, {m_nonTaxed});
        JournalEntries::DeleteVoucherEntries(db(), m_invoice, {});
        // Removes the row left by the previous pass, so that the footer holds one not-taxed row at
        // a time.
        db().exec(u"DELETE FROM CBTE_PIE WHERE CBTE_ID = ? AND BZO_ID = 17 AND ID = ?"_qs, {m_invoice, m_nonTaxed});
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, "
                  "IMPORTE) VALUES (?, 5, 'No gravado', 17, ?, 0, ?, 0, ?)"_qs,
                  {m_invoice, m_nonTaxed, bcd(notTaxed), bcd(notTaxed)});
        db().exec(u"UPDATE CBTES SET IMPORTE = ? WHERE CBTE_ID = ?"_qs,
                  {dialect.toSqlValue(Variant(total + Currency::parse(notTaxed)), ftBCD, u"IMPORTE"_qs), m_invoice});

        const EntryOutcome outcome = JournalEntries::GenerateVoucherEntry(db(), 0, m_invoice, 0);
        ASSERT_GT(outcome.entryId, 0) << outcome.text.toStdString();
        EXPECT_EQ(amount(u"SELECT SUM(IMP_DEBE) - SUM(IMP_HABER) FROM CBL_ASIENTOS_DET WHERE CBL_ASI_ID = ?"_qs,
                         {outcome.entryId}),
                  Currency());
        // With 100 the VAT account must be credited 100 more than in the original entry, and with
        // 0 exactly as much as before.
        EXPECT_EQ(vatCredit(outcome.entryId), vatBefore + Currency::parse(notTaxed));
    }
}

// A not-taxed row with an amount but no account for its tax would leave the
// entry short of it: the entry is refused naming the tax, and the invoice
// is left without one.
TEST_P(VoucherEntryFooterTaxesTest, ATaxWithAnAmountAndNoAccountIsRefusedNamingIt)
{
    const SqlDialect& dialect = db().dialect();
    const QVariant hundred = dialect.toSqlValue(Variant(Currency::fromInt(100)), ftBCD, u"IMPORTE"_qs);
    // The existing entry goes first, so that finding none at the end shows that the refused
    // generation stored nothing.
    JournalEntries::DeleteVoucherEntries(db(), m_invoice, {});
    db().exec(u"DELETE FROM CBL_BZO WHERE BZO_ID = 17 AND ID = ?"_qs, {m_nonTaxed});
    db().exec(u"DELETE FROM CBTE_PIE WHERE CBTE_ID = ? AND BZO_ID = 17 AND ID = ?"_qs, {m_invoice, m_nonTaxed});
    db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, "
              "IMPORTE) VALUES (?, 5, 'No gravado', 17, ?, 0, ?, 0, ?)"_qs,
              {m_invoice, m_nonTaxed, hundred, hundred});
    const Currency total = amount(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {m_invoice});
    // The total includes the extra 100, as it would on a real invoice with this row, so the
    // missing account is what stands in the way of the entry.
    db().exec(u"UPDATE CBTES SET IMPORTE = ? WHERE CBTE_ID = ?"_qs,
              {dialect.toSqlValue(Variant(total + Currency::fromInt(100)), ftBCD, u"IMPORTE"_qs), m_invoice});
    // The expected message is built from the tax's stored name, so the test does not repeat the
    // demo data's wording.
    const QString name = db().scalar(u"SELECT IMPUESTO FROM IMPUESTOS WHERE IMPTO_ID = ?"_qs, {m_nonTaxed}).toString();

    const EntryOutcome outcome = JournalEntries::GenerateVoucherEntry(db(), 0, m_invoice, 0);
    EXPECT_EQ(outcome.entryId, 0);
    EXPECT_EQ(outcome.text, u"El impuesto %1 no tiene cuenta contable asignada."_qs.arg(name));
    // VoucherEntryId answers -1 for an invoice without an entry, while the refused generation
    // itself reports entry id 0.
    EXPECT_EQ(JournalEntries::VoucherEntryId(db(), m_invoice), -1);
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherEntryFooterTaxesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherEntryFooterTaxesTests
