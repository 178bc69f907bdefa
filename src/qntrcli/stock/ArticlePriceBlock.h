#pragma once

#include "common/Currency.h"

#include <QList>

// The sums of the goods price block. Each result is a currency value with
// four decimals, ties to the even digit.
namespace ArticlePriceBlock {

struct TaxLine
{
    int PerfilID = 0;
    Currency Alicuota;
    Currency MontoImpto;
};

struct CostLine
{
    Currency PorcCto;
    Currency ImpCto;
};

// Taxes on the net price: fixed amounts plus the rates, the purchase-only
// profile 2 left out; 0 for a net price of 0 or less.
Currency CalcImptos(Currency PrNeto, const QList<TaxLine>& Taxes);
// Costs on the purchase price: a positive percentage of it (worked in
// floating point) or else the fixed amount.
Currency CalcCostos(Currency PrCpra, const QList<CostLine>& Costs);
// The margin of a net price over the cost price; the stored margin when
// there is no cost price.
Currency CalcMargen(Currency PrNeto, Currency PrCto, Currency StoredMargen);
// The net price a margin gives over the cost price.
Currency NetoFromMargen(Currency PrCto, Currency Margen);

} // namespace ArticlePriceBlock
