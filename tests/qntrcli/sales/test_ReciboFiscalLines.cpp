/*
 * Checks how PriceCancelledLine turns the unpaid balance of a voucher line into unit prices,
 * totals and tax rows. Small builders make the line and its TPricingInputs, a table of PricingCase
 * rows states the expected cents, and one loop compares them. Two more tests cover a line still
 * owed in full, which keeps its own prices, and lines refused with an exception that carries the
 * voucher's text.
 */
#include "qntrcli/sales/ReciboFiscalLines.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace ReciboFiscalLinesTests {

using namespace ReciboFiscalLines;

Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

// The braces fill TLineImpto by position: the third member takes the percentage here, and the
// sixth takes the fixed amount in the helper below. Reordering the struct's members would silently
// change what these tests feed in.
TLineImpto rate(const char* alicuota) { return {21, QStringLiteral("IVA"), money(alicuota), {}, {}, {}}; }
TLineImpto fixed(const char* monto) { return {3, QStringLiteral("Internos"), {}, {}, {}, money(monto)}; }

// A line without taxes of its own: what is owed is split with the article's taxes.
TCancelledLine untaxed(const char* cant, const char* saldo)
{
    TCancelledLine line;
    line.Cant = money(cant);
    // Amount and both balances are equal, so nothing has been paid; partlyPaid() overwrites
    // Importe afterwards to open the gap.
    line.Importe = line.Saldo = line.SaldoFinal = money(saldo);
    return line;
}

TPricingInputs inputs(QList<TLineImpto> articleTaxes, const QString& letra = QStringLiteral("B"))
{
    TPricingInputs in;
    in.CantDec = 2;
    in.Letra = letra;
    // Has to be nonzero for a line to be priced; the refusal test clears it to prove that.
    in.CbteImporte = money("1000");
    in.CbteDscr = QStringLiteral("Cuota 0003-00000012");
    in.ArtImptos = std::move(articleTaxes);
    // The fallback row, with neither rate nor amount. It explains the "no article tax" case: 2
    // units of 50.00 in total give 25.00 each, a 0.00 tax and a base of 50.00.
    in.NoGravImptos = {{9, QStringLiteral("No gravado"), {}, {}, {}, {}}};
    return in;
}

struct PricingCase
{
    const char* name;
    TCancelledLine line;
    TPricingInputs in;
    const char* prNeto;
    const char* prFinal;
    const char* importe;
    const char* prFinalTotal;
    // The tax rows' amounts, and the first one's base ("" to skip).
    QList<const char*> taxes;
    const char* firstBase;
};

// The partly paid line of 21 %: 121.00 of which 100.00 is still owed.
TCancelledLine partlyPaid()
{
    TCancelledLine line = untaxed("1", "100");
    line.Importe = money("121");
    line.TieneImptos = true;
    // Net 100.00 and final 121.00 are the full prices at 21 %, while Saldo stays at 100.00, so
    // pricing has to scale them down.
    line.PrNeto = line.PrNetoDr = line.PrNetoDetDr = money("100");
    line.PrFinal = line.PrFinalDr = line.PrFinalDetDr = money("121");
    return line;
}

TPricingInputs withLineTaxes(TPricingInputs in, QList<TLineImpto> taxes)
{
    in.CancelImptos = std::move(taxes);
    return in;
}

