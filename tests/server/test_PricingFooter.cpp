/*
 * Checks the voucher footer, which turns priced lines and global percentages into a subtotal,
 * discount and surcharge rows, a total and one row per tax. Lines go through PriceLine, then
 * FooterLineOf, then CalcFooter, and a perception row can be computed from the finished rows and
 * added afterwards. The global factor given to the lines and the percentages given to the footer
 * must describe the same discounts, or the two cannot agree. Worked invoices pin exact cents, and
 * a seeded random run checks that the rows add up among themselves.
 */
#include "server/vouchers/PricingFooter.h"

#include "common/Exceptions.h"
#include "server/vouchers/PricingArithmetic.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <map>

namespace PricingFooterTests {

// Tax ids must differ, because the random test groups the lines' amounts by them.
const PricingTax Iva21{1, u"IVA 21%"_qs, 21_cur, {}};
const PricingTax Iva105{2, u"IVA 10,5%"_qs, 10.5_cur, {}};
const PricingTax Iva27{4, u"IVA 27%"_qs, 27_cur, {}};
const PricingTax Internal{3, u"Imp. Internos celulares"_qs, {}, 1500_cur};

// A line priced by the server's own rule: method 1 prices the net, 2 the final.
PricedLine priced(Currency cant, Currency price, QList<PricingTax> taxes, Currency factor = 1_cur, int cantDec = 2,
                  int method = 1, Currency ownPercent = {})
{
    PricingArticle article;
    article.artId = 7;
    article.taxes = std::move(taxes);
    PricingRequest request;
    request.cant = cant;
    request.cantDec = cantDec;
    request.metCalcId = method;
    request.precio = price;
    // The line's own percentage applies before the global factor, and it has no row of its own in
    // the footer.
    request.porcDtoRgo = ownPercent;
    request.factor = factor;
    return PriceLine(request, article);
}

QList<FooterLine> footerLines(const QList<PricedLine>& lines, int cantDec)
{
    QList<FooterLine> result;
    for (const PricedLine& line : lines)
        result.append(FooterLineOf(line, cantDec));
    return result;
}

// Finds a row by its order number rather than its position. The result refers into the list, so
// callers keep the list in a named variable; when no row matches, the failure is recorded and a
// static blank row keeps the reference valid.
const FooterRow& rowOf(const QList<FooterRow>& rows, int order)
{
    for (const FooterRow& row : rows)
        if (row.nroOrden == order)
            return row;
    static const FooterRow none{};
    ADD_FAILURE() << "no footer row " << order;
    return none;
}

// Filled by position: amount, net base, tax. An empty brace stands for zero.
struct Figures
{
    Currency importe, base, monto;
};

void expectFigures(const FooterRow& row, Figures expected)
{
    SCOPED_TRACE(row.texto.toStdString());
    EXPECT_EQ(row.importe, expected.importe);
    EXPECT_EQ(row.baseImponible, expected.base);
    EXPECT_EQ(row.montoImpto, expected.monto);
}

// The worked cases that disagreed by a cent or more depending on where the
// total was read, now one figure each.
TEST(PricingFooter, WorkedInvoicesAgreeToTheCent)
{
    // 3 x 1.01 at 21 % + 2 x 2.38 at 10.5 %, -10 % global: lines 3.30 + 4.73.
    {
        const QList<PricedLine> lines{priced(3_cur, 1.01_cur, {Iva21}, 0.9_cur), priced(2_cur, 2.38_cur, {Iva105}, 0.9_cur)};
        EXPECT_EQ(lines[0].importe + lines[1].importe, 8.03_cur);
        const QList<FooterRow> rows = CalcFooter(footerLines(lines, 2), {-10_cur}, 2);
        expectFigures(rowOf(rows, FooterTotalOrder), {8.03_cur, 7.01_cur, 1.02_cur});
        expectFigures(rowOf(rows, 100), {0.57_cur, 2.73_cur, 0.57_cur});
        expectFigures(rowOf(rows, 101), {0.45_cur, 4.28_cur, 0.45_cur});
        expectFigures(rowOf(rows, FooterSubtotalOrder), {8.93_cur, 7.79_cur, 1.14_cur});
        // The discount row closes the gap between subtotal and total instead of being rounded by
        // itself: 10 % of 8.93 would round to 0.89, but 8.93 - 8.03 is 0.90.
        expectFigures(rowOf(rows, -20), {-0.9_cur, -0.78_cur, -0.12_cur});
    }
    // Per-line rounding alone: 1.454 x 999.31 at 10.5 % is 1,605.56 gross.
    {
        const QList<PricedLine> lines{priced(1.454_cur, 999.31_cur, {Iva105})};
        const QList<FooterRow> rows = CalcFooter(footerLines(lines, 2), {}, 2);
        expectFigures(rowOf(rows, FooterTotalOrder), {1605.56_cur, 1453_cur, 152.56_cur});
        // The tax is what remains of the gross after the net: 1605.56 / 1.105 rounds to 1453.00,
        // leaving 152.56, while 10.5 % of 1453.00 would round to 152.57.
        expectFigures(rowOf(rows, 100), {152.56_cur, 1453_cur, 152.56_cur});
    }
    // A phone with its fixed internal tax, -10 %: the tax is not discounted.
    {
        // 350000 x 1.21 x 0.9 = 381150, plus the whole 1500 of fixed tax, makes 382650. The
        // discount row is therefore 10 % of 423500, not of the 425000 subtotal.
        const QList<PricedLine> lines{priced(1_cur, 350000_cur, {Iva21, Internal}, 0.9_cur)};
        EXPECT_EQ(lines[0].importe, 382650_cur);
        const QList<FooterRow> rows = CalcFooter(footerLines(lines, 2), {-10_cur}, 2);
        expectFigures(rowOf(rows, FooterSubtotalOrder), {425000_cur, 350000_cur, 75000_cur});
        expectFigures(rowOf(rows, -20), {-42350_cur, -35000_cur, -7350_cur});
        expectFigures(rowOf(rows, FooterTotalOrder), {382650_cur, 315000_cur, 67650_cur});
        expectFigures(rowOf(rows, 100), {66150_cur, 315000_cur, 66150_cur});
        expectFigures(rowOf(rows, 101), {1500_cur, 315000_cur, 1500_cur});
        // A fixed tax has no rate, so its row shows zero; the random test tells the two kinds of
        // tax row apart by this.
        EXPECT_EQ(rowOf(rows, 101).porc, Currency());
    }
    // A book without decimals has none in its footer either.
    {
        // 999.31 x 1.105 = 1104.2376 rounds to 1104, and 1104 / 1.105 rounds to a net of 999,
        // leaving 105 of tax.
        const QList<PricedLine> lines{priced(1_cur, 999.31_cur, {Iva105}, 1_cur, 0)};
        const QList<FooterRow> rows = CalcFooter(footerLines(lines, 0), {}, 0);
        expectFigures(rowOf(rows, FooterTotalOrder), {1104_cur, 999_cur, 105_cur});
    }
}

TEST(PricingFooter, RowsComeInOrderWithTheirCaptionsAndTaxIds)
{
    // The factor 1.045 is 1.10 x 0.95, the same two global percentages passed to CalcFooter below.
    const QList<PricedLine> lines{priced(2_cur, 100_cur, {Iva21}, 1.045_cur), priced(1_cur, 50_cur, {Iva105}, 1.045_cur)};
    const QList<FooterRow> rows = CalcFooter(footerLines(lines, 2), {10_cur, -5_cur}, 2);
    QList<int> orders;
    for (const FooterRow& row : rows)
        orders.append(row.nroOrden);
    EXPECT_EQ(orders, (QList<int>{-100, -20, -10, 0, 100, 101}));
    // The sign picks the word and is left out of the number; porc keeps it.
    EXPECT_EQ(rows[1].texto, u" Descuento 5%"_qs);
    EXPECT_EQ(rows[1].porc, -5_cur);
    EXPECT_EQ(rows[2].texto, u" Recargo 10%"_qs);
    EXPECT_EQ(rows[3].texto, u"Subtotal c/ Bonif."_qs) << "an itemised invoice shows it by its net";
    EXPECT_EQ(rows[4].bzoId, TaxBusinessObject);
    EXPECT_EQ(rows[4].id, 1);
    EXPECT_EQ(rows[5].id, 2);
    // Subtotal, global rows and total stand for no tax, so both optional references stay empty.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(rows[i].bzoId.has_value());
        EXPECT_FALSE(rows[i].id.has_value());
    }
    // The first global row in the voucher's order applies to the subtotal:
    // 10 % of 297.25 final (242.00 + 55.25) and of 250.00 net.
    EXPECT_EQ(rows[2].importe, 29.73_cur);
    EXPECT_EQ(rows[2].baseImponible, 25_cur);
}

