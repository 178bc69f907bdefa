/*
 * Checks the rules that price a single voucher line. PriceLine takes a request and an article,
 * finds net and final unit prices, applies the line's own discount and then the global factor, and
 * multiplies by the quantity to get the amount and its taxes. Unit prices keep four decimals,
 * while amounts are rounded to the book's. The tests also cover chained provider discounts,
 * replacing the factor of a line already priced, and the requests that must be refused.
 */
#include "server/vouchers/PricingRules.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace PricingRulesTests {

// Two percentage taxes and a fixed 5.00 per unit, which neither discounts nor the global factor
// may change.
const PricingTax Iva21{1, u"IVA 21%"_qs, 21_cur, {}};
const PricingTax Iva105{2, u"IVA 10,5%"_qs, 10.5_cur, {}};
const PricingTax Internal{3, u"Impuesto interno"_qs, {}, 5_cur};

// Leaving listFinal out means the list has no final price, so PriceLine has to build it from the
// net and the taxes.
PricingArticle article(QList<PricingTax> taxes, Currency listNet = {}, std::optional<Currency> listFinal = {})
{
    PricingArticle result;
    result.artId = 7;
    result.codArt = u"A7"_qs;
    result.descripcion = u"Yerba 1 kg"_qs;
    result.lstPrId = 1;
    result.prLstNeto = listNet;
    result.prLstFinal = listFinal;
    result.taxes = std::move(taxes);
    return result;
}

// Each row is filled by position and nearly all members are Currency, so a value put in the wrong
// place still compiles.
struct LineCase
{
    const char* name;
    QList<PricingTax> taxes;
    // Method 1 reads price as the net and method 2 as the final price, taxes included.
    int method;
    // The line's discount comes as a percentage or as a unit amount, negative to take off; the
    // cases never give both.
    Currency price, cant, percent, amount, factor;
    // expected
    Currency neto, final, netoDetDr, finalDetDr, netoDr, finalDr, importe, base, totImptos, fixedTaxes;
};

// Worked by hand: every rounding half away from zero, prices to 4 decimals,
// amounts to 2.
const LineCase Lines[] = {
    {"method 1, VAT 21", {Iva21}, 1, 100_cur, 2_cur, {}, {}, 1_cur,
     100_cur, 121_cur, 100_cur, 121_cur, 100_cur, 121_cur, 242_cur, 200_cur, 42_cur, {}},
    // 100 / 1.21 = 82.644628...; 3 x 82.6446 = 247.9338; 21 % of 247.93 = 52.0653
    {"method 2, VAT 21", {Iva21}, 2, 100_cur, 3_cur, {}, {}, 1_cur,
     82.6446_cur, 100_cur, 82.6446_cur, 100_cur, 82.6446_cur, 100_cur, 300_cur, 247.93_cur, 52.07_cur, {}},
    // 80 x 1.105 + 5 = 93.40; 1.5 x 93.40 = 140.10 = 120.00 + 12.60 + 7.50
    {"method 1, VAT 10.5 and a fixed tax", {Iva105, Internal}, 1, 80_cur, 1.5_cur, {}, {}, 1_cur,
     80_cur, 93.4_cur, 80_cur, 93.4_cur, 80_cur, 93.4_cur, 140.1_cur, 120_cur, 20.1_cur, 7.5_cur},
    {"method 2, VAT 10.5 and a fixed tax", {Iva105, Internal}, 2, 93.4_cur, 1_cur, {}, {}, 1_cur,
     80_cur, 93.4_cur, 80_cur, 93.4_cur, 80_cur, 93.4_cur, 93.4_cur, 80_cur, 13.4_cur, 5_cur},
    {"line discount of 10 %", {Iva21}, 1, 100_cur, 1_cur, -10_cur, {}, 1_cur,
     100_cur, 121_cur, 90_cur, 108.9_cur, 90_cur, 108.9_cur, 108.9_cur, 90_cur, 18.9_cur, {}},
    // 121 - 5 = 116 final; 116 / 1.21 = 95.867768...; 2 x 95.8678 = 191.7356
    {"line discount of 5.00 on the final price", {Iva21}, 2, 121_cur, 2_cur, {}, -5_cur, 1_cur,
     100_cur, 121_cur, 95.8678_cur, 116_cur, 95.8678_cur, 116_cur, 232_cur, 191.74_cur, 40.27_cur, {}},
    {"line surcharge of 10 %, method 2, fixed tax untouched", {Iva21, Internal}, 2, 126_cur, 1_cur, 10_cur, {},
     1_cur, 100_cur, 126_cur, 110_cur, 138.1_cur, 110_cur, 138.1_cur, 138.1_cur, 110_cur, 28.1_cur, 5_cur},
    // factor of 10 % and -5 %: 1.10 x 0.95; 121 x 1.045 = 126.445 -> 126.45;
    // 21 % of 104.50 = 21.945 -> 21.95 (ties to even would give 21.94)
    {"global factor 1.045", {Iva21}, 1, 100_cur, 1_cur, {}, {}, 1.045_cur,
     100_cur, 121_cur, 100_cur, 121_cur, 104.5_cur, 126.445_cur, 126.45_cur, 104.5_cur, 21.95_cur, {}},
    // (100 - 5) / 1.21 = 78.5124; 78.5124 x 1.025 = 80.47521; (100 - 5) x
    // 1.025 + 5 = 102.375; 4 x 80.4752 = 321.9008; 21 % of 321.90 = 67.599
    {"global factor 1.025, method 2, VAT and a fixed tax", {Iva21, Internal}, 2, 100_cur, 4_cur, {}, {}, 1.025_cur,
     78.5124_cur, 100_cur, 78.5124_cur, 100_cur, 80.4752_cur, 102.375_cur, 409.5_cur, 321.9_cur, 87.6_cur, 20_cur},
    {"line discount and then the global factor", {Iva21}, 1, 200_cur, 1_cur, -10_cur, {}, 1.025_cur,
     200_cur, 242_cur, 180_cur, 217.8_cur, 184.5_cur, 223.245_cur, 223.25_cur, 184.5_cur, 38.75_cur, {}},
    {"a return: negative quantity", {Iva21}, 1, 100_cur, -1_cur, {}, {}, 1.045_cur,
     100_cur, 121_cur, 100_cur, 121_cur, 104.5_cur, 126.445_cur, -126.45_cur, -104.5_cur, -21.95_cur, {}},
};

