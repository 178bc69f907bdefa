#include "server/fiscal/ProviderWithholdingRules.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace ProviderWithholdingRulesTests {

using namespace AppServerTestSupport;

// Assignments saved with the provider through "prProveedor", as the provider
// dialog sends them. The demo's first provider has the VAT withholding
// RIVA01 assigned over 2026.
class ProviderWithholdingRulesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_provider = db().scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs).toInt();
        m_withholding = db().scalar(u"SELECT RET_ID FROM PROV_RET WHERE PROV_ID = ?"_qs, {m_provider}).toInt();
    }

    const ProviderDecl& suppliers() const
    {
        return m_modules->find(u"rdmMDP"_qs).providers().find(u"prProveedor"_qs);
    }

    // The first refusal of saving one more assignment over [first, last].
    QString assign(TDateTime first, TDateTime last)
    {
        ProviderDelta delta(suppliers());
        const auto supplier =
            delta.add(0, rsUnmodified, StoredValues(db(), suppliers(), u"PROV_ID"_qs, m_provider));
        delta.packet.levels[0].rowStates[supplier] = quint8(rsUnmodified | rsDetailUpdates);
        delta.add(1, rsInserted,
                  {{u"PROV_RET_ID"_qs, -1}, {u"PROV_ID"_qs, m_provider}, {u"RET_ID"_qs, m_withholding},
                   {u"ACTIVA"_qs, u"S"_qs}, {u"FEC_INI"_qs, first}, {u"FEC_FIN"_qs, last}},
                  supplier);
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(suppliers(), delta.packet, -1, ApplyRequest{m_admin, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_admin = 0;
    int m_provider = 0;
    int m_withholding = 0;
};

// Under the strict control a second assignment sharing a day with the first
// is refused; one from the next day is not, and a flexible type leaves the
// overlap to the clerk who was asked.
TEST_P(ProviderWithholdingRulesTest, AWithholdingAssignedTwiceOverOneDayIsRefusedWhenItsTypeIsStrict)
{
    ASSERT_GT(m_withholding, 0);
    EXPECT_EQ(assign(TDateTime::encodeDate(2026, 12, 31), TDateTime::encodeDate(2027, 6, 30)),
              u"El código de retención [RIVA01] ya ha sido asignado a este proveedor en el período."_qs);
    EXPECT_EQ(assign(TDateTime::encodeDate(2027, 1, 1), TDateTime::encodeDate(2027, 6, 30)), QString());
    db().exec(u"UPDATE RET_TIPOS SET PROV_RET_CTRL = 'F' WHERE RET_TIPO_ID = "
              "(SELECT RET_TIPO_ID FROM RETENCIONES WHERE RET_ID = ?)"_qs,
              {m_withholding});
    EXPECT_EQ(assign(TDateTime::encodeDate(2026, 6, 1), TDateTime::encodeDate(2026, 6, 30)), QString());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PROV_RET WHERE PROV_ID = ?"_qs, {m_provider}).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, ProviderWithholdingRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ProviderWithholdingRulesTests
