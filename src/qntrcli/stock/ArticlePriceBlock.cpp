/*
 * Pure price arithmetic for an article: taxes, costs and margin are computed from the arguments
 * alone, with no dataset involved.
 */
#include "qntrcli/stock/ArticlePriceBlock.h"

namespace ArticlePriceBlock {

namespace {
constexpr int PurchaseOnlyProfile = 2;
} // namespace

Currency CalcImptos(Currency PrNeto, const QList<TaxLine>& Taxes)
{
    if (PrNeto <= Currency())
        return Currency();
    Currency rates;
    Currency fixed;
    for (const TaxLine& tax : Taxes) {
        if (tax.PerfilID == PurchaseOnlyProfile)
            continue;
        // A fixed amount replaces the rate of its line: 200 net with rates 21 and 10.5 and a fixed
        // 3 gives 63 + 3 = 66.
        if (tax.MontoImpto > Currency())
            fixed += tax.MontoImpto;
        else
            rates += tax.Alicuota;
    }
    // One rounding for the whole amount, as the clerk's calculator would.
    return Currency::fromDouble(PrNeto.toLongDouble() * rates.toLongDouble() / 100.0L + fixed.toLongDouble());
}

Currency CalcCostos(Currency PrCpra, const QList<CostLine>& Costs)
{
    Currency sum;
    for (const CostLine& cost : Costs) {
        // Each percentage is rounded by itself before it is added.
        if (cost.PorcCto > Currency())
            sum += Currency::fromDouble(cost.PorcCto.toLongDouble() / 100.0L * PrCpra.toLongDouble());
        else
            sum += cost.ImpCto;
    }
    return sum;
}

Currency CalcMargen(Currency PrNeto, Currency PrCto, Currency StoredMargen)
{
    // Avoids dividing by zero; otherwise 150 net over a cost of 120 gives 25, which NetoFromMargen
    // turns back into 150.
    if (PrCto <= Currency())
        return StoredMargen;
    return Currency::fromDouble((PrNeto - PrCto).toLongDouble() / PrCto.toLongDouble() * 100.0L);
}

Currency NetoFromMargen(Currency PrCto, Currency Margen)
{
    return Currency::fromDouble(PrCto.toLongDouble() * (1.0L + Margen.toLongDouble() / 100.0L));
}

} // namespace ArticlePriceBlock
