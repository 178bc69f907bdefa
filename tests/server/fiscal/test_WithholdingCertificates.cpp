/*
 * Runs each test once per backend from TestBackends() and checks the withholdings of payment
 * orders from two sides: rows read through providers of rdmMDR and rdmMDC, and amounts returned by
 * calls 9 and 10 of rdmMDS. Both tests start from order(), which turns a voucher number into its
 * CBTE_ID, and the provider checks go through read(), which reduces an answer to one column of
 * text.
 */
#include "server/fiscal/WithholdingRowsProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/SqlDialect.h"

#include <QDate>
#include <QSqlQuery>

namespace WithholdingCertificatesTests {

using namespace AppServerTestSupport;

// The demo's certificates: order 3401's VAT withholding (262.50) and order
// 3403's gross-income one (39.00), both of the first provider.
class WithholdingCertificatesTest : public ClerkSessionTest
{
protected:
    // Passes a single name-value pair as the provider's parameters and returns the column's text
    // for each row of the packet's first level, in store order. No rows give an empty list, so
    // comparing whole lists checks the row count as well as the values.
    QStringList read(const QString& module, const QString& provider, const QString& param, const Variant& value,
                     const QString& column)
    {
        ProviderEngine engine(db());
        DataPacket packet = decodePacket(
            engine
                .getRecords(m_modules->find(module).providers().find(provider), -1,
                            Variant(VariantArray{Variant::arrayOf({param, value})}), RequestEnvelope(Variant()))
                .packet);
        const RecordStore& store = packet.levels[0].store;
        const int at = store.indexOf(column);
        QStringList values;
        for (int r = 0; r < store.rowCount(); ++r)
            values << store.value(RecordStore::RowId(r), at).toString();
        return values;
    }

    // The number is matched only among voucher definitions described as 'Orden de pago', so
    // another kind of voucher with the same number is not picked up.
    int order(int number)
    {
        return db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_NRO = ? AND CBTEDEF_ID IN "
                           "(SELECT CBTEDEF_ID FROM CBTE_DEF WHERE CBTE_DSCR = 'Orden de pago')"_qs,
                           {number})
            .toInt();
    }
};

// An order's certificates are found by the order, each naming its own
// voucher; a certificate's report row by the certificate; an order's rows
// by the order.
TEST_P(WithholdingCertificatesTest, TheCertificatesOfAnOrderAndTheirRows)
{
    const int first = order(3401);
    ASSERT_GT(first, 0);
    const QStringList certificates = read(u"rdmMDR"_qs, u"prCbteOrgRet"_qs, u"CBTE_ID"_qs, first, u"CBTE_ID"_qs);
    ASSERT_EQ(certificates.size(), 1);
    EXPECT_EQ(db().scalar(u"SELECT CBTETIPO_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {certificates[0].toInt()}).toInt(), 29);
    // The CBTE_ID read above is the certificate's own voucher, and here it goes in as CBTE_RET_ID;
    // the two reads below pass the order's id as CBTE_ID instead.
    EXPECT_EQ(read(u"rdmMDR"_qs, u"prCbteRet"_qs, u"CBTE_RET_ID"_qs, certificates[0].toInt(), u"COD_RET"_qs),
              QStringList{u"RIVA01"_qs});
    EXPECT_EQ(read(u"rdmMDR"_qs, u"prCbteRetPrint"_qs, u"CBTE_ID"_qs, order(3403), u"COD_RET"_qs),
              QStringList{u"RIB01"_qs});
    EXPECT_EQ(read(u"rdmMDC"_qs, u"prCbteRet"_qs, u"CBTE_ID"_qs, first, u"COD_RET"_qs), QStringList{u"RIVA01"_qs});
    // A null order must match no rows, rather than lift the filter and return every certificate.
    EXPECT_TRUE(read(u"rdmMDC"_qs, u"prCbteRet"_qs, u"CBTE_ID"_qs, Variant::null(), u"COD_RET"_qs).isEmpty());
}

// What a withholding's formula asks of the period, the amounts withheld and
// the payments subject to it, counts only orders in the books: a pending or
// rejected order paid and withheld nothing.
TEST_P(WithholdingCertificatesTest, ThePeriodsWithholdingsCountOnlyOrdersInTheBooks)
{
    const int first = order(3401);
    QVariantList asked;
    db().select(u"SELECT r.ID, r.RET_ID, c.FEC_EMISION FROM CBTE_RETENCIONES r JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID "
                "WHERE r.CBTE_ID = ?"_qs,
                {first}, [&](const QSqlQuery& row) { asked = {row.value(0), row.value(1), row.value(2)}; });
    // The list stays empty when the order has no withholding, and the indexing below would then
    // fail. With several rows the last one read would win.
    ASSERT_EQ(asked.size(), 3);
    int year = 0, month = 0, day = 0;
    SqlDialect::parseDateTimeText(asked[2].toString(), u"FEC_EMISION"_qs).decodeDate(year, month, day);
    // The period runs from the first to the last day of the month of issue, so the order's own
    // date always falls inside it; daysInMonth() gives 29 for February 2024, for example.
    const VariantArray arguments{2, asked[0].toInt(), asked[1].toInt(), Variant(TDateTime::encodeDate(year, month, 1)),
                                 Variant(TDateTime::encodeDate(year, month, QDate(year, month, 1).daysInMonth()))};
    const struct
    {
        int state;
        const char16_t* withheld;
        const char16_t* paid;
    } cases[] = {{1, u"262.5", u"2500"}, {7, u"0", u"0"}, {9, u"0", u"0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Only the state changes between rounds, so the arguments built above stay valid and any
        // difference in the amounts comes from the state: 262.5 and 2500 in state 1, zero for both
        // in 7 and 9.
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {c.state, first});
        EXPECT_EQ(callInSession(u"rdmMDS"_qs, 9, arguments).toCurrency().toString(), QString::fromUtf16(c.withheld));
        EXPECT_EQ(callInSession(u"rdmMDS"_qs, 10, arguments).toCurrency().toString(), QString::fromUtf16(c.paid));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, WithholdingCertificatesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace WithholdingCertificatesTests
