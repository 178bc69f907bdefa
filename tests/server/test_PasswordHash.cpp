/*
 * Hashes passwords and verifies them against stored texts: right and wrong passwords, texts that
 * are not hashes, and hashes made at different costs. The cost is state shared through
 * PasswordHash, so a test that changes it has to set it back.
 */
#include "server/PasswordHash.h"

#include <gtest/gtest.h>

TEST(PasswordHash, StoresSaltedArgon2idHashesThatVerifyOnlyTheirPassword)
{
    const QString first = PasswordHash::hash(u"contraseña"_qs);
    const QString second = PasswordHash::hash(u"contraseña"_qs);
    EXPECT_TRUE(first.startsWith(u"$argon2id$"_qs));
    EXPECT_FALSE(first.contains(u"contraseña"_qs));
    EXPECT_NE(first, second); // each hash has its own salt
    EXPECT_TRUE(PasswordHash::verify(first, u"contraseña"_qs));
    EXPECT_TRUE(PasswordHash::verify(second, u"contraseña"_qs));
    // One letter or its case is enough to fail: passwords are not folded before the comparison.
    EXPECT_FALSE(PasswordHash::verify(first, u"contrasena"_qs));
    EXPECT_FALSE(PasswordHash::verify(first, u"Contraseña"_qs));
    EXPECT_FALSE(PasswordHash::verify(first, QString()));
}

TEST(PasswordHash, AStoredTextThatIsNotAHashNeverMatches)
{
    // A password left in the clear by hand, or an empty column, opens nothing.
    for (const QString& stored : {u"secreto"_qs, QString(), u"$argon2i$v=19$m=1,t=1,p=1$x$y"_qs})
        EXPECT_FALSE(PasswordHash::verify(stored, stored)) << stored.toStdString();
}

TEST(PasswordHash, AHashStatesItsCostAndChecksAtItWhateverTheCostOfTheDay)
{
    // Taken as the cost the tests run at, and set again below before the second hash.
    const PasswordHash::Cost testCost = PasswordHash::minimalCost();
    PasswordHash::setCost(PasswordHash::interactiveCost());
    const QString serverHash = PasswordHash::hash(u"clave"_qs);
    PasswordHash::setCost(testCost);
    const QString testHash = PasswordHash::hash(u"clave"_qs);
    // What a server stores is libsodium's interactive cost: 64 MiB, two passes.
    EXPECT_TRUE(serverHash.contains(u"$m=65536,t=2,"_qs)) << serverHash.toStdString();
    EXPECT_FALSE(testHash.contains(u"$m=65536,t=2,"_qs));
    // The minimal cost is in force here, so this passes only because verify takes the parameters
    // from the hash text. There m counts KiB: 65536 / 1024 = 64 MiB.
    EXPECT_TRUE(PasswordHash::verify(serverHash, u"clave"_qs));
    EXPECT_TRUE(PasswordHash::verify(testHash, u"clave"_qs));
    EXPECT_FALSE(PasswordHash::verify(serverHash, u"Clave"_qs));
}
