/*
 * Decides whether a user may change data by checking his groups against the permissions of a menu
 * action. ReachesMenuAction answers yes or no; the RequireMenuAction overloads throw on a no, one
 * for a user already loaded and one that first reads him by id.
 */
#include "server/core/MenuActionRights.h"

#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "server/Database.h"
#include "server/Session.h"
#include "server/UsersSchema.h"

#include <QSqlQuery>

namespace MenuActionRights {

bool ReachesMenuAction(Database& database, const QByteArray& userGroups, const QString& action)
{
    const TGroupSet user = StrToFlags(userGroups);
    bool reached = false;
    // Action names are matched ignoring case, as the main window binds them.
    // The menu first (SQLite keeps a CROSS JOIN's order), found by its action's index.
    database.select(u"SELECT p.USR_GRUPO FROM MENU m CROSS JOIN BZO_PERM p WHERE UPPER(m.ACTION_NAME) = UPPER(?) "
                    "AND p.BZO_ID = ? AND p.ID = m.MENU_ID"_qs,
                    {action.trimmed(), MenuBzoId}, [&](const QSqlQuery& row) {
                        // One shared group in one row is enough. NULL grants nothing, and an
                        // action without permission rows stays refused.
                        if (!row.value(0).isNull() && FlagsIntersect(StrToFlags(row.value(0).toByteArray()), user))
                            reached = true;
                    });
    return reached;
}

void RequireMenuAction(Database& database, const SessionUser& user, const QString& action)
{
    if (!ReachesMenuAction(database, user.groups, action))
        throw Exception(u"El usuario %1 no tiene permiso para modificar estos datos."_qs.arg(user.userName));
}

void RequireMenuAction(Database& database, int userId, const QString& action)
{
    SessionUser user;
    // An unknown id finds no row, so the check goes on with an empty name and empty groups.
    database.select(u"SELECT USR_NAME, GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {userId}, [&](const QSqlQuery& row) {
        user.userName = row.value(0).toString();
        user.groups = row.value(1).toByteArray();
    });
    RequireMenuAction(database, user, action);
}

} // namespace MenuActionRights
