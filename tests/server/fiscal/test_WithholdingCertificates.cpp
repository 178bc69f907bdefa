#include "server/fiscal/WithholdingRowsProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"

namespace WithholdingCertificatesTests {

using namespace AppServerTestSupport;

// The demo's certificates: order 3401's VAT withholding (262.50) and order
// 3403's gross-income one (39.00), both of the first provider.
class WithholdingCertificatesTest : public ClerkSessionTest
{
protected:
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
    EXPECT_EQ(read(u"rdmMDR"_qs, u"prCbteRet"_qs, u"CBTE_RET_ID"_qs, certificates[0].toInt(), u"COD_RET"_qs),
              QStringList{u"RIVA01"_qs});
    EXPECT_EQ(read(u"rdmMDR"_qs, u"prCbteRetPrint"_qs, u"CBTE_ID"_qs, order(3403), u"COD_RET"_qs),
              QStringList{u"RIB01"_qs});
    EXPECT_EQ(read(u"rdmMDC"_qs, u"prCbteRet"_qs, u"CBTE_ID"_qs, first, u"COD_RET"_qs), QStringList{u"RIVA01"_qs});
    EXPECT_TRUE(read(u"rdmMDC"_qs, u"prCbteRet"_qs, u"CBTE_ID"_qs, Variant::null(), u"COD_RET"_qs).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, WithholdingCertificatesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace WithholdingCertificatesTests
