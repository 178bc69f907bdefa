#include "server/vouchers/SingleVoucherProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace SingleVoucherProvidersTests {

using namespace AppServerTestSupport;

// The demo's first loan instalment: two lines of class 11, the first client's.
class SingleVoucherProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        m_instalment = db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 34 AND CBTE_NRO = 1"_qs).toInt();
    }

    DataPacket read(const QString& provider, const VariantArray& conditions)
    {
        ProviderEngine engine(db());
        const Variant params = VariantArray{Variant::arrayOf({u"CBTE_ID"_qs, m_instalment})};
        return decodePacket(engine
                                .getRecords(m_modules->find(u"rdmMDO"_qs).providers().find(provider), -1, params,
                                            RequestEnvelope(Variant(), Variant(conditions)))
                                .packet);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_client = 0;
    int m_instalment = 0;
};

// The header opens only when the voucher is of the business object, the
// definitions, the states and the entity the caller names.
TEST_P(SingleVoucherProvidersTest, HeaderIsNarrowedByTheVoucherViewsColumns)
{
    const struct
    {
        const char* what;
        VariantArray conditions;
        int rows;
    } cases[] = {
        {"none", {}, 1},
        {"its business object and entity",
         {Condition(u"VW_CBTES.BZO_ID"_qs, 1, 1), Condition(u"VW_CBTES.ID"_qs, m_client, 1)}, 1},
        {"another business object", {Condition(u"VW_CBTES.BZO_ID"_qs, 2, 1)}, 0},
        {"its definition in a list", {Condition(u"VW_CBTES.CBTEDEF_ID"_qs, VariantArray{33, 34}, 12)}, 1},
        {"another definition", {Condition(u"VW_CBTES.CBTEDEF_ID"_qs, 1, 1)}, 0},
        {"another state", {Condition(u"VW_CBTES.CBTE_EST_ID"_qs, VariantArray{2, 3}, 12)}, 0},
        {"another entity", {Condition(u"VW_CBTES.ID"_qs, m_client + 1000, 1)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DataPacket header = read(u"prCbte"_qs, c.conditions);
        ASSERT_EQ(header.levels[0].store.rowCount(), c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(ColumnTexts(header, u"CBTE_ID"_qs), QStringList{QString::number(m_instalment)});
        }
    }
}

// The lines as issued, narrowed by their article's class.
TEST_P(SingleVoucherProvidersTest, LinesAreNarrowedByTheirArticlesClass)
{
    const DataPacket lines = read(u"prCbteDet"_qs, {});
    EXPECT_EQ(ColumnTexts(lines, u"COD_ART"_qs), (QStringList{u"CAPITAL"_qs, u"INTCUOTA"_qs}));
    EXPECT_EQ(ColumnTexts(lines, u"CANT"_qs), (QStringList{u"1"_qs, u"1"_qs}));
    EXPECT_EQ(read(u"prCbteDet"_qs, {Condition(u"ARTICULOS.ART_CLASIF_ID"_qs, 11, 1)}).levels[0].store.rowCount(), 2);
    EXPECT_EQ(read(u"prCbteDet"_qs, {Condition(u"ARTICULOS.ART_CLASIF_ID"_qs, 1, 1)}).levels[0].store.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, SingleVoucherProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace SingleVoucherProvidersTests
