#pragma once

#include <QByteArray>
#include <QString>

class Database;
struct SessionUser;

// The right a main-menu entry gives: the groups of its permission row are
// the ones that may use the window it opens, so the server lets them, and
// only them, write what that window writes.
namespace MenuActionRights {

// True when userGroups (a stored group set) shares a group with the
// permission row of a menu entry that runs action; false for an action that
// no entry runs or whose entries name no group.
bool ReachesMenuAction(Database& database, const QByteArray& userGroups, const QString& action);

// Raises a Spanish error when the user reaches no menu entry of action.
void RequireMenuAction(Database& database, const SessionUser& user, const QString& action);
// The same for a user named by id (an apply's rule), with his stored groups.
void RequireMenuAction(Database& database, int userId, const QString& action);

} // namespace MenuActionRights
