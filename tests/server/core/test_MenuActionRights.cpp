/*
 * Checks that the right to write through a menu action follows the groups stored in the permission
 * rows of its menu entries. Tests rewrite those rows with grant(), build a user in memory with
 * userIn(), and then ask either MenuActionRights directly or the users module, which ties a
 * provider to an action. Since grant() replaces the whole set, each step starts from a known state
 * whatever ran before it.
 */
#include "server/core/MenuActionRights.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/CoreSchema.h"
#include "server/ServerModule.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/UsersSchema.h"

namespace MenuActionRightsTests {

using namespace AppServerTestSupport;

class MenuActionRightsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // The demo's entries of the action take the groups given (a Null set
    // when there are none).
    void grant(const QString& action, std::initializer_list<int> groups)
    {
        // An empty list is stored as Null and not as an encoded set without members, so the tests
        // cover a permission row that names nobody.
        const QVariant set = groups.size() == 0 ? QVariant() : QVariant(StoredGroupSet(groups));
        // The ID is matched together with MenuBzoId, because BZO_PERM identifies its rows by both
        // and the same ID may occur under another BZO_ID. Every menu entry with the action is
        // updated.
        db().exec(u"UPDATE BZO_PERM SET USR_GRUPO = ? WHERE BZO_ID = ? AND ID IN "
                  "(SELECT MENU_ID FROM MENU WHERE ACTION_NAME = ?)"_qs,
                  {set, MenuBzoId, action});
    }
    // The user exists only in memory, with no row in the database. The name matters only for the
    // refusal message, which quotes it.
    static SessionUser userIn(std::initializer_list<int> groups)
    {
        SessionUser user;
        user.userName = u"prueba"_qs;
        user.groups = StoredGroupSet(groups);
        return user;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// A write guarded by a menu action needs a group that the entry's permission
// row names; what the entry grants, and nothing else, decides.
TEST_P(MenuActionRightsTest, AWriteNeedsAGroupThatReachesTheMenuEntry)
{
    struct Case
    {
        // The entry groups are always granted to acBzoEditPermiso, while the action is the one
        // asked about. In the last case these differ, so sharing groups 1 and 2 with another entry
        // must not help.
        const char* what;
        std::initializer_list<int> entryGroups;
        std::initializer_list<int> userGroups;
        const char16_t* action;
        bool allowed;
    };
    // One common group is enough: {1, 2} against {3} share none and are refused, while {1, 2, 3}
    // against {3} share one and pass.
    const Case cases[] = {
        {"a group of the entry", {1, 2}, {2}, u"acBzoEditPermiso", true},
        {"the action's case does not matter", {1, 2}, {1}, u"ACBZOEDITPERMISO", true},
        {"another group", {1, 2}, {3}, u"acBzoEditPermiso", false},
        {"a user without groups", {1, 2}, {}, u"acBzoEditPermiso", false},
        {"a group granted later", {1, 2, 3}, {3}, u"acBzoEditPermiso", true},
        {"an entry that names nobody", {}, {1, 2, 3}, u"acBzoEditPermiso", false},
        {"an action no entry runs", {1, 2}, {1, 2}, u"acNoExiste", false},
    };
    for (const Case& each : cases) {
        grant(u"acBzoEditPermiso"_qs, each.entryGroups);
        const SessionUser user = userIn(each.userGroups);
        const QString action = QString::fromUtf16(each.action);
        // The query and the guard must agree: where the first answers false, the second throws.
        EXPECT_EQ(MenuActionRights::ReachesMenuAction(db(), user.groups, action), each.allowed) << each.what;
        if (each.allowed)
            EXPECT_NO_THROW(MenuActionRights::RequireMenuAction(db(), user, action)) << each.what;
        else
            EXPECT_THROW(MenuActionRights::RequireMenuAction(db(), user, action), Exception) << each.what;
    }
}

// The users module guards the menu permission rows by their window's entry:
// a cashier granted that entry may write them, and loses the right with it.
TEST_P(MenuActionRightsTest, TheMenuPermissionProvidersFollowTheirWindowsEntry)
{
    const ServerModule& users = m_modules->find(u"rdmMDU"_qs);
    const SessionUser cashier = userIn({CashierGroup});
    for (const QString& provider : {u"prBzoPermiso"_qs, u"prBzoPermMenu"_qs}) {
        // The grants below change only this action's entries, so they mean something only while
        // the provider is tied to it.
        EXPECT_EQ(users.writeMenuAction(provider), u"acBzoEditPermiso"_qs);
        grant(u"acBzoEditPermiso"_qs, {SysAdminGroup, UserAdminGroup});
        // The exception is caught by hand because its text is compared too; ADD_FAILURE is reached
        // only when the check lets the cashier through.
        try {
            users.checkWriteRight(provider, cashier, &db());
            ADD_FAILURE() << "a cashier wrote " << provider.toStdString();
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), u"El usuario prueba no tiene permiso para modificar estos datos."_qs);
        }
        EXPECT_NO_THROW(users.checkWriteRight(provider, userIn({UserAdminGroup}), &db()));
        // Swaps the administrators of users for the cashiers. The same module object must now
        // answer the opposite for both, so the stored rows have to be consulted at each check.
        grant(u"acBzoEditPermiso"_qs, {SysAdminGroup, CashierGroup});
        EXPECT_NO_THROW(users.checkWriteRight(provider, cashier, &db()));
        EXPECT_THROW(users.checkWriteRight(provider, userIn({UserAdminGroup}), &db()), Exception);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MenuActionRightsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MenuActionRightsTests
