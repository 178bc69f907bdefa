/*
 * Checks small text helpers for zero padding, removing a substring and picking tokens at a
 * separator, mostly at their edges: text that is already long enough, empty input, overlapping
 * matches and positions out of range.
 */
#include "common/StrToolBox.h"

#include <gtest/gtest.h>

namespace StrToolBoxTest {

TEST(StrToolBox, PadZerosOnlyLengthens)
{
    EXPECT_EQ(PadZeros(QStringLiteral("123"), 5), QStringLiteral("00123"));
    EXPECT_EQ(PadZeros(QStringLiteral("123456"), 5), QStringLiteral("123456"));
    EXPECT_EQ(PadZeros(QString(), 3), QStringLiteral("000"));
}

TEST(StrToolBox, RemoveAllScansLeftToRight)
{
    EXPECT_EQ(RemoveAll(QStringLiteral("20-12345678-6"), QStringLiteral("-")), QStringLiteral("20123456786"));
    EXPECT_EQ(RemoveAll(QStringLiteral("aaa"), QStringLiteral("aa")), QStringLiteral("a"));
    // Text is not scanned again after a removal: taking "bc" out of "abbcc" leaves "abc", although
    // a new "bc" has formed.
    EXPECT_EQ(RemoveAll(QStringLiteral("abbcc"), QStringLiteral("bc")), QStringLiteral("abc"));
    EXPECT_EQ(RemoveAll(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
}

TEST(StrToolBox, TokensAtOneCharacterSeparators)
{
    struct Case
    {
        const char* text;
        int n;
        const char* token;
    };
    // Positions count from 1, and 0 acts like 1. Empty tokens count too, so "a;b;" has an empty
    // third one.
    const Case cases[] = {
        {"a;bb;ccc", 1, "a"}, {"a;bb;ccc", 2, "bb"}, {"a;bb;ccc", 3, "ccc"},
        {"a;bb;ccc", 9, "ccc"}, // beyond the last: the last
        {"a;bb;ccc", 0, "a"},   {"a;;c", 2, ""},     {"a;b;", 3, ""},
        {"whole", 1, "whole"},  {"whole", 2, "whole"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetToken(QString::fromUtf8(c.text), u';', c.n), QString::fromUtf8(c.token))
            << c.text << " " << c.n;

    // Without a separator the count is 0, not 1, although GetToken returns the whole text; a loop
    // over the count would skip such text.
    EXPECT_EQ(TokenCount(QStringLiteral("whole"), u';'), 0);
    EXPECT_EQ(TokenCount(QString(), u';'), 0);
    EXPECT_EQ(TokenCount(QStringLiteral("a;bb;ccc"), u';'), 3);
    EXPECT_EQ(TokenCount(QStringLiteral("a;b;"), u';'), 3);
}

} // namespace StrToolBoxTest
