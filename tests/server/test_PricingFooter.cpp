#include "server/vouchers/PricingFooter.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace PricingFooterTests {

const PricingTax Iva21{1, u"IVA 21%"_qs, 21_cur, {}};
const PricingTax Iva105{2, u"IVA 10,5%"_qs, 10.5_cur, {}};
const PricingTax Internal{3, u"Impuesto interno"_qs, {}, 5_cur};

// A voucher with both VAT rates: 2 x 100.00 at 21 %, 1 x 50.00 at 10.5 %,
// 3 x 10.00 at 21 %.
QList<FooterLine> twoRates()
{
    return {
        FooterLine{200_cur, 242_cur, {PricedTax{Iva21, 200_cur, 42_cur}}},
        FooterLine{50_cur, 55.25_cur, {PricedTax{Iva105, 50_cur, 5.25_cur}}},
        FooterLine{30_cur, 36.3_cur, {PricedTax{Iva21, 30_cur, 6.3_cur}}},
    };
}

struct Expected
{
    int nroOrden;
    QString texto;
    Currency porc, base, monto, importe;
};

void expectRows(const QList<FooterRow>& rows, const QList<Expected>& expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].nroOrden);
        EXPECT_EQ(rows[i].nroOrden, expected[i].nroOrden);
        EXPECT_EQ(rows[i].texto, expected[i].texto);
        EXPECT_EQ(rows[i].porc, expected[i].porc);
        EXPECT_EQ(rows[i].baseImponible, expected[i].base);
        EXPECT_EQ(rows[i].montoImpto, expected[i].monto);
        EXPECT_EQ(rows[i].importe, expected[i].importe);
        const bool taxRow = rows[i].nroOrden >= 100;
        EXPECT_EQ(rows[i].bzoId.has_value(), taxRow);
        EXPECT_EQ(rows[i].id.has_value(), taxRow);
    }
}

TEST(PricingFooter, SubtotalTotalAndOneRowPerTax)
{
    const QList<FooterRow> rows = CalcFooter(twoRates(), {}, 2);
    expectRows(rows, {
                         {-100, u"Subtotal"_qs, {}, 280_cur, 53.55_cur, 333.55_cur},
                         {0, u"Total"_qs, {}, 280_cur, 53.55_cur, 333.55_cur},
                         {100, u"IVA 21%"_qs, 21_cur, 230_cur, 48.3_cur, 48.3_cur},
                         {101, u"IVA 10,5%"_qs, 10.5_cur, 50_cur, 5.25_cur, 5.25_cur},
                     });
    EXPECT_EQ(*rows[2].bzoId, TaxBusinessObject);
    EXPECT_EQ(*rows[2].id, 1);
    EXPECT_EQ(*rows[3].id, 2);
}

// Each global row applies to what the rows before it left: 10 % on 280.00 and
// 333.55, then -5 % on 308.00 and 366.91 (366.91 x 5 % = 18.3455 -> 18.35).
TEST(PricingFooter, GlobalRowsCompoundInTheirOrder)
{
    const QList<FooterRow> rows = CalcFooter(twoRates(), {10_cur, -5_cur}, 2);
    expectRows(rows, {
                         {-100, u"Subtotal"_qs, {}, 280_cur, 53.55_cur, 333.55_cur},
                         {-20, u" Descuento 5%"_qs, -5_cur, -15.4_cur, -2.95_cur, -18.35_cur},
                         {-10, u" Recargo 10%"_qs, 10_cur, 28_cur, 5.36_cur, 33.36_cur},
                         {0, u"Total"_qs, {}, 292.6_cur, 55.96_cur, 348.56_cur},
                         {100, u"IVA 21%"_qs, 21_cur, 230_cur, 48.3_cur, 48.3_cur},
                         {101, u"IVA 10,5%"_qs, 10.5_cur, 50_cur, 5.25_cur, 5.25_cur},
                     });
}

TEST(PricingFooter, GlobalPercentagesRoundToTheVoucherDecimals)
{
    // 2.5 % at 0 decimals is 3 %; at 2 it stays 2.5 %.
    const QList<FooterLine> one{FooterLine{100_cur, 121_cur, {PricedTax{Iva21, 100_cur, 21_cur}}}};
    const QList<FooterRow> whole = CalcFooter(one, {2.5_cur}, 0);
    EXPECT_EQ(whole[1].porc, 3_cur);
    EXPECT_EQ(whole[1].texto, u" Recargo 3%"_qs);
    const QList<FooterRow> cents = CalcFooter(one, {2.5_cur}, 2);
    EXPECT_EQ(cents[1].porc, 2.5_cur);
    EXPECT_EQ(cents[1].texto, u" Recargo 2,5%"_qs);
    EXPECT_EQ(cents[1].baseImponible, 2.5_cur);
    EXPECT_EQ(cents[1].importe, 3.03_cur); // 121 x 2.5 % = 3.025
    EXPECT_EQ(GlobalRowCaption(Currency()), u" Dto/Rgo 0%"_qs);
}

TEST(PricingFooter, AFixedTaxHasNoRateAndNoRowTakesTheTypedPerceptionsPlace)
{
    const QList<FooterLine> lines{
        FooterLine{80_cur, 93.4_cur, {PricedTax{Iva105, 80_cur, 8.4_cur}, PricedTax{Internal, 80_cur, 5_cur}}}};
    const QList<FooterRow> rows = CalcFooter(lines, {}, 2);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3].texto, u"Impuesto interno"_qs);
    EXPECT_EQ(rows[3].porc, Currency());
    EXPECT_EQ(rows[3].montoImpto, 5_cur);
    for (const FooterRow& row : rows)
        EXPECT_NE(row.nroOrden, 1);
}

TEST(PricingFooter, AnEmptyVoucherHasZeroSubtotalAndTotal)
{
    const QList<FooterRow> rows = CalcFooter({}, {}, 2);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].importe, Currency());
    EXPECT_EQ(rows[1].importe, Currency());
}

TEST(PricingFooter, MoreGlobalRowsOfAKindThanTheFooterHoldsAreRefused)
{
    EXPECT_THROW(CalcFooter(twoRates(), QList<Currency>(11, -1_cur), 2), Exception);
    EXPECT_NO_THROW(CalcFooter(twoRates(), QList<Currency>(10, -1_cur), 2));
}

} // namespace PricingFooterTests
