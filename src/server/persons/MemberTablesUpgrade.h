#pragma once

class Database;

// Brings the member tables of a database made before agreement codes named
// their kind, benefits kept periods and adherents became persons to their
// present shape, keeping their rows. A database already in that shape is
// left alone.
void UpgradeMemberTables(Database& database);
