/*
 * Checks which payments the three provider payment lists show for a period, once per database
 * backend. The test writes two invoices and three payment orders with plain SQL, each order paying
 * both invoices, then reads the lists through their providers for March 2026. Six imputations
 * exist by then; only the two of the live March order may come back, divided by whether the paid
 * invoice has a fixed fund.
 */
#include "server/reports/ProviderPaymentReportProviders.h"

#include "reports/ReportProvidersTest.h"

namespace ProviderPaymentReportProvidersTests {

using ProviderPaymentReportProvidersTest = ReportProvidersTest;

// Two provider invoices, one rendered through a fixed fund, paid by March's
// payment order; an annulled order and April's paid the same ones too.
TEST_P(ProviderPaymentReportProvidersTest, EachListTakesThePeriodsLivePaymentsOfItsVouchers)
{
    const QVariant provider = db().scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs);
    const QVariant fund = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS"_qs);
    const QVariant order = db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 2 AND CBTETIPO_ID = 7"_qs);
    const QVariant invoiceDefinition =
        db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 2 AND CBTETIPO_ID = 1"_qs);
    // MIN over no rows still returns one row holding null, so a missing definition shows up here
    // instead of as a failed insert later.
    ASSERT_FALSE(order.isNull());
    ASSERT_FALSE(invoiceDefinition.isNull());
    const auto voucher = [&](const QVariant& definition, int type, int state, const QString& day, const QVariant& ff) {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                    "FEC_IMPUT, IMPORTE, SALDO, CBTE_NRO, USR_ID, CTA_FONDO_FIJO_ID) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 100, 0, 1, 1, ?)"_qs,
                                    {definition, type, state, provider, day, day, ff}, u"CBTE_ID"_qs)
            .toInt();
    };
    // Both invoices are dated in February, so a row in the March lists can only come from the
    // payment's date, not the invoice's.
    const int inFund = voucher(invoiceDefinition, 1, 1, u"2026-02-10"_qs, fund);
    const int outside = voucher(invoiceDefinition, 1, 1, u"2026-02-11"_qs, QVariant());
    const auto pay = [&](int state, const QString& day) {
        const int payment = voucher(order, 7, state, day, QVariant());
        for (const int paid : {inFund, outside})
            db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID) "
                      "VALUES (?, ?, ?, 100, 2, ?)"_qs,
                      {payment, paid, payment, provider});
        return payment;
    };
    const int march = pay(1, u"2026-03-05"_qs);
    // The annulled order falls inside March, so only its state can keep it out; the April one is
    // live, so only its date can.
    pay(0, u"2026-03-06"_qs);
    pay(1, u"2026-04-02"_qs);
    const struct
    {
        const char16_t* provider;
        QStringList paid;
    } cases[] = {
        {u"prProvPagosDet", {QString::number(inFund), QString::number(outside)}},
        {u"prProvPagosDetFF", {QString::number(inFund)}},
        {u"prProvPagosDetSS", {QString::number(outside)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.provider).toStdString());
        const DataPacket rows = read(u"rdmMDR"_qs, QString::fromUtf16(c.provider),
                                     {{"FEC_INI", date(2026, 3, 1)}, {"FEC_FIN", date(2026, 3, 31)}});
        // The comparison is ordered and its expected lists are never empty, so the loop below
        // cannot pass for lack of rows.
        EXPECT_EQ(ColumnTexts(rows, u"CBTE_CANCEL_ID"_qs), c.paid);
        for (const QString& payment : ColumnTexts(rows, u"CBTE_ID"_qs))
            EXPECT_EQ(payment, QString::number(march));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ProviderPaymentReportProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ProviderPaymentReportProvidersTests
