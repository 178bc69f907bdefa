/*
 * Scales an amount by days over the month's length, multiplying before dividing: 1000.00 for 10 of
 * 30 days gives 333.3333, then 333.33.
 */
#include "qntrcli/services/RentProration.h"

#include "common/ToolBox.h"

Currency ProrateRent(Currency Amount, bool Prorate, const Variant& DaysInForce, int MonthDays)
{
    const int days = DaysInForce.isEmptyOrNull() ? 0 : DaysInForce.toInt();
    if (!Prorate || days == MonthDays || MonthDays <= 0)
        return Amount;
    const Currency held = Currency::fromInt(days) * Amount / Currency::fromInt(MonthDays);
    return RoundDecimals(2, held);
}
