/*
 * Computes a voucher line's prices, totals and tax amounts from a request and its article.
 * PriceLine settles the line's taxes, derives the net or final price from the other, applies the
 * line's own discount and hands over to ApplyGlobalFactor for everything that depends on the
 * global factor. The latter reads the quantity, the taxes and the unit prices already in the line,
 * so it can run again on the same line with another factor.
 */
#include "server/vouchers/PricingRules.h"

#include "common/Exceptions.h"
#include "server/vouchers/PricingArithmetic.h"

namespace PricingRulesDetail {

// Kept apart because rates scale with the price while fixed amounts are added per unit after them.
struct TaxSums
{
    Currency rates; // percent
    Currency fixed; // per unit
};

TaxSums sumTaxes(const QList<PricingTax>& taxes)
{
    TaxSums sums;
    for (const PricingTax& tax : taxes) {
        if (tax.isFixed())
            sums.fixed += tax.montoFijo;
        else
            sums.rates += tax.alicuota;
    }
    return sums;
}

Currency amount(Currency cant, Currency price) { return MultiplyRounded(cant, price, LineAmountDecimals); }

} // namespace PricingRulesDetail

using namespace PricingRulesDetail;

int PricingProfile(int bzoId) { return bzoId == 2 ? 2 : 1; }

// With net 100, a 21 % rate and a fixed 5, the result is 121 + 5 = 126. The rates are summed
// before they are applied, so no tax is charged on another.
Currency FinalFromNet(Currency net, const QList<PricingTax>& taxes)
{
    const TaxSums sums = sumTaxes(taxes);
    return AddPercentRounded(net, sums.rates, PriceDecimals) + sums.fixed;
}

// The fixed part comes off first because no rate was applied to it: (126 - 5) / 1.21 = 100.
Currency NetFromFinal(Currency final, const QList<PricingTax>& taxes)
{
    const TaxSums sums = sumTaxes(taxes);
    return RemovePercentRounded(final - sums.fixed, sums.rates, PriceDecimals);
}

// Discounts of -10 and -5 take 100 to 90 and then to 85.5, not 85. Each step is rounded, so the
// order can matter in the last decimal; an empty list returns the price untouched.
Currency ChainedDiscounts(Currency price, const QList<Currency>& percents)
{
    for (const Currency& percent : percents)
        price = AddPercentRounded(price, percent, PriceDecimals);
    return price;
}

// Zero passes: it leaves a net price of 0 and a final price of just the fixed taxes.
void CheckFactor(Currency factor)
{
    if (factor < Currency())
        throw Exception(QStringLiteral("El factor de descuento/recargo global no puede ser negativo (%1).")
                            .arg(factor.toString(u',')));
}

void CheckCantDec(int cantDec)
{
    if (cantDec < 0 || cantDec > 4)
        throw Exception(QStringLiteral("La cantidad de decimales del comprobante debe estar entre 0 y 4 (%1).")
                            .arg(cantDec));
}