class PricingLineTable : public testing::TestWithParam<LineCase>
{
};

TEST_P(PricingLineTable, PricesTheLineAndItsTaxes)
{
    const LineCase& c = GetParam();
    // cantDec and bzoId are left at their defaults; the expected amounts count on two decimals.
    PricingRequest request;
    request.artId = 7;
    request.cant = c.cant;
    request.metCalcId = c.method;
    request.precio = c.price;
    request.porcDtoRgo = c.percent;
    request.impDtoRgo = c.amount;
    request.factor = c.factor;
    // No case uses 50.00 as its price, so a line that wrongly took the list price would be caught.
    const PricedLine line = PriceLine(request, article(c.taxes, 50_cur, 60.5_cur));
    EXPECT_EQ(line.prNeto, c.neto);
    EXPECT_EQ(line.prFinal, c.final);
    EXPECT_EQ(line.prNetoDetDr, c.netoDetDr);
    EXPECT_EQ(line.prFinalDetDr, c.finalDetDr);
    EXPECT_EQ(line.prNetoDr, c.netoDr);
    EXPECT_EQ(line.prFinalDr, c.finalDr);
    EXPECT_EQ(line.importe, c.importe);
    EXPECT_EQ(line.saldo, c.importe);
    // With two decimals in the book this total and the line's amount are the same; they differ in
    // books with fewer.
    EXPECT_EQ(line.prFinalDrTotal, c.importe);
    EXPECT_EQ(line.prNetoDrTotal, c.base);
    EXPECT_EQ(line.totImptos, c.totImptos);
    EXPECT_EQ(line.totImptosMontoFijo, c.fixedTaxes);
    EXPECT_EQ(line.porcDtoRgo, c.percent);
    // A unit amount comes back as given only when there is no percentage; otherwise it is derived
    // from the percentage, which has its own test below.
    if (c.percent.isZero()) {
        EXPECT_EQ(line.impDtoRgo, c.amount);
    }
    ASSERT_EQ(line.taxes.size(), c.taxes.size());
    Currency taxSum;
    // Each tax is charged on the same net, not on top of the others: 120.00 bears 12.60 at 10.5 %
    // and 7.50 fixed, 20.10 in all.
    for (const PricedTax& tax : line.taxes) {
        EXPECT_EQ(tax.baseImponible, c.base);
        taxSum += tax.montoImpto;
    }
    EXPECT_EQ(taxSum, c.totImptos);
}

