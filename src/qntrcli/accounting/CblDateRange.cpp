/*
 * Turns two typed dates into a query range, filling empty ends with fixed limits, and checks a
 * range by raising ECliError.
 */
#include "qntrcli/accounting/CblDateRange.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "vcl/TextEdits.h"

TCblDateRange CblDateRange(const TDateEdit& Desde, const TDateEdit& Hasta)
{
    return {DateFromOrMin(TypedDate(Desde)), DateToOrMax(TypedDate(Hasta))};
}

void CheckCblDateRange(const TCblDateRange& Range, const QString& Reversed, TDateTime YearStart, TDateTime YearEnd,
                       const QString& OutsideYear, const QString& YearDescription)
{
    if (!Reversed.isEmpty() && Range.FecFin < Range.FecIni)
        throw ECliError(Reversed);
    // Both bounds are inclusive: a range equal to the whole year passes.
    if (Range.FecIni < YearStart || YearEnd < Range.FecFin)
        throw ECliError(OutsideYear.arg(YearDescription));
}
