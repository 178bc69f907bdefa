#pragma once

#include "common/Currency.h"

// How the margin over cost and the net price of a price-list article follow
// each other, at four decimals.
namespace LstPrArtPrices {

// cost x (1 + margin / 100); a negative margin counts as 0.
Currency NetFromMargin(Currency Cost, Currency Margin);
// (net - cost) x 100 / cost; 0 without a cost.
Currency MarginFromNet(Currency Cost, Currency Net);

} // namespace LstPrArtPrices