INSTANTIATE_TEST_SUITE_P(Cases, PricingLineTable, testing::ValuesIn(Lines),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and needs them to be unique: "method 1, VAT 21" becomes
                             // method_1__VAT_21.
                             std::string name = info.param.name;
                             // Each character is cast to unsigned char first because isalnum is
                             // undefined for negative values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A line's percentage comes back with the unit amount it takes off or adds,
// on the price the clerk gave and before the global factor.
TEST(PricingRules, ALinePercentageComesBackWithItsUnitAmount)
{
    const struct
    {
        const char* name;
        QList<PricingTax> taxes;
        int method;
        Currency price, percent, factor, amount;
    } cases[] = {
        {"discount on the net price", {Iva21}, 1, 4200_cur, -10_cur, 1_cur, -420_cur},
        {"surcharge on the final price, fixed tax untouched", {Iva21, Internal}, 2, 126_cur, 10_cur, 1_cur, 12.1_cur},
        {"discount before a global factor", {Iva21}, 1, 200_cur, -10_cur, 1.025_cur, -20_cur},
        {"a third of a cent rounds", {}, 1, 0.1_cur, -33.3333_cur, 1_cur, -0.0333_cur},
    };
    // The percentage skips the fixed tax: 10 % of 126 - 5 = 121 is 12.10. It also ignores the
    // factor, so 10 % of 200.00 stays 20.00 with 1.025.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PricingRequest request;
        request.artId = 7;
        // A quantity other than 1 shows that the amount is per unit: -420.00 comes back, not
        // -1260.00.
        request.cant = 3_cur;
        request.metCalcId = c.method;
        request.precio = c.price;
        request.porcDtoRgo = c.percent;
        request.factor = c.factor;
        const PricedLine line = PriceLine(request, article(c.taxes));
        EXPECT_EQ(line.porcDtoRgo, c.percent);
        EXPECT_EQ(line.impDtoRgo, c.amount);
    }
}

TEST(PricingRules, EachTaxRowCarriesItsOwnAmount)
{
    // No method is set, and the result shows the default reads the price as net.
    PricingRequest request;
    request.cant = 2_cur;
    request.precio = 100_cur;
    const PricedLine line = PriceLine(request, article({Iva21, Iva105, Internal}));
    ASSERT_EQ(line.taxes.size(), 3);
    EXPECT_EQ(line.taxes[0].montoImpto, 42_cur);
    EXPECT_EQ(line.taxes[1].montoImpto, 21_cur);
    EXPECT_EQ(line.taxes[2].montoImpto, 10_cur);
    // Rates add up before they are applied: 21 + 10.5 = 31.5 %, so 100.00 becomes 131.50, and the
    // fixed 5.00 makes it 136.50.
    EXPECT_EQ(line.totAlicuota, 31.5_cur);
    EXPECT_EQ(line.totImptosMontoFijo, 10_cur);
    EXPECT_EQ(line.prFinal, 136.5_cur);
}

TEST(PricingRules, ListPricesAndMethodsWithoutAPriceTakeTheList)
{
    PricingRequest request;
    request.cant = 1_cur;
    // With method 0 the request brings no price, so net and final are taken from the article's
    // list.
    request.metCalcId = 0;
    const PricedLine fromList = PriceLine(request, article({Iva21}, 50_cur, 60.5_cur));
    EXPECT_EQ(fromList.prLstNeto, 50_cur);
    EXPECT_EQ(fromList.prLstFinal, 60.5_cur);
    EXPECT_EQ(fromList.prNeto, 50_cur);
    EXPECT_EQ(fromList.prFinal, 60.5_cur);
    EXPECT_EQ(fromList.lstPrId, 1);

    // A provider's price has no final price of its own: its taxes make it.
    request.bzoId = 2;
    request.metCalcId = 1;
    // The list has no final price this time: 171 x 1.21 = 206.91.
    request.precio = 171_cur;
    const PricedLine provider = PriceLine(request, article({Iva21}, 171_cur));
    EXPECT_EQ(provider.prLstFinal, 206.91_cur);
}

TEST(PricingRules, ChainedProviderDiscountsApplyOneAfterTheOther)
{
    // 200 x 0.90 = 180, then x 0.95 = 171; adding the two percentages first would give 170.
    EXPECT_EQ(ChainedDiscounts(200_cur, {-10_cur, -5_cur}), 171_cur);
    EXPECT_EQ(ChainedDiscounts(200_cur, {}), 200_cur);
    // 10.01 x 0.6667 = 6.673667 -> 6.6737; x 0.95 = 6.340015 -> 6.3400
    EXPECT_EQ(ChainedDiscounts(10.01_cur, {-33.33_cur, -5_cur}), 6.34_cur);
    // Equal and opposite percentages don't cancel out: 110.00 less 10 % is 99.00.
    EXPECT_EQ(ChainedDiscounts(100_cur, {10_cur, -10_cur}), 99_cur);
}

