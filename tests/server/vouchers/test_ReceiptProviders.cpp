/*
 * Asks the prArtCptoTotal provider of rdmMDC for the concepts of one process and compares the
 * article codes it returns. The fixture migrates the database first; totalConcepts then sends the
 * request through ProviderEngine, decodes the packet and keeps its COD_ART column. An empty list
 * is a valid answer here, expected for process 3.
 */
#include "server/vouchers/ReceiptProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace ReceiptProvidersTests {

using namespace AppServerTestSupport;

class ReceiptProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    QStringList totalConcepts(int process)
    {
        // Each parameter is a name and value pair inside one outer array: for process 58 the
        // request carries PRC_ID 58 and PRCSEC_ID 0.
        const auto param = [](const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); };
        ProviderEngine engine(db());
        const DataPacket rows = decodePacket(
            engine
                .getRecords(m_modules->find(u"rdmMDC"_qs).providers().find(u"prArtCptoTotal"_qs), -1,
                            Variant(VariantArray{param(u"PRC_ID"_qs, process), param(u"PRCSEC_ID"_qs, 0)}),
                            RequestEnvelope(Variant()))
                .packet);
        return ColumnTexts(rows, u"COD_ART"_qs);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// The refinancing receipt charges the refinanced amount with its own concept;
// the ordinary receipt's concepts are all surcharges and interest, which are
// no total concept.
TEST_P(ReceiptProvidersTest, AProcessTotalConceptIsItsConceptOfNoSurchargeClass)
{
    EXPECT_EQ(totalConcepts(58), QStringList{u"REFINAN"_qs});
    EXPECT_EQ(totalConcepts(3), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceiptProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ReceiptProvidersTests
