#include "server/RdmMDL.h"

#include "server/AppServerModules.h"
#include "server/ProviderDecl.h"
#include "server/ServerModules.h"
#include "server/core/LookupProviders.h"

#include <gtest/gtest.h>

namespace RdmMDLTests {

// The lookup lists are read, never written, and a list is either served or
// pending, never both.
TEST(RdmMDL, ServesReadOnlyListsAndNoneThatIsPending)
{
    const std::unique_ptr<ServerModules> modules = MakeAppServerModules();
    const ProviderCatalog& providers = modules->find(u"rdmMDL"_qs).providers();
    const QStringList served = providers.names();
    ASSERT_FALSE(served.isEmpty());
    for (const QString& name : served) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(providers.find(name).updateTable.isEmpty());
        EXPECT_FALSE(PendingLookupProviders().contains(name));
    }
    QStringList pending = PendingLookupProviders();
    EXPECT_EQ(pending.removeDuplicates(), 0);
}

// A list of users to choose from carries no password nor group data.
TEST(RdmMDL, TheUsersListLeavesOutPasswordsAndGroups)
{
    const RdmMDL module;
    QStringList columns;
    for (const auto& column : module.providers().find(u"prUsuarios"_qs).columns)
        columns.append(column.name);
    EXPECT_TRUE(columns.contains(u"USR_NAME"_qs));
    EXPECT_FALSE(columns.contains(u"PSW"_qs));
    EXPECT_FALSE(columns.contains(u"GRUPOS"_qs));
}

} // namespace RdmMDLTests
