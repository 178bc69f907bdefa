/*
 * Checks, on a freshly migrated database for each backend, that three rdmMDP providers return
 * joined descriptions and not just ids. The test adds or finds rows by SQL, reads them back
 * through read(), and compares the column texts with what the tables hold.
 */
#include "server/persons/ClientDialogProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/DataPacket.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace ClientDialogProvidersTests {

using namespace AppServerTestSupport;

class ClientDialogProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // Each pair becomes a two-element array inside one outer array, the shape in which the engine
    // receives parameters. An empty list sends an empty array, as the unfiltered reads below do.
    DataPacket read(const QString& name, const QList<QPair<QString, Variant>>& params)
    {
        VariantArray items;
        for (const auto& [param, value] : params)
            items.append(Variant::arrayOf({param, value}));
        ProviderEngine engine(db());
        const ProviderDecl& provider = m_modules->find(u"rdmMDP"_qs).providers().find(name);
        return decodePacket(engine.getRecords(provider, -1, Variant(items), RequestEnvelope(Variant(), Variant())).packet);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// A member's adherents read with the adherent's name and the relation; the
// related persons of a person read with their names.
TEST_P(ClientDialogProvidersTest, AdherentsAndRelatedPersonsReadWithTheirNames)
{
    const int member = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
    // The person's name is read from PERSONAS first, so the check does not depend on particular
    // demo names.
    const int person = db().scalar(u"SELECT MAX(PER_ID) FROM PERSONAS WHERE SEXO_ID <> 1"_qs).toInt();
    const QString name = db().scalar(u"SELECT RZ_SOC FROM PERSONAS WHERE PER_ID = ?"_qs, {person}).toString();
    db().exec(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) VALUES (?, ?, 1, '2024-01-01')"_qs,
              {member, person});
    const DataPacket adherents = read(u"prAfiAdherentes"_qs, {});
    // The read is not limited to the member just given an adherent, so the name is looked for
    // among all rows instead of being the sole result.
    EXPECT_TRUE(ColumnTexts(adherents, u"RZ_SOC"_qs).contains(name));
    EXPECT_TRUE(ColumnTexts(adherents, u"CLI_ADHTIPO"_qs).contains(u"Cónyuge"_qs));

    const int owner = db().scalar(u"SELECT MIN(PER_ID) FROM PER_PER"_qs).toInt();
    // MIN over an empty PER_PER finds no id, and the checks on related persons are then skipped.
    if (owner > 0) {
        const QStringList related = ColumnTexts(read(u"prPerRelFull"_qs, {{u"PER_ID"_qs, owner}}), u"RZ_SOC"_qs);
        // Equal counts show that the join to the names neither drops a relation nor repeats one.
        EXPECT_EQ(related.size(), db().scalar(u"SELECT COUNT(*) FROM PER_PER WHERE PER_ID = ?"_qs, {owner}).toInt());
        EXPECT_FALSE(ColumnTexts(read(u"prAfiGrpFliar"_qs, {}), u"PER_RELACION"_qs).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ClientDialogProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ClientDialogProvidersTests
