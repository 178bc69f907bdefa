/*
 * Checks that the demo's provider invoices, payment orders and withholdings agree with one another
 * in the migrated database. The tests save nothing: they read stored figures with SQL and compare
 * each with the same figure kept elsewhere, such as a header with its lines, its footer, its
 * imputations and its cash movements. Vouchers are found by definition and number, and amounts are
 * compared as exact Currency values.
 */
#include "server/purchases/ProviderVouchersDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Currency.h"
#include "common/WithholdingRate.h"

#include <QSqlQuery>

namespace ProviderVouchersDemoTests {

using namespace AppServerTestSupport;

// Every test starts from its own migrated database, which is where the demo's vouchers come from.
class ProviderVouchersDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // A null, from a missing row or a sum over no rows, counts as zero. The annulled order relies
    // on this: it has no imputations, and their sum must still compare equal to a zero amount.
    Currency amount(const QString& sql, const QVariantList& binds = {})
    {
        const QVariant value = db().scalar(sql, binds);
        return value.isNull() ? Currency() : Currency::parse(value.toString());
    }

    // Takes the lowest key if several vouchers share the number. MIN over no rows is null and
    // becomes 0, which is why the callers' later checks treat a key above 0 as found.
    qint64 voucher(int definition, int number)
    {
        return db()
            .scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_NRO = ?"_qs, {definition, number})
            .toLongLong();
    }
};

