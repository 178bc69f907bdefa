#pragma once

#include "common/DateTime.h"

#include <QString>

class TDateEdit;

// The query range of the accounting windows: an empty "from" is 1990-01-01
// and an empty "to" 2050-01-01.
struct TCblDateRange
{
    TDateTime FecIni;
    TDateTime FecFin;
};
TCblDateRange CblDateRange(const TDateEdit& Desde, const TDateEdit& Hasta);

// Refuses a range that starts after it ends (Reversed) or reaches outside
// the fiscal year, with OutsideYear formatted with the year's description.
void CheckCblDateRange(const TCblDateRange& Range, const QString& Reversed, TDateTime YearStart, TDateTime YearEnd,
                       const QString& OutsideYear, const QString& YearDescription);
