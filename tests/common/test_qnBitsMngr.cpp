/*
 * Tests the set of 256 user groups kept as 32 bytes, one bit to a group. Groups are numbered from
 * 1, and the lowest number in a byte takes its highest bit. The tests cover setting and reading
 * bits, loading the stored bytes and checking whether two sets share a group.
 */
#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::StrEq;
using testing::ThrowsMessage;

namespace qnBitsMngrTest {

TEST(GroupSet, GroupsMapToBytesHighBitFirst)
{
    struct Case
    {
        int group;
        size_t byte;
        quint8 value;
    };
    // Group g sits in byte (g - 1) / 8 under the mask 128 >> ((g - 1) % 8). For group 100 that is
    // 99 / 8 = 12 with remainder 3, hence byte 12 and 128 >> 3 = 16.
    const Case cases[] = {{1, 0, 128}, {8, 0, 1}, {9, 1, 128}, {16, 1, 1}, {100, 12, 16}, {256, 31, 1}};
    for (const Case& c : cases) {
        TGroupSet flags{};
        ActivateBit(c.group, flags);
        TGroupSet expected{};
        expected[c.byte] = c.value;
        EXPECT_EQ(flags, expected) << c.group;
        EXPECT_TRUE(BitIsActive(flags, c.group)) << c.group;
        // Reads back the other 255 groups, so a bit that answers for two groups is noticed.
        for (int other = 1; other <= 256; ++other) {
            if (other != c.group) {
                ASSERT_FALSE(BitIsActive(flags, other)) << c.group << " " << other;
            }
        }
    }
}

// Despite its name, ActivateBit flips the bit: a second call with the same group clears it. Code
// that wants the group set has to look with BitIsActive first.
TEST(GroupSet, ActivateBitToggles)
{
    TGroupSet flags{};
    ActivateBit(1, flags);
    EXPECT_EQ(flags[0], 128);
    ActivateBit(3, flags);
    EXPECT_EQ(flags[0], 128 + 32);
    ActivateBit(1, flags);
    EXPECT_EQ(flags[0], 32);
    ActivateBit(3, flags);
    EXPECT_EQ(flags, TGroupSet{});
}

TEST(GroupSet, BitsWithinAByte)
{
    EXPECT_TRUE(BitActiveInChar(0x80, 1));
    EXPECT_FALSE(BitActiveInChar(0x80, 2));
    EXPECT_TRUE(BitActiveInChar(0x01, 8));
    EXPECT_EQ(ActivateBitInChar(0x00, 1), 0x80);
    // The same flip within one byte: bit 8 was set and is cleared.
    EXPECT_EQ(ActivateBitInChar(0xFF, 8), 0xFE);
}

TEST(GroupSet, OutOfRangeBitsFailTheAssertion)
{
    TGroupSet flags{};
    // Compared in full, leading blank included.
    const char* activateBit = " ActivateBit: El valor Bit debe estar entre 1 y 255";
    const char* bitIsActive = "BitIsActive: El valor Bit debe estar entre 1 y 255";
    for (int bit : {0, 257, -1}) {
        EXPECT_THAT([&] { ActivateBit(bit, flags); }, ThrowsMessage<EAssertionFailed>(StrEq(activateBit))) << bit;
        EXPECT_THAT([&] { BitIsActive(flags, bit); }, ThrowsMessage<EAssertionFailed>(StrEq(bitIsActive))) << bit;
    }
    for (int bit : {0, 9}) {
        EXPECT_THAT([&] { BitActiveInChar(0, bit); },
                    ThrowsMessage<EAssertionFailed>(StrEq("BitActiveInChar: El valor de Bit debe estar entre 1 y 8")));
        EXPECT_THAT([&] { ActivateBitInChar(0, bit); },
                    ThrowsMessage<EAssertionFailed>(StrEq("ActivateBitInChar: El valor Bit debe estar entre 1 y 8")));
    }
    // The refused calls must have left the set untouched.
    EXPECT_EQ(flags, TGroupSet{});
}

TEST(GroupSet, StoredFormIsCutOrPaddedTo32Bytes)
{
    EXPECT_EQ(StrToFlags(QByteArray()), TGroupSet{});

    // Three bytes fill the front and the rest becomes zero. The length is explicit because of the
    // zero byte in the middle.
    const TGroupSet short_ = StrToFlags(QByteArray("\x80\x00\x01", 3));
    EXPECT_TRUE(BitIsActive(short_, 1));
    EXPECT_TRUE(BitIsActive(short_, 24));
    EXPECT_EQ(short_[3], 0);

    QByteArray long_(40, '\0');
    // Byte 31 is the last one kept; byte 32 and what follows are dropped.
    long_[31] = '\x01';
    long_[32] = '\xff';
    const TGroupSet cut = StrToFlags(long_);
    EXPECT_TRUE(BitIsActive(cut, 256));
    TGroupSet expected{};
    expected[31] = 1;
    EXPECT_EQ(cut, expected);
}

TEST(GroupSet, IntersectNeedsASharedGroup)
{
    TGroupSet user{}, menu{}, empty{};
    ActivateBit(2, user);
    ActivateBit(200, user);
    // Groups 2 and 3 share a byte but not a bit, so comparing whole bytes for content would
    // wrongly report a match.
    ActivateBit(3, menu);
    EXPECT_FALSE(FlagsIntersect(user, menu));
    ActivateBit(200, menu);
    EXPECT_TRUE(FlagsIntersect(user, menu));
    EXPECT_TRUE(FlagsIntersect(menu, user));
    // An empty set is visible to nobody.
    EXPECT_FALSE(FlagsIntersect(user, empty));
    EXPECT_FALSE(FlagsIntersect(empty, empty));
}

} // namespace qnBitsMngrTest