PricedLine PriceLine(const PricingRequest& request, const PricingArticle& article)
{
    CheckFactor(request.factor);
    CheckCantDec(request.cantDec);
    PricedLine line;
    line.artId = article.artId;
    line.descripcion = article.descripcion;
    line.codArt = article.codArt;
    line.codArtProv = article.codArtProv;
    // -1 is a line without a deposit; other negative values only mark one.
    line.depId = request.depId == NoDeposit ? NoDeposit : qAbs(request.depId);
    line.cant = request.cant;
    line.lstPrId = article.lstPrId;
    for (const PricingTax& tax : request.ivaNoDiscrim ? QList<PricingTax>() : article.taxes)
        line.taxes.append(PricedTax{tax, {}, {}});
    // Taken from the line and not from the article, so that ivaNoDiscrim leaves the list empty for
    // every conversion below.
    QList<PricingTax> taxes;
    for (const PricedTax& priced : line.taxes)
        taxes.append(priced.tax);
    const Currency fixed = sumTaxes(taxes).fixed;

    line.prLstNeto = article.prLstNeto;
    // A list final price that is present is used even when it is 0.
    line.prLstFinal = article.prLstFinal ? *article.prLstFinal : FinalFromNet(article.prLstNeto, taxes);

    const bool fromFinal = request.metCalcId == 2;
    if (fromFinal) {
        line.prFinal = request.precio;
        line.prNeto = NetFromFinal(line.prFinal, taxes);
    } else {
        // Methods other than 1 and 2 ignore precio.
        line.prNeto = request.metCalcId == 1 ? request.precio : article.prLstNeto;
        line.prFinal = FinalFromNet(line.prNeto, taxes);
    }

    // The line's own discount works on the price the clerk gave, without the
    // fixed taxes a discount does not reach.
    line.porcDtoRgo = request.porcDtoRgo;
    const Currency given = fromFinal ? line.prFinal - fixed : line.prNeto;
    // The percentage goes first and the amount is added after it: 100 with -10 % and -5 gives 90 -
    // 5 = 85, and impDtoRgo then ends as -15, the effect of both.
    const Currency discounted = AddPercentRounded(given, request.porcDtoRgo, PriceDecimals) + request.impDtoRgo;
    // A percentage typed shows as the unit amount it takes off or adds.
    line.impDtoRgo = discounted - given;
    if (fromFinal) {
        line.prFinalDetDr = discounted + fixed;
        line.prNetoDetDr = NetFromFinal(line.prFinalDetDr, taxes);
    } else {
        line.prNetoDetDr = discounted;
        line.prFinalDetDr = FinalFromNet(line.prNetoDetDr, taxes);
    }
    ApplyGlobalFactor(line, request.factor, request.cantDec);
    return line;
}

void ApplyGlobalFactor(PricedLine& line, Currency factor, int cantDec)
{
    CheckFactor(factor);
    CheckCantDec(cantDec);
    Currency fixedPerUnit;
    for (const PricedTax& priced : line.taxes)
        if (priced.tax.isFixed())
            fixedPerUnit += priced.tax.montoFijo;
    // A net 100 with 21 % and a fixed 5 has a final 126. Factor 0.9 gives net 90 and final 121 x
    // 0.9 + 5 = 113.9, the same as taxing the 90 again.
    line.prNetoDr = MultiplyRounded(line.prNetoDetDr, factor, PriceDecimals);
    line.prFinalDr = MultiplyRounded(line.prFinalDetDr - fixedPerUnit, factor, PriceDecimals) + fixedPerUnit;

    line.prNetoTotal = amount(line.cant, line.prNeto);
    line.prFinalTotal = amount(line.cant, line.prFinal);
    line.prNetoDetDrTotal = amount(line.cant, line.prNetoDetDr);
    line.prFinalDetDrTotal = amount(line.cant, line.prFinalDetDr);
    line.prNetoDrTotal = amount(line.cant, line.prNetoDr);
    line.prFinalDrTotal = amount(line.cant, line.prFinalDr);
    // The line total is a voucher amount: the book's decimals, not the 2 of the totals.
    line.importe = MultiplyRounded(line.cant, line.prFinalDr, cantDec);
    line.saldo = line.importe;
    // Covers the line's own discount and the global one together, taxes included; it is negative
    // when they lower the price.
    line.dtoRgoTotal = line.prFinalDrTotal - line.prFinalTotal;

    // Cleared first because the loop adds to them, and a line repriced with a new factor still
    // holds its earlier sums.
    line.totAlicuota = Currency();
    line.totImptosMontoFijo = Currency();
    line.totImptos = Currency();
    for (PricedTax& priced : line.taxes) {
        // The base is already rounded, so net total plus taxes can differ from the final total.
        // One unit at net 0.125 with 21 % has base 0.13 and tax 0.03, which make 0.16, while its
        // final price 0.1513 totals 0.15.
        priced.baseImponible = line.prNetoDrTotal;
        if (priced.tax.isFixed()) {
            priced.montoImpto = amount(line.cant, priced.tax.montoFijo);
            line.totImptosMontoFijo += priced.montoImpto;
        } else {
            priced.montoImpto = PercentOfRounded(priced.baseImponible, priced.tax.alicuota, LineAmountDecimals);
            line.totAlicuota += priced.tax.alicuota;
        }
        line.totImptos += priced.montoImpto;
    }
}