// Every provider invoice of the demo has lines, and its lines, its VAT rows
// and its footer's total say what the voucher is worth: net plus VAT is the
// total, as the VAT purchases book adds them.
TEST_P(ProviderVouchersDemoTest, EveryProviderInvoiceAddsUp)
{
    QList<qint64> invoices;
    db().select(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 116 ORDER BY CBTE_ID"_qs, {},
                [&](const QSqlQuery& row) { invoices.append(row.value(0).toLongLong()); });
    // Guards the loop below, which would pass without checking anything if the demo had no
    // invoices.
    ASSERT_GE(invoices.size(), 5);
    for (const qint64 invoice : invoices) {
        SCOPED_TRACE(invoice);
        const Currency total = amount(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice});
        EXPECT_GT(total, Currency());
        EXPECT_EQ(amount(u"SELECT SUM(IMPORTE) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {invoice}), total);
        // The footer's row 0 holds the voucher's total; the tax rows are the ones with BZO_ID 17,
        // read next.
        EXPECT_EQ(amount(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs, {invoice}), total);
        const Currency vat = amount(u"SELECT SUM(MONTO_IMPTO) FROM CBTE_PIE WHERE CBTE_ID = ? AND BZO_ID = 17"_qs, {invoice});
        const Currency net =
            amount(u"SELECT SUM(BASE_IMPONIBLE) FROM CBTE_PIE WHERE CBTE_ID = ? AND BZO_ID = 17"_qs, {invoice});
        EXPECT_GT(vat, Currency());
        EXPECT_EQ(net + vat, total);
        // The tax is stored twice, by line and in the footer, and both sums have to match.
        EXPECT_EQ(amount(u"SELECT SUM(t.MONTO_IMPTO) FROM CBTE_DET_IMPTO t JOIN CBTE_DET d ON d.CBTEDET_ID = "
                         "t.CBTEDET_ID WHERE d.CBTE_ID = ?"_qs,
                         {invoice}),
                  vat);
    }
    // What a provider invoice owes books against the providers.
    EXPECT_EQ(db().scalar(u"SELECT c.CBL_CODCTA FROM CBL_BZO b JOIN CBLS c ON c.CBL_ID = b.CBL_ID "
                          "WHERE b.BZO_ID = 6 AND b.ID = 116 AND c.CBL_PLAN_ID = 1"_qs)
                  .toString(),
              u"2.1.02.001"_qs);
}

// Each order pays what it stands for: its imputations are its total, which
// is what it withholds (its certificate) plus what it hands over (its line,
// its footer and the cash that leaves the main box). The annulled 3402 keeps
// its line and footer and pays nothing any more.
TEST_P(ProviderVouchersDemoTest, EveryPaymentOrderPaysWhatItStandsFor)
{
    const qint64 recent = voucher(116, 1301);
    const qint64 earlier = voucher(116, 1234);
    // Order 3401 hands over 2500 - 262.50 = 2237.50, and order 3403 hands over 1300 - 39 = 1261,
    // split as 1130 + 170 between two invoices. The withheld amount is text because it can have
    // cents, while the totals are whole numbers.
    const struct
    {
        int number;
        int total;
        const char16_t* withheld;
        QList<std::pair<qint64, int>> pays;
    } orders[] = {{3401, 2500, u"262.50", {{recent, 2500}}},
                  {3402, 900, u"0", {}},
                  {3403, 1300, u"39", {{recent, 1130}, {earlier, 170}}}};
    for (const auto& o : orders) {
        SCOPED_TRACE(testing::Message() << "order " << o.number);
        const qint64 order = voucher(134, o.number);
        ASSERT_GT(order, 0);
        const Currency total = Currency::fromInt(o.total);
        EXPECT_EQ(amount(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {order}), total);
        Currency imputed;
        for (const auto& [invoice, paid] : o.pays) {
            EXPECT_EQ(amount(u"SELECT SUM(MONTO_IMPUT) FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID = ?"_qs,
                             {order, invoice}),
                      Currency::fromInt(paid));
            imputed += Currency::fromInt(paid);
        }
        // Without naming an invoice, this sum shows that the order pays nothing beyond those
        // listed. For 3402 both sides are zero.
        EXPECT_EQ(amount(u"SELECT SUM(MONTO_IMPUT) FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {order}), imputed);
        const Currency withheld = Currency::parse(QString::fromUtf16(o.withheld));
        // Also protects pays.first(), which needs a non-empty list: the order that withholds
        // nothing is the annulled one, and it pays no invoice.
        if (!withheld.isZero()) {
            EXPECT_EQ(amount(u"SELECT SUM(c.IMPORTE) FROM CBTE_RETENCIONES r JOIN CBTES c ON c.CBTE_ID = "
                             "r.CBTE_RET_ID WHERE r.CBTE_ID = ? AND r.CBTE_ORG_ID = ?"_qs,
                             {order, o.pays.first().first}),
                      withheld);
        }
        const Currency handedOver = total - withheld;
        EXPECT_EQ(amount(u"SELECT SUM(IMPORTE) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {order}), handedOver);
        EXPECT_EQ(amount(u"SELECT IMP_DOCUMENTADO FROM CBTES WHERE CBTE_ID = ?"_qs, {order}), handedOver);
        const auto footer = [&](int row) {
            return amount(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = ?"_qs, {order, row});
        };
        EXPECT_EQ(footer(0), total);
        // The withheld amount may stand in row 1 or in row 2, so only their sum is compared.
        EXPECT_EQ(footer(1) + footer(2), withheld);
        EXPECT_EQ(footer(3), handedOver);
        // For the annulled order the cash must be zero although its line and footer still say 900,
        // so the expected value follows the imputations and not the total.
        EXPECT_EQ(amount(u"SELECT SUM(m.IMPORTE) FROM CTASMOV m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID WHERE "
                         "m.CBTE_ID = ? AND m.CTAMOV_OPER_ID = 2 AND c.CUENTA = 'Caja principal'"_qs,
                         {order}),
                  imputed.isZero() ? Currency() : handedOver);
    }
    // The invoices owe what the orders left.
    EXPECT_EQ(amount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {recent}), Currency());
    // The earlier invoice was for 1210 and order 3403 paid 170 of it, which leaves 1040. The
    // recent one got 2500 + 1130 = 3630 from two orders and owes nothing.
    EXPECT_EQ(amount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {earlier}), Currency::fromInt(1040));
}

// Distribuidora del Sur's income-tax class keys the VAT withholding's
// rate: a new order withholds the rate order 0001-00003401's certificate shows.
TEST_P(ProviderVouchersDemoTest, DistribuidoraDelSurIsWithheldTheVatAtItsCertificatesRate)
{
    // Filled from the provider's person record, with 0 standing for a class that is not set.
    WithholdingParty party;
    db().select(u"SELECT COALESCE(p.IVA_CLASIF_ID, 0), COALESCE(p.IMPTO_GAN_CLASIF_ID, 0) FROM PERSONAS p "
                "JOIN PROVEEDORES v ON v.PER_ID = p.PER_ID WHERE v.COD_PROV = '1'"_qs,
                {}, [&](const QSqlQuery& row) {
                    party.IvaClasifID = row.value(0).toInt();
                    party.ImptoGanClasifID = row.value(1).toInt();
                });
    Currency registered, unregistered;
    db().select(u"SELECT PORC_I, PORC_NI FROM RETENCIONES WHERE COD_REG = '831'"_qs, {}, [&](const QSqlQuery& row) {
        registered = Currency::parse(row.value(0).toString());
        unregistered = Currency::parse(row.value(1).toString());
    });
    // The rate is worked out again from the provider's classes and the two percentages of the
    // regime, then compared with the one stored on the certificate. Changing the provider's class
    // in the demo without its certificate would break the agreement.
    const Currency rate = ChooseWithholdingRate(party, 2, registered, unregistered);
    EXPECT_EQ(rate, Currency::parse(u"10.5"_qs));
    EXPECT_EQ(amount(u"SELECT ALICUOTA FROM CBTE_RETENCIONES WHERE CBTE_ID = ?"_qs, {voucher(134, 3401)}), rate);
    // The certificate keeps its own copy of the class, which must be the one the provider has now.
    EXPECT_EQ(db().scalar(u"SELECT IMPTO_GAN_CLASIF_ID FROM CBTE_RETENCIONES WHERE CBTE_ID = ?"_qs,
                          {voucher(134, 3401)})
                  .toInt(),
              party.ImptoGanClasifID);
}

// Runs each TEST_P above once for every backend that TestBackends() lists, so the SQL in these
// tests has to be valid on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, ProviderVouchersDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ProviderVouchersDemoTests
