#pragma once

#include "common/Currency.h"
#include "common/CurrencyArithmetic.h"

// Unit prices keep 4 decimals; a line's amounts 2.
inline constexpr int PriceDecimals = 4;
inline constexpr int LineAmountDecimals = 2;
