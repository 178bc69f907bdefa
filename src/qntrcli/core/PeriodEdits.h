#pragma once

#include "common/DateTime.h"

class TDateEdit;

// A period typed in a window's two date edits, its empty ends open
// (1990-01-01 and 2050-01-01).
struct PeriodRange
{
    TDateTime from;
    TDateTime to;
};

// The date typed in Edit; none when it is empty. Text that is no date is
// refused in Spanish: read as an open end, a mistyped day would list years
// the clerk never asked for.
TDateTime TypedPeriodDate(const TDateEdit& Edit);

// The refused box is the clerk's again, its text selected for the next
// typing to replace rather than extend.
void FocusRefusedDate(TDateEdit& Edit);
// TypedPeriodDate, a refused box focused as FocusRefusedDate leaves it.
TDateTime TypedDateOrFocus(TDateEdit& Edit);

// The period of From and To; a period that ends before it starts is refused.
PeriodRange TypedPeriod(const TDateEdit& From, const TDateEdit& To);
