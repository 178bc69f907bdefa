#pragma once

#include <QString>

class Database;

// Whether a user may operate an account at a computer. Cash boxes and bank
// accounts (roots 1 and 2) hold the company's money: only the users they are
// assigned to (PC_USR_CTA), at that computer or at any (no PC_ID), operate
// them. Client and provider accounts are every clerk's.
// Returns 1 for an assigned account, 0 for one open to all, -1 when refused
// or when there is no such account.
int AccountPermission(Database& database, int account, int user, const QString& computer);

// The same rule as SQL over the SQL expressions of an account, its root type,
// a user and a computer name: true where AccountPermission is not -1.
QString OperableAccountSql(const QString& account, const QString& root, const QString& user,
                           const QString& computer);

// "number-name" of the account, "-" when there is none.
QString AccountText(Database& database, int account);
