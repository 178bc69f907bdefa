#pragma once

#include "common/DateTime.h"

#include <QString>

// The bounds a date filter takes when the clerk leaves one end empty.
constexpr double LowestFilterDate = 32874;  // 1990-01-01
constexpr double HighestFilterDate = 54789; // 2050-01-01

class TDateEdit;

// The date a box's text reads as, as a date box reads it (a date typed as
// its digits alone included); 0 when it reads as none.
TDateTime TypedDate(const QString& Text);
TDateTime TypedDate(const TDateEdit& Edit);
// The date when it is set (> 0), else 1990-01-01.
TDateTime DateFromOrMin(TDateTime Date);
// The date when it is set (> 0), else 2050-01-01.
TDateTime DateToOrMax(TDateTime Date);
// Raises the business error when the period starts after it ends.
void CheckPeriodDates(TDateTime Start, TDateTime End);
// The session's long name of the month 1..12; empty for other numbers.
QString LongMonthName(int Month);
// Whole years of 365.25 days from Earlier to Later; 0 when Earlier is not before Later.
int YearsBetween(TDateTime Later, TDateTime Earlier);
