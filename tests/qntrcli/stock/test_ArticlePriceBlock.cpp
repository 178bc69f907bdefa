#include "qntrcli/stock/ArticlePriceBlock.h"

#include <gtest/gtest.h>

namespace ArticlePriceBlockTests {

using namespace ArticlePriceBlock;

Currency cur(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

TEST(ArticlePriceBlock, CostsAddPercentagesOfThePurchasePriceOrTheirAmount)
{
    const struct
    {
        const char* purchase;
        QList<CostLine> costs;
        const char* expected;
    } cases[] = {
        {"100", {{cur("10"), cur("0")}, {cur("0"), cur("5")}}, "15"},
        // A negative percentage counts as its amount, 0 here.
        {"100", {{cur("-3"), cur("0")}}, "0"},
        // A percentage wins over an amount typed beside it.
        {"200", {{cur("2.5"), cur("7")}}, "5"},
        // Each term rounds to four decimals, ties to even: 1/3 % of 1.
        {"1", {{cur("0.3333"), cur("0")}, {cur("0.00005"), cur("0")}}, "0.0033"},
        {"0", {}, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcCostos(cur(c.purchase), c.costs), cur(c.expected)) << c.purchase << " -> " << c.expected;
}

TEST(ArticlePriceBlock, TaxesSkipThePurchaseProfileAndNeedANetPrice)
{
    const QList<TaxLine> vatAndFixed{{3, cur("21"), cur("0")}, {1, cur("0"), cur("2.5")}, {2, cur("10.5"), cur("0")}};
    const struct
    {
        const char* net;
        QList<TaxLine> taxes;
        const char* expected;
    } cases[] = {
        {"138", vatAndFixed, "31.48"},
        {"0", vatAndFixed, "0"},
        {"-5", vatAndFixed, "0"},
        // One rounding at the end, ties to even: 0.00005 -> 0.0000, 0.00015 -> 0.0002.
        {"0.0005", {{3, cur("10"), cur("0")}}, "0"},
        {"0.0015", {{3, cur("10"), cur("0")}}, "0.0002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcImptos(cur(c.net), c.taxes), cur(c.expected)) << c.net << " -> " << c.expected;
}

TEST(ArticlePriceBlock, MarginAndNetPriceFollowEachOther)
{
    EXPECT_EQ(NetoFromMargen(cur("115"), cur("20")), cur("138"));
    EXPECT_EQ(CalcMargen(cur("138"), cur("115"), cur("0")), cur("20"));
    EXPECT_EQ(NetoFromMargen(cur("100"), cur("-10")), cur("90"));
    EXPECT_EQ(CalcMargen(cur("90"), cur("100"), cur("0")), cur("-10"));
    // Without a cost price the stored margin stays and the net price is 0.
    EXPECT_EQ(CalcMargen(cur("0"), cur("0"), cur("35")), cur("35"));
    EXPECT_EQ(NetoFromMargen(cur("0"), cur("35")), cur("0"));
    // Four decimals: 100 over a cost of 3 is 3233.3333...%.
    EXPECT_EQ(CalcMargen(cur("100"), cur("3"), cur("0")), cur("3233.3333"));
}

} // namespace ArticlePriceBlockTests
