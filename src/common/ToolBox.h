#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

// Spanish words of an amount from 0 to 999999999999.99, as printed on cheques
// and receipts: "MIL DOSCIENTOS CON 50/100 CTVOS.-". Raises outside the range.
QString AmountToWords(Currency Amount, bool ToLower, bool WithCents);

int DayOfDate(TDateTime Date);
int MonthOfDate(TDateTime Date);
int YearOfDate(TDateTime Date);
// Midnight of the first and of the last day of Date's month.
TDateTime FirstDayOfMonth(TDateTime Date);
TDateTime LastDayOfMonth(TDateTime Date);

// Half away from zero, to whole units and to Decimals places.
Currency RoundCurrency(Currency Value);
Currency RoundDecimals(int Decimals, Currency Value);

// The multiplier of a surcharge (P > 0) or discount percentage; a discount's
// factor carries a negative sign: 10 gives 1.1, -10 gives -0.9.
Currency PercentToFactor(Currency P);
// Net effect of applying the percentages of the array A in turn, as a fraction:
// -10 and -10 give -0.19. Anything but an array gives 0.
Currency CombinePercents(const Variant& A);