TEST(PricingRules, AProviderVoucherWithoutItemisedVatCarriesNoTaxes)
{
    PricingRequest request;
    request.bzoId = 2;
    request.cant = 2_cur;
    request.precio = 171_cur;
    // The article still has both taxes, and this flag on a provider voucher drops them, the fixed
    // one included, so net and final prices coincide.
    request.ivaNoDiscrim = true;
    const PricedLine line = PriceLine(request, article({Iva21, Internal}, 171_cur));
    EXPECT_TRUE(line.taxes.isEmpty());
    EXPECT_EQ(line.prFinal, 171_cur);
    EXPECT_EQ(line.prLstFinal, 171_cur);
    EXPECT_EQ(line.importe, 342_cur);
    EXPECT_EQ(line.totImptos, Currency());
}

// A new factor reprices a line exactly as pricing it afresh with that factor.
TEST(PricingRules, ANewGlobalFactorGivesWhatPricingAfreshGives)
{
    for (int method : {1, 2}) {
        PricingRequest request;
        request.cant = 3_cur;
        request.metCalcId = method;
        request.precio = 99.99_cur;
        request.porcDtoRgo = -7_cur;
        request.factor = 1.045_cur;
        PricedLine repriced = PriceLine(request, article({Iva21, Internal}));
        // The new factor replaces the old one instead of multiplying it: 1.045 followed by 1.025
        // must not end up as 1.071125. The line is changed in place, with the same decimals it was
        // priced with.
        ApplyGlobalFactor(repriced, 1.025_cur, request.cantDec);
        request.factor = 1.025_cur;
        const PricedLine fresh = PriceLine(request, article({Iva21, Internal}));
        EXPECT_EQ(repriced.prNetoDr, fresh.prNetoDr) << method;
        EXPECT_EQ(repriced.prFinalDr, fresh.prFinalDr) << method;
        EXPECT_EQ(repriced.importe, fresh.importe) << method;
        EXPECT_EQ(repriced.totImptos, fresh.totImptos) << method;
    }
}

TEST(PricingRules, RequestsNoVoucherCanMakeAreRefusedInSpanish)
{
    PricingRequest request;
    request.cant = 1_cur;
    request.factor = -1_cur;
    EXPECT_THROW(PriceLine(request, article({Iva21})), Exception);
    // Each value is put right before the next one is spoiled, so each refusal has a single cause.
    request.factor = 1_cur;
    request.cantDec = 5;
    EXPECT_THROW(PriceLine(request, article({Iva21})), Exception);
    // Rates of -100 % or less leave no net price to find.
    request.cantDec = 2;
    // Method 2 divides the final price by 1 + rate / 100, which is zero at -100 %.
    request.metCalcId = 2;
    request.precio = 10_cur;
    try {
        PriceLine(request, article({PricingTax{9, u"Alícuota errónea"_qs, -100_cur, {}}}));
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_NE(error.message().indexOf(u"alícuotas"_qs), -1);
    }
}

// The line total is a voucher amount, rounded to the book's decimals.
TEST(PricingRules, TheLineTotalTakesTheBooksDecimals)
{
    struct Case
    {
        int cantDec;
        Currency importe;
    };
    // 3 x 12.221 = 36.663, which gives 37, 36.7 and 36.66 with 0, 1 and 2 decimals.
    for (const Case& c : {Case{0, 37_cur}, Case{1, 36.7_cur}, Case{2, 36.66_cur}}) {
        PricingRequest request;
        request.cant = 3_cur;
        request.cantDec = c.cantDec;
        request.precio = 10.1_cur;
        const PricedLine line = PriceLine(request, article({Iva21}));
        // The unit price keeps its decimals whatever the book uses; the rounding to cantDec comes
        // after the multiplication by the quantity.
        EXPECT_EQ(line.prFinalDr, 12.221_cur);
        EXPECT_EQ(line.prFinalDrTotal, 36.66_cur) << "the totals keep 2 decimals";
        EXPECT_EQ(line.importe, c.importe) << c.cantDec;
        EXPECT_EQ(line.saldo, c.importe);
    }
}

} // namespace PricingRulesTests
