/*
 * Computes instalments and late interest in long double and turns the result into Currency only at
 * the end, so intermediate steps are not rounded to four decimals.
 */
#include "common/FinancialMath.h"

#include "common/Exceptions.h"

#include <cmath>
#include <cstdlib>

long double Power(long double Exponent, long double Base) { return std::exp(Exponent * std::log(Base)); }

Currency FrenchInstalment(int Instalments, double Rate, Currency Amount)
{
    if (Instalments < 1)
        throw Exception(QStringLiteral("La cantidad de cuotas debe ser mayor que cero."));
    if (Rate < 0)
        throw Exception(QStringLiteral("La tasa de interés no puede ser negativa."));
    // Without interest the formula divides zero by zero.
    if (Rate == 0)
        return Amount / Instalments;
    const long double r = static_cast<long double>(Rate) / 100;
    // The exponent comes first in Power. For 100 at 10% in 2 instalments q is 1.21, and each
    // instalment 57.6190.
    const long double q = Power(Instalments, 1 + r);
    return Currency::fromDouble(Amount.toLongDouble() * r * q / (q - 1));
}

Currency LateInterest(Currency Base, Currency YearlyPercent, int Days, int Decimals)
{
    // Divides the raw value directly, keeping the quotient in long double.
    const auto extended = [](Currency value) { return static_cast<long double>(value.raw()) / Currency::Scale; };
    const long double scale = std::pow(10.0L, Decimals);
    const long double exact = extended(Base) * (extended(YearlyPercent) / 100.0L) / 365.0L * Days;
    // With 2 Decimals the scale is 100, so 10.125 becomes 1012.5, then 1013, then 10.13.
    return Currency::fromDouble(std::round(exact * scale) / scale);
}

int DaysBetweenDates(TDateTime Date1, TDateTime Date2)
{
    // Counts elapsed periods of 24 hours, not midnights crossed: 23:00 to 01:00 the next day gives
    // 0.
    return int(std::llabs(Date1.toMSecs() - Date2.toMSecs()) / TDateTime::MSecsPerDay);
}
