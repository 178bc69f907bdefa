#pragma once

#include <QString>

class Database;

// The passwords members keep for outside services: the service needs the
// password itself, so it cannot be hashed; the server keeps it sealed
// (libsodium's secretbox) under a key of its own and opens it only for the
// client that edits it.
//
// The key is 32 random bytes, base64 in a file only its owner may read: the
// file the server's settings name, or, when none was named, the file beside
// an SQLite database ("qntr.sqlite.key"). A missing file is created with a
// new key on first use. The key is never logged.
namespace ServicePasswords {

// The file the server's settings name; empty falls back to the database's.
void SetKeyFile(const QString& path);

// The text stored for a password: "sbx1:" and the base64 of nonce and box.
// An empty or Null password is stored as it is.
QString Seal(Database& database, const QString& password);
// The password a stored text holds. A text stored before passwords were
// sealed comes back as it is; one sealed under another key raises an
// Exception in Spanish.
QString Open(Database& database, const QString& stored);
bool IsSealed(const QString& stored);

} // namespace ServicePasswords