TEST(PricingFooter, GlobalPercentagesRoundToTheVoucherDecimals)
{
    // The amounts of this line don't matter here; what is checked is the percentage in row 1, the
    // one global row between subtotal and total.
    const QList<FooterLine> one{FooterLine{1_cur, 121_cur, 121_cur, {Iva21}}};
    const QList<FooterRow> whole = CalcFooter(one, {2.5_cur}, 0);
    // The half rounds away from zero, so 2.5 becomes 3 in a voucher without decimals, and the
    // caption shows the rounded figure.
    EXPECT_EQ(whole[1].porc, 3_cur);
    EXPECT_EQ(whole[1].texto, u" Recargo 3%"_qs);
    const QList<FooterRow> cents = CalcFooter(one, {2.5_cur}, 2);
    EXPECT_EQ(cents[1].porc, 2.5_cur);
    EXPECT_EQ(cents[1].texto, u" Recargo 2,5%"_qs);
    EXPECT_EQ(GlobalRowCaption(Currency()), u" Dto/Rgo 0%"_qs);
}

TEST(PricingFooter, ThePerceptionRowCarriesItsTaxAndJoinsTheAmount)
{
    const QList<PricedLine> lines{priced(1_cur, 1000_cur, {Iva21})};
    const QList<FooterRow> rows = CalcFooter(footerLines(lines, 2), {}, 2);
    // The perception is 3 % of the total's net, 1000.00, and not of its 1210.00 gross. Its 30.00
    // then takes the voucher's amount to 1240.00.
    const FooterRow perception = PerceptionRow(rows, 3_cur, 9, 2);
    EXPECT_EQ(perception.nroOrden, FooterPerceptionOrder);
    EXPECT_EQ(perception.bzoId, TaxBusinessObject);
    EXPECT_EQ(perception.id, 9);
    EXPECT_EQ(perception.baseImponible, 1000_cur);
    EXPECT_EQ(perception.importe, 30_cur);
    EXPECT_EQ(FooterAmount(rows + QList<FooterRow>{perception}), 1240_cur);
    EXPECT_FALSE(PerceptionRow(rows, 3_cur, std::nullopt, 2).id.has_value());
}

