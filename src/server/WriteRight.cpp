/*
 * Allows a write by returning and refuses it by throwing; once a right is declared and not marked
 * checkedInside, one matching group or reachable menu action is enough.
 */
#include "server/WriteRight.h"

#include "common/Exceptions.h"
#include "common/QntrAssert.h"
#include "server/Session.h"
#include "server/core/MenuActionRights.h"

void RequireWriteRight(Database* database, const SessionUser& user, const WriteRight& right, const QString& what)
{
    if (!right.declared())
        throw Exception(u"%1 no declara quién puede modificar sus datos: nadie puede hacerlo."_qs.arg(what));
    if (right.checkedInside)
        return;
    // Groups come first as they need no database: a null one is accepted when a group matches.
    for (const int group : right.groups)
        if (user.inGroup(group))
            return;
    for (const QString& action : right.menuActions) {
        QNTR_ASSERT(database, u"%1 se protege por el menú y no tiene base de datos."_qs.arg(what));
        if (MenuActionRights::ReachesMenuAction(*database, user.groups, action))
            return;
    }
    throw Exception(u"El usuario %1 no tiene permiso para modificar estos datos."_qs.arg(user.userName));
}
