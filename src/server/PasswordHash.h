#pragma once

#include <QString>

#include <cstddef>

// Argon2id hashes of users' passwords in libsodium's string form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), with libsodium's
// interactive limits unless a test program lowers them.
namespace PasswordHash {

// Raises an Exception in Spanish when the hash cannot be computed (memory).
QString hash(const QString& password);
// False for a wrong password and for a stored text that is not a hash.
bool verify(const QString& storedHash, const QString& password);
// Spends what verify() spends, so that an unknown user cannot be told from a
// wrong password by the time the answer takes.
void verifyAgainstNothing(const QString& password);
// What one new hash costs in work and memory. A hash states its own cost in
// its text, so checking it always costs what making it did.
struct Cost
{
    unsigned long long operations;
    std::size_t memoryBytes;
};
// libsodium's interactive limits: what every server uses.
Cost interactiveCost();
// The cheapest the algorithm allows: test programs make and check thousands of
// hashes, and what they prove is who gets in, not how long a guess takes.
Cost minimalCost();
// For hashes made from now on; call before the first hash of the process.
void setCost(const Cost& cost);

// Makes the stand-in hash verifyAgainstNothing() uses now, so that the first
// unknown user is not slower than the rest.
void prepare();

} // namespace PasswordHash