TEST(PricingFooter, ALineWithOnlyItsAmountAndAnEmptyVoucher)
{
    // Prices and taxes are left at zero, so the amount is all FooterLineOf() has to go by.
    PricedLine amountOnly;
    amountOnly.cant = 1_cur;
    amountOnly.importe = 75.5_cur;
    const QList<FooterRow> rows = CalcFooter({FooterLineOf(amountOnly, 2)}, {}, 2);
    expectFigures(rowOf(rows, FooterSubtotalOrder), {75.5_cur, 75.5_cur, {}});
    expectFigures(rowOf(rows, FooterTotalOrder), {75.5_cur, 75.5_cur, {}});
    const QList<FooterRow> empty = CalcFooter({}, {}, 2);
    // Even without lines the subtotal and total rows are there, both at zero.
    ASSERT_EQ(empty.size(), 2);
    EXPECT_EQ(FooterAmount(empty), Currency());
}

TEST(PricingFooter, MoreGlobalRowsOfAKindThanTheFooterHoldsAreRefused)
{
    const QList<FooterLine> one{FooterLine{1_cur, 121_cur, 121_cur, {Iva21}}};
    // Ten global rows of one kind fit and the eleventh is refused, which keeps the order numbers
    // of discounts and surcharges from running into each other.
    EXPECT_THROW(CalcFooter(one, QList<Currency>(11, -1_cur), 2), Exception);
    EXPECT_NO_THROW(CalcFooter(one, QList<Currency>(10, -1_cur), 2));
}

