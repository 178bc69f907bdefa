#pragma once

#include <QString>

// Argon2id hashes of users' passwords in libsodium's string form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), with its interactive limits.
namespace PasswordHash {

// Raises an Exception in Spanish when the hash cannot be computed (memory).
QString hash(const QString& password);
// False for a wrong password and for a stored text that is not a hash.
bool verify(const QString& storedHash, const QString& password);
// Spends what verify() spends, so that an unknown user cannot be told from a
// wrong password by the time the answer takes.
void verifyAgainstNothing(const QString& password);
// Makes the stand-in hash verifyAgainstNothing() uses now, so that the first
// unknown user is not slower than the rest.
void prepare();

} // namespace PasswordHash
