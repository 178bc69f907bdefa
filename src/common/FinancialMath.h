#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

// Loan arithmetic shared by the client and the server's plan calculator.

// Base raised to Exponent as e^(Exponent x ln Base), in the extended
// precision the amounts were always computed in. Defined for a positive Base.
long double Power(long double Exponent, long double Base);

// The constant instalment of the French system: Amount x r x q / (q - 1),
// with r = Rate / 100 per instalment period and q = (1 + r)^Instalments,
// stored as a currency (four decimals, ties to even) without further
// rounding. A rate of 0 spreads the amount evenly: Amount / Instalments.
// Raises a Spanish error for fewer than one instalment or a negative rate.
Currency FrenchInstalment(int Instalments, double Rate, Currency Amount);

// Late-payment interest: a yearly percentage over Days on Base, counted on
// 365 days in extended precision and rounded once, half away from zero, to
// Decimals.
Currency LateInterest(Currency Base, Currency YearlyPercent, int Days, int Decimals);

// Whole days between two moments, whatever their order; the part of a day
// left over is dropped.
int DaysBetweenDates(TDateTime Date1, TDateTime Date2);
