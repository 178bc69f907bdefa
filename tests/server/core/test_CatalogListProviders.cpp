#include "server/core/CatalogListProviders.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "ProviderTestSupport.h"
#include "packet/VariantCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/core/PcAssignmentProviders.h"

namespace CatalogListProvidersTests {

using namespace AppServerTestSupport;

class CatalogListProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    DataPacket list(const ProviderDecl& provider, const VariantArray& params = {})
    {
        ProviderEngine engine(db());
        return decodePacket(engine.getRecords(provider, -1, Variant(params), RequestEnvelope(Variant(), Variant(), Variant()))
                                .packet);
    }
};

// Every list reads on either database, each from the module its window asks.
TEST_P(CatalogListProvidersTest, EveryListIsServedByItsModuleAndReads)
{
    const std::unique_ptr<ServerModules> modules = MakeAppServerModules();
    const struct
    {
        const char* module;
        QList<std::shared_ptr<const ProviderDecl>> providers;
    } served[]{
        {"rdmMDG", CatalogListProviders()},
        {"rdmMDP", PersonCatalogListProviders()},
        {"rdmMDA", ArticleCatalogListProviders()},
        {"rdmMDQ", PcAssignmentProviders()},
    };
    for (const auto& each : served) {
        const ProviderCatalog& catalog = modules->find(QString::fromLatin1(each.module)).providers();
        for (const auto& provider : each.providers) {
            SCOPED_TRACE(provider->name.toStdString());
            ASSERT_TRUE(catalog.contains(provider->name));
            VariantArray params;
            for (const ProviderParamDecl& param : provider->params)
                params.append(Variant::arrayOf({param.name, param.name == u"ART_GRP_ID" ? 3 : 6}));
            EXPECT_NO_THROW(list(*provider, params));
        }
    }
}

TEST_P(CatalogListProvidersTest, LocalitiesSharingAPostalCodeComeInTheOrderOfTheirKeys)
{
    const int province = db().scalar(u"SELECT MIN(PCIA_ID) FROM PROVINCIAS"_qs).toInt();
    for (const QString& name : {u"Zeta"_qs, u"Alfa"_qs, u"Medio"_qs})
        db().exec(u"INSERT INTO LOCALIDADES (CP, LOCALIDAD, PCIA_ID) VALUES ('9999', ?, ?)"_qs, {name, province});
    std::shared_ptr<const ProviderDecl> localities;
    for (const auto& provider : CatalogListProviders())
        if (provider->name == u"prLocalidades")
            localities = provider;
    ASSERT_TRUE(localities);
    const DataPacket packet = list(*localities);
    const RecordStore& rows = packet.levels[0].store;
    QStringList names;
    for (RecordStore::RowId row = 0; row < RecordStore::RowId(rows.rowCount()); ++row)
        if (rows.value(row, rows.indexOf(u"CP"_qs)).toString() == u"9999")
            names << rows.value(row, rows.indexOf(u"LOCALIDAD"_qs)).toString();
    EXPECT_EQ(names, (QStringList{u"Zeta"_qs, u"Alfa"_qs, u"Medio"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogListProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace CatalogListProvidersTests
