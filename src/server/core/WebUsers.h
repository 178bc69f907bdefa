#pragma once

#include "server/ServerModule.h"

#include <QList>

class Migrations;
class TableDecl;

// Web (online-banking) users of clients and members. The server keeps only
// an Argon2id hash of a web user's password; which web interfaces are
// enabled is a setting of the server, not of the database.
namespace WebUsers {

const TableDecl& Table();
void AddMigrations(Migrations& migrations);

// The web interfaces the server's settings enable; none by default.
void SetEnabledApis(const QList<int>& apiIds);

// Calls 6 to 8 of rdmMDU.
// (sid, process, user name, password, document, name, interface, CLI_ID,
// phone, e-mail) -> [created, log text]
Variant CreateApiUsr(CallContext& context);
// (sid, interface) -> whether the interface is enabled
Variant IsApiEnabled(CallContext& context);
// (sid, interface, kind, CLI_ID) -> whether the client has a web user there
Variant ExistsApiUsr(CallContext& context);

} // namespace WebUsers
