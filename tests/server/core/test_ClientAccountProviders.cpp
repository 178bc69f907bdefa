/*
 * Checks the list of client accounts that the rdmMDQ module serves as prCliCtasAll. The test gives
 * one account a known interest rate, state, closing date and note, reads the list through a
 * ProviderEngine, and compares the rows with what the tables hold. It then reads again with an
 * account type to check the filter.
 */
#include "server/core/ClientAccountProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/SqlDialect.h"

namespace ClientAccountProvidersTests {

using namespace AppServerTestSupport;

class ClientAccountProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // Zero is sent like any other type; the provider is what treats it as no filter. The -1 asks
    // for all rows, which the count comparisons in the test depend on.
    DataPacket accounts(int accountType)
    {
        const Variant params = Variant::arrayOf({Variant::arrayOf({u"CTA_TIPO_ID"_qs, accountType})});
        ProviderEngine engine(db());
        // The declaration is taken from the module's catalog, so the test also fails if the module
        // stops registering it.
        const ProviderDecl& provider = m_modules->find(u"rdmMDQ"_qs).providers().find(u"prCliCtasAll"_qs);
        return decodePacket(engine.getRecords(provider, -1, params, RequestEnvelope(Variant())).packet);
    }
    static Variant value(const DataPacket& rows, int row, QStringView field)
    {
        return rows.levels[0].store.value(RecordStore::RowId(row), rows.levels[0].store.indexOf(field));
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// Every client account, with its client and the rate in force today; a
// positive type narrows the list, zero lists every type.
TEST_P(ClientAccountProvidersTest, ListsEveryClientAccountWithItsClientAndRate)
{
    // Expected counts are read from the table instead of being fixed, so they follow the demo
    // data. Requiring at least one account keeps the test from passing on an empty list.
    const int clientAccounts = db().scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1"_qs).toInt();
    ASSERT_GT(clientAccounts, 0);
    const int account = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1"_qs).toInt();
    const QString today = SqlDialect::dateText(TDateTime::today());
    const QString longAgo = SqlDialect::dateText(TDateTime::encodeDate(2000, 1, 1));
    db().exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION) VALUES (90, 'Tasa de prueba')"_qs);
    // This period began and ended on the first day of 2000, so its 10 percent must not appear.
    db().exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) VALUES (90, ?, ?, 10)"_qs,
              {longAgo, longAgo});
    // The open period starts today and has no end date. It must already count on its first day,
    // giving 12.5.
    db().exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, PORC_TASA) VALUES (90, ?, 12.5)"_qs, {today});
    // State 2 must come back as "Cerrada" and FEC_FIN as FEC_BAJA. A closed account still belongs
    // in the list, as the row count below requires.
    db().exec(u"UPDATE CUENTAS SET TASA_INT_ID = 90, CTA_EST_ID = 2, FEC_FIN = ?, NOTA = 'Revisar' WHERE CTA_ID = ?"_qs,
              {today, account});
    const QString typeName = db().scalar(u"SELECT t.CTA_TIPO FROM CUENTAS c JOIN CTAS_TIPOS t "
                                         "ON t.CTA_TIPO_ID = c.CTA_TIPO_ID WHERE c.CTA_ID = ?"_qs,
                                         {account}).toString();

    const DataPacket all = accounts(0);
    ASSERT_EQ(all.levels[0].store.rowCount(), clientAccounts);
    for (int row = 0; row < clientAccounts; ++row) {
        EXPECT_FALSE(value(all, row, u"RZ_SOC").toString().isEmpty());
        // Only the account prepared above has known values for the remaining fields.
        if (value(all, row, u"CTA_ID").toInt() != account)
            continue;
        EXPECT_EQ(value(all, row, u"DESCRIPCION").toString(), u"Tasa de prueba"_qs);
        EXPECT_EQ(value(all, row, u"PORC_INTERES").toCurrency(), Currency::parse(u"12.5"));
        EXPECT_EQ(value(all, row, u"CTA_ESTADO").toString(), u"Cerrada"_qs);
        EXPECT_EQ(value(all, row, u"CTA_TIPO").toString(), typeName);
        EXPECT_EQ(value(all, row, u"NOTA").toString(), u"Revisar"_qs);
        EXPECT_EQ(value(all, row, u"FEC_BAJA").toDateTime(), TDateTime::today());
    }
    // Taking the type from a listed row ensures that the filtered list has at least one match.
    const int type = value(all, 0, u"CTA_TIPO_ID").toInt();
    EXPECT_EQ(accounts(type).levels[0].store.rowCount(),
              db().scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND CTA_TIPO_ID = ?"_qs, {type}).toInt());
    // A positive type that no account has gives an empty list; it does not fall back to listing
    // everything.
    EXPECT_EQ(accounts(9999).levels[0].store.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ClientAccountProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ClientAccountProvidersTests
