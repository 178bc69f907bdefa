#pragma once

#include "common/Variant.h"

#include <QString>

class Database;
struct ApplyRow;
struct CallContext;

// Rights of the users module that depend on a row's values, beyond the
// write groups of its providers.
namespace UserAdminRules {

// Whether the user stored under userId belongs to group; a user without a
// row belongs to none.
bool StoredUserInGroup(Database& database, int userId, int group);

// A user row whose GRUPOS gains or loses the system administrators' group
// (a new one holding it, a deleted one that held it) is written only by a
// system administrator.
void GuardSysAdminGroupChange(const ApplyRow& row);

// The lookup text of a typed parameter is the server's own: the client may
// send it back as read, never changed.
void GuardStoredLookupText(const ApplyRow& row);

// The rows a typed parameter's stored lookup text reads, run read-only; any
// other text is refused, so a client cannot have the server run its SQL.
Variant LookupRowsOfStoredText(Database& database, const QString& lookupText);

} // namespace UserAdminRules