// Thousands of random invoices: every figure a clerk, the books or the tax
// agency reads is the same one, at the book's decimals.
TEST(PricingFooter, EveryRandomInvoiceAgreesWithItself)
{
    // The fixed seed makes each run produce the same invoices, so the number printed with a
    // failure can be reproduced. Adding or moving a draw changes the invoices that follow it.
    QRandomGenerator random(20261215);
    // Raw units are ten-thousandths, and the upper bound is not included.
    const auto amount = [&](qint64 fromRaw, qint64 toRaw) { return Currency::fromRaw(random.bounded(fromRaw, toRaw)); };
    const QList<PricingTax> rates{Iva21, Iva105, Iva27};
    for (int invoice = 0; invoice < 4000; ++invoice) {
        const int cantDec = random.bounded(2) == 0 ? 0 : 2;
        // One unit of the book's last decimal in raw terms: 10000 is 1.00 and 100 is 0.01.
        const qint64 step = cantDec == 0 ? 10000 : 100;
        QList<Currency> globals;
        for (int g = random.bounded(3); g > 0; --g)
            globals.append(Currency::fromInt(random.bounded(-30, 21)));
        Currency factor = 1_cur;
        // Builds the factor as the product of the rounded percentages, at four decimals: 10 and -5
        // give 1.10 x 0.95 = 1.0450.
        for (const Currency& porc : globals)
            factor = MultiplyRounded(factor, Currency::fromInt(1) + PercentOfRounded(1_cur, porc.roundedHalfAwayFromZero(cantDec), 4), 4);

        QList<PricedLine> lines;
        // Keyed by tax id, with 0 for lines that have no percentage tax.
        std::map<int, Currency> grossByRate; // without fixed taxes
        Currency sum;
        for (int l = random.bounded(1, 13); l > 0; --l) {
            QList<PricingTax> taxes;
            // A draw of 3 means no percentage tax, so about a quarter of the lines go without one.
            const int rate = random.bounded(4);
            if (rate < 3)
                taxes.append(rates[rate]);
            const bool fixed = random.bounded(8) == 0;
            if (fixed)
                taxes.append(Internal);
            // Either a fractional quantity from 0.1 to just under 10 or a whole one from 1 to 10.
            Currency cant = random.bounded(3) == 0 ? amount(1000, 100000) : Currency::fromInt(random.bounded(1, 11));
            if (random.bounded(10) == 0)
                cant = -cant; // a return
            const Currency price = amount(100, 1000000000);
            const Currency own = random.bounded(4) == 0 ? Currency::fromInt(random.bounded(-20, 11)) : Currency();
            const PricedLine line = priced(cant, price, taxes, factor, cantDec, random.bounded(1, 3), own);
            lines.append(line);
            sum += line.importe;
            // The fixed tax escapes every discount, so quantity times 1500 is taken off to leave
            // the gross that belongs to the percentage rate.
            const Currency fixedAmount = fixed ? MultiplyRounded(cant, Internal.montoFijo, cantDec) : Currency();
            grossByRate[rate < 3 ? rates[rate].imptoId : 0] += line.importe - fixedAmount;
        }
        QList<FooterRow> rows = CalcFooter(footerLines(lines, cantDec), globals, cantDec);
        const bool perceives = random.bounded(3) == 0;
        // The perception is computed from the footer before it is added to it.
        if (perceives)
            rows.append(PerceptionRow(rows, 3_cur, 9, cantDec));

        SCOPED_TRACE(invoice);
        // Taken after the append above, which could otherwise move the rows these references point
        // to.
        const FooterRow& total = rowOf(rows, FooterTotalOrder);
        const FooterRow& subtotal = rowOf(rows, FooterSubtotalOrder);
        EXPECT_EQ(total.importe, sum) << "the total is the lines' amounts";
        EXPECT_EQ(total.baseImponible + total.montoImpto, total.importe);
        EXPECT_EQ(FooterAmount(rows), sum + (perceives ? rowOf(rows, FooterPerceptionOrder).importe : Currency()));
        Figures globalRows, taxRows;
        for (const FooterRow& row : rows) {
            for (const Currency figure : {row.importe, row.baseImponible, row.montoImpto})
                EXPECT_EQ(figure.raw() % step, 0) << row.texto.toStdString() << " has more decimals than its book";
            // Strictly between subtotal and total lie the global rows; the perception comes after
            // the total and stays out of both sums.
            if (row.nroOrden > FooterSubtotalOrder && row.nroOrden < FooterTotalOrder) {
                globalRows.importe += row.importe;
                globalRows.base += row.baseImponible;
                globalRows.monto += row.montoImpto;
            }
            if (row.nroOrden >= 100) {
                taxRows.monto += row.montoImpto;
                EXPECT_EQ(row.importe, row.montoImpto);
                // Rows of fixed taxes show a zero rate and would not match grossByRate, which
                // leaves those taxes out.
                if (!row.porc.isZero()) {
                    // Each rate's net and tax make its lines' gross, and the tax is its rate of the net.
                    EXPECT_EQ(row.baseImponible + row.montoImpto, grossByRate[*row.id]) << row.texto.toStdString();
                    const Currency exact = PercentOfRounded(row.baseImponible, row.porc, cantDec);
                    const Currency off = row.montoImpto - exact;
                    // The tax is the gross less a rounded net, so it may differ from the exact
                    // percentage by a little; two units of the last decimal are allowed.
                    EXPECT_LE(qAbs(off.raw()), 2 * step) << row.texto.toStdString();
                }
            }
        }
        // The global rows must bridge subtotal and total in all three figures, whatever cents the
        // rounding of the lines left over.
        EXPECT_EQ(subtotal.importe + globalRows.importe, total.importe);
        EXPECT_EQ(subtotal.baseImponible + globalRows.base, total.baseImponible);
        EXPECT_EQ(subtotal.montoImpto + globalRows.monto, total.montoImpto);
        EXPECT_EQ(taxRows.monto, total.montoImpto) << "the tax rows are the total's taxes";
        if (perceives) {
            EXPECT_EQ(rowOf(rows, FooterPerceptionOrder).baseImponible, total.baseImponible);
        }
        // Stops at the first invoice that disagrees, so the output isn't flooded by the thousands
        // after it.
        if (HasFailure())
            break;
    }
}

} // namespace PricingFooterTests
