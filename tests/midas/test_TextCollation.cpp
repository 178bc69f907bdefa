/*
 * Exercises text and value comparison under Spanish reading order, with and without case
 * sensitivity. CompareText is checked directly and through the sort helper, then TextSortKey is
 * held to the same order, since a key that disagreed would sort rows differently from a direct
 * comparison. CompareValues is checked last, across numbers, dates, texts, bytes and null.
 */
#include "midas/TextCollation.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

QStringList sorted(QStringList texts, bool caseInsensitive)
{
    std::stable_sort(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
        return CompareText(a, b, caseInsensitive) < 0;
    });
    return texts;
}

} // namespace

TEST(TextCollation, SpanishReaderOrderInBothModes)
{
    // Plain code point order would put Zeta first and ábaco and ñandú last. Here á sorts as a, ñ
    // falls between n and o, and the capital Z has no effect.
    const QStringList expected{u"ábaco"_qs, u"nube"_qs, u"ñandú"_qs, u"oca"_qs, u"Zeta"_qs};
    const QStringList input{u"Zeta"_qs, u"ñandú"_qs, u"oca"_qs, u"ábaco"_qs, u"nube"_qs};
    EXPECT_EQ(sorted(input, true), expected);
    EXPECT_EQ(sorted(input, false), expected);
}

TEST(TextCollation, CaseInsensitiveIgnoresCaseButNotAccents)
{
    EXPECT_EQ(CompareText(u"PÉREZ", u"pérez", true), 0);
    EXPECT_NE(CompareText(u"PEREZ", u"pérez", true), 0);
    EXPECT_NE(CompareText(u"Perez", u"perez", false), 0);
    // Case-sensitive equality means identical texts, even where the
    // collation alone would not tell them apart.
    EXPECT_EQ(CompareText(u"abc", u"abc", false), 0);
    // One precomposed character against a letter plus combining accent: they look the same but are
    // different texts, so case-sensitive comparison must separate them.
    EXPECT_NE(CompareText(u"\u00e1", u"a\u0301", false), 0);
}

TEST(TextCollation, SortKeysOrderLikeCompareText)
{
    const QStringList texts{u"Zeta"_qs, u"ñandú"_qs, u"ábaco"_qs, u"ABACO"_qs, u"nz"_qs};
    for (bool ci : {false, true}) {
        for (const QString& a : texts) {
            for (const QString& b : texts) {
                const int byKey = TextSortKey(a, ci).compare(TextSortKey(b, ci));
                const int direct = CompareText(a, b, ci);
                // Equal keys settle the matter just in case-insensitive mode. In case-sensitive
                // mode CompareText may still separate texts whose keys tie, so that combination is
                // left unchecked.
                if (byKey != 0) {
                    EXPECT_EQ(byKey < 0, direct < 0) << a.toStdString() << " " << b.toStdString();
                } else if (ci) {
                    EXPECT_EQ(direct, 0);
                }
            }
        }
    }
}

TEST(TextCollation, CompareValuesOrdersAcrossKinds)
{
    struct Case { Variant a; Variant b; int expected; };
    // Currency raw units are ten-thousandths, so raw 30000 equals 3. The pair around
    // 9007199254740992 (2 to the 53rd) differs by one and would tie if compared as doubles. NaN
    // sorts below -1e300, which gives it a fixed place.
    const Case cases[] = {
        {Variant::null(), Variant(), 0},
        {Variant::null(), Variant(-5), -1},
        {Variant(), Variant(u"a"), -1},
        {Variant(false), Variant(true), -1},
        {Variant(2), Variant(qint64(10)), -1},
        {Variant(3), Variant(Currency::fromRaw(30000)), 0},
        {Variant(Currency::fromRaw(1000)), Variant(0.1), 0},
        {Variant(Currency::fromRaw(-1)), Variant(0), -1},
        {Variant(qint64(9007199254740993LL)), Variant(qint64(9007199254740992LL)), 1},
        {Variant(TDateTime::encodeDate(2024, 1, 2)), Variant(TDateTime::encodeDate(2024, 1, 1)), 1},
        {Variant(TDateTime(1.0)), Variant(1), 0},
        {Variant(u"b"), Variant(u"Á"), 1},
        {Variant(QByteArray("\x01\x02")), Variant(QByteArray("\x01\x03")), -1},
        {Variant(5), Variant(u"1"), -1}, // numbers before texts: no silent conversion
        {Variant(std::nan("")), Variant(-1e300), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareValues(c.a, c.b, false), c.expected) << c.a.debugText().toStdString() << " vs "
                                                             << c.b.debugText().toStdString();
        // Swapping the operands must negate the result, and a sort needs that symmetry. The exact
        // match also requires results of -1, 0 or 1, not just the right sign.
        EXPECT_EQ(CompareValues(c.b, c.a, false), -c.expected);
    }
    EXPECT_EQ(CompareValues(Variant(u"ÑANDÚ"), Variant(u"ñandú"), true), 0);
    EXPECT_NE(CompareValues(Variant(u"ÑANDÚ"), Variant(u"ñandú"), false), 0);
}
