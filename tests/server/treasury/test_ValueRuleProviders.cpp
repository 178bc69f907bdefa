#include "server/treasury/ValueRuleProviders.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"

namespace ValueRuleProvidersTests {

using namespace AppServerTestSupport;

using ValueRuleProvidersTest = ClerkSessionTest;

// Only administrators write the rules; a new one from the browser takes the
// next free number, and a change keeps it.
TEST_P(ValueRuleProvidersTest, AnAdministratorAddsARuleThatTakesTheNextNumber)
{
    const ServerModule& module = m_modules->find(u"rdmMDG"_qs);
    EXPECT_EQ(module.writeGroups(u"prValEstEvol"_qs), QList<int>{SysAdminGroup});
    const int admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    const int next = db().scalar(u"SELECT MAX(VALESTEVOL_ID) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    ProviderDelta delta(module.providers().find(u"prValEstEvol"_qs));
    delta.add(0, rsInserted,
              {{u"VALESTEVOL_ID"_qs, -1}, {u"VAL_TIPO_ID"_qs, 2}, {u"VALEST_INI_ID"_qs, 1}, {u"VALEST_FIN_ID"_qs, 3},
               {u"CTA_TIPO_ID"_qs, 101}, {u"CTAMOV_OPER_ID"_qs, 2}, {u"CTAMOV_EST_ID"_qs, 1}});
    ProviderEngine engine(db());
    const ApplyResult result =
        engine.applyUpdates(module.providers().find(u"prValEstEvol"_qs), delta.packet, -1, ApplyRequest{admin, Variant()});
    ASSERT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT VALEST_FIN_ID FROM VAL_EST_EVOL WHERE VALESTEVOL_ID = ?"_qs, {next}).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, ValueRuleProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ValueRuleProvidersTests
