/*
 * Checks that the provider "prPersonasPerfiles" returns the rows of PERSONAS_PERFILES of one
 * person, each with its kind of profile and its user's name. The test writes the rows directly
 * with SQL, reads them back through ProviderEngine with a condition on the person, and decodes the
 * packet to compare its columns. It runs once for each backend.
 */
#include "server/fiscal/PersonProfilesSchema.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/DataPacket.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace PersonProfilesSchemaTests {

using namespace AppServerTestSupport;

class PersonProfilesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// The members browser lists one person's profiles by the name of its
// condition, with the kind and the user who made each.
TEST_P(PersonProfilesTest, APersonsProfilesAreListedWithTheirKindAndUser)
{
    const int member = db().scalar(u"SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
    const int other = db().scalar(u"SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs).toInt();
    const QString insert = u"INSERT INTO PERSONAS_PERFILES (PER_ID, PER_PERFIL_ID, FECHA, FEC_VENC, MONTO_TOTAL, USR_ID, "
                           "VIGENTE) VALUES (?, 2, ?, ?, ?, 1, ?)"_qs;
    // The member's older row carries N and the newer one S, so VIGENTE alone tells them apart; the
    // third row, of another person, must not come back.
    db().exec(insert, {member, u"2024-03-01"_qs, u"2025-03-01"_qs, 1500000, u"N"_qs});
    db().exec(insert, {member, u"2025-03-02"_qs, u"2026-03-02"_qs, 1800000, u"S"_qs});
    db().exec(insert, {other, u"2025-01-10"_qs, u"2026-01-10"_qs, 90000, u"S"_qs});

    ProviderEngine engine(db());
    const ProviderDecl& provider = m_modules->find(u"rdmMDP"_qs).providers().find(u"prPersonasPerfiles"_qs);
    const DataPacket rows = decodePacket(
        engine
            .getRecords(provider, -1, Variant(),
                        RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"PERSONAS_PERFILES.PER_ID"_qs, member, 1)})))
            .packet);
    // Comparing the whole list checks the filter and the order together: the other person's row
    // would add a second S.
    EXPECT_EQ(ColumnTexts(rows, u"VIGENTE"_qs), (QStringList{u"N"_qs, u"S"_qs}));
    // value() gives an empty text for an absent row, so a short packet fails the comparison
    // instead of the index.
    EXPECT_EQ(ColumnTexts(rows, u"PER_PERFIL"_qs).value(1), u"Perfil transaccional persona humana"_qs);
    EXPECT_EQ(ColumnTexts(rows, u"USR_NAME"_qs).value(0),
              db().scalar(u"SELECT USR_NAME FROM USUARIOS WHERE USR_ID = 1"_qs).toString());
}

INSTANTIATE_TEST_SUITE_P(Backends, PersonProfilesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PersonProfilesSchemaTests
