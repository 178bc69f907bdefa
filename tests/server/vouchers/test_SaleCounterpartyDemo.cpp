#include "server/vouchers/SaleCounterpartyDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

namespace SaleCounterpartyDemoTests {

class SaleCounterpartyDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    // The shop clients' sale vouchers lacking what prints them.
    int incomplete()
    {
        return db()
            .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CLIENTES k ON k.CLI_ID = c.ID JOIN CBTE_DEF d ON d.CBTEDEF_ID = "
                    "c.CBTEDEF_ID LEFT JOIN CBTE_DATOS x ON x.CBTE_ID = c.CBTE_ID WHERE d.BZO_ID = 1 AND k.COD_CLI IN "
                    "('000003', '000004') AND COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) IN (1, 2, 3) AND (c.COND_VTA_ID "
                    "IS NULL OR x.DOMICILIO IS NULL OR x.LOCALIDAD IS NULL)"_qs)
            .toInt();
    }
    QString addressOf(int definition, int number)
    {
        return db()
            .scalar(u"SELECT x.DOMICILIO || ' ' || x.LOCALIDAD || ' ' || c.COND_VTA_ID FROM CBTES c JOIN CBTE_DATOS x "
                    "ON x.CBTE_ID = c.CBTE_ID WHERE c.CBTEDEF_ID = ? AND c.CBTE_NRO = ?"_qs,
                    {definition, number})
            .toString();
    }
};

// The debit note and the e-invoice of the shop clients print to whom and on
// what terms they were sold, as every other voucher of theirs.
TEST_P(SaleCounterpartyDemoTest, TheShopClientsVouchersNameTheirAddressAndSaleCondition)
{
    EXPECT_EQ(incomplete(), 0);
    EXPECT_EQ(addressOf(2, 7704), u"Av. Circunvalación 2500 Rosario 2"_qs);
    EXPECT_EQ(addressOf(8, 40), u"Av. San Martín 1450 Rosario 2"_qs);
}

// A database made before takes what its vouchers lack; what a clerk wrote
// on a voucher, or a client's own address, stays.
TEST_P(SaleCounterpartyDemoTest, ADatabaseMadeBeforeKeepsWhatItHolds)
{
    const QString ofTheDistributor = u"CBTE_ID IN (SELECT c.CBTE_ID FROM CBTES c JOIN CLIENTES k ON k.CLI_ID = c.ID "
                                     "WHERE k.COD_CLI = '000004')"_qs;
    db().exec(u"UPDATE CBTE_DATOS SET DOMICILIO = NULL, LOCALIDAD = NULL WHERE "_qs + ofTheDistributor);
    db().exec(u"UPDATE CBTES SET COND_VTA_ID = NULL WHERE "_qs + ofTheDistributor);
    db().exec(u"UPDATE CBTE_DATOS SET DOMICILIO = 'Mitre 10' WHERE CBTE_ID = (SELECT CBTE_ID FROM CBTES "
              "WHERE CBTEDEF_ID = 2 AND CBTE_NRO = 7704)"_qs);
    db().exec(u"UPDATE PER_DOM SET CALLE = 'Oroño', NUMERO = '99' WHERE PER_ID = (SELECT PER_ID FROM CLIENTES "
              "WHERE COD_CLI = '000004')"_qs);

    CompleteDemoSaleCounterparties(db());

    EXPECT_EQ(incomplete(), 0);
    EXPECT_EQ(addressOf(2, 7704), u"Mitre 10 Rosario 2"_qs);
    EXPECT_EQ(addressOf(1, 7701), u"Oroño 99 Rosario 2"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, SaleCounterpartyDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace SaleCounterpartyDemoTests