TEST(ReciboFiscalLines, PricesWhatIsOwedSoThatTheLineMakesIt)
{
    TLineImpto vat = rate("21");
    TLineImpto ownVat = vat;
    ownVat.BaseImponible = money("100");
    ownVat.MontoImpto = money("21");
    // Prices are rounded per unit, so cents drift. For 3 units, 100 / 3 / 1.21 gives 27.55 net,
    // and 27.55 x 1.21 gives 33.34; the base is 3 x 27.55 = 82.65. For 6 units, 13.77 and 16.66
    // would add up to 99.96, yet the totals are held at 100.00. With a fixed 5.00, (126 - 5) /
    // 1.21 = 100.00.
    const PricingCase cases[] = {
        {"3 units of 100.00 at 21 %", untaxed("3", "100"), inputs({vat}), "27.55", "33.34", "100.00", "100.00",
         {"17.36"}, "82.65"},
        {"6 units round down, the totals still make 100.00", untaxed("6", "100"), inputs({vat}), "13.77", "16.66",
         "100.00", "100.00", {"17.35"}, "82.62"},
        {"1 unit", untaxed("1", "100"), inputs({vat}), "82.64", "99.99", "100.00", "100.00", {"17.35"}, "82.64"},
        {"21 % and a fixed 5.00", untaxed("1", "126"), inputs({vat, fixed("5")}), "100.00", "126.00", "126.00",
         "126.00", {"21.00", "5.00"}, "100.00"},
        {"no article tax: the non-taxed tax", untaxed("2", "50"), inputs({}), "25.00", "25.00", "50.00", "50.00",
         {"0.00"}, "50.00"},
        {"letter C without taxes: no tax row", untaxed("1", "80"), inputs({}, QStringLiteral("C")), "80.00", "80.00",
         "80.00", "80.00", {}, ""},
        {"partly paid: the rest split with its 21 %, E 0.01 on the rate", partlyPaid(),
         withLineTaxes(inputs({}), {ownVat}), "82.64", "99.99", "100.00", "99.99", {"17.36"}, "82.64"},
    };
    for (const PricingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TPricedLine priced = PriceCancelledLine(c.line, c.in);
        EXPECT_EQ(priced.PrNeto, money(c.prNeto));
        EXPECT_EQ(priced.PrFinal, money(c.prFinal));
        EXPECT_EQ(priced.Importe, money(c.importe));
        EXPECT_EQ(priced.PrFinalTotal, money(c.prFinalTotal));
        // Fatal on purpose: the loop below indexes Imptos by the expected count.
        ASSERT_EQ(priced.Imptos.size(), c.taxes.size());
        for (qsizetype i = 0; i < c.taxes.size(); ++i)
            EXPECT_EQ(priced.Imptos[i].MontoImpto, money(c.taxes[i])) << i;
        // The letter C case has no tax rows, so its empty base also keeps Imptos[0] from being
        // read on an empty list.
        if (*c.firstBase) {
            EXPECT_EQ(priced.Imptos[0].BaseImponible, money(c.firstBase));
        }
    }
}

TEST(ReciboFiscalLines, ALineNothingOfWhichWasPaidIsRepeated)
{
    TCancelledLine line = partlyPaid();
    // With the balance raised to the full 121.00 the line's own prices and its 21.00 of tax come
    // back unchanged, with no cent lost to a new split.
    line.Saldo = line.SaldoFinal = line.Importe;
    TLineImpto ownVat = rate("21");
    ownVat.BaseImponible = money("100");
    ownVat.MontoImpto = money("21");
    const TPricedLine priced = PriceCancelledLine(line, withLineTaxes(inputs({}), {ownVat}));
    EXPECT_EQ(priced.Importe, money("121"));
    EXPECT_EQ(priced.PrFinal, money("121"));
    EXPECT_EQ(priced.TotAlicuota, money("21"));
    ASSERT_EQ(priced.Imptos.size(), 1);
    EXPECT_EQ(priced.Imptos[0].MontoImpto, money("21"));
}

// Nothing is priced from a line that would divide by zero: the clerk reads
// which voucher it is.
TEST(ReciboFiscalLines, ALineThatWouldDivideByZeroIsRefusedNamingTheVoucher)
{
    TCancelledLine noNet = partlyPaid();
    noNet.PrNetoDr = Currency();
    TPricingInputs noTotal = withLineTaxes(inputs({}), {{3, QStringLiteral("Internos"), {}, {}, money("5"), money("5")}});
    noTotal.CbteImporte = Currency();
    // One zero divisor per entry: the quantity, the line's discounted net price, and the voucher
    // total when the line carries a fixed tax.
    const std::pair<TCancelledLine, TPricingInputs> refused[] = {
        {untaxed("0", "100"), inputs({rate("21")})},
        {noNet, withLineTaxes(inputs({}), {rate("21")})},
        {partlyPaid(), noTotal},
    };
    for (const auto& [line, in] : refused) {
        try {
            PriceCancelledLine(line, in);
            // Reached when no exception was thrown; without it a line that gets priced would pass
            // unnoticed.
            ADD_FAILURE() << "priced";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(u"Cuota 0003-00000012")) << error.message().toStdString();
        }
    }
}

} // namespace ReciboFiscalLinesTests
