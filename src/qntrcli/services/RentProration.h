#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

// A concept's amount for the month liquidated: prorated by the days it is in
// force when it asks for it (CALC_PROPORC "S") and those days are not the
// whole month, held at four decimals and then rounded to two half away from
// zero. A concept in force the whole month keeps its amount as it is; no
// days known count as none.
Currency ProrateRent(Currency Amount, bool Prorate, const Variant& DaysInForce, int MonthDays);
