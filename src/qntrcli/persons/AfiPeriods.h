#pragma once

#include "common/DateTime.h"

class TClientDataSet;

// The period rules of a member's benefits and adherent documents.
namespace AfiPeriods {

// An empty end (0) stands for the end of the validity range, 2050-01-01.
TDateTime EndOrLast(TDateTime End);
// [Start, End] and [OtherStart, OtherEnd] share a day (bounds inclusive).
bool Overlap(TDateTime Start, TDateTime End, TDateTime OtherStart, TDateTime OtherEnd);
// A row of Periods (on a clone) has no FEC_FIN: the chain is open.
bool AnyOpen(TClientDataSet* Periods);
// The end of a relation lasting Months from Base: the same day of the month,
// clipped to the month's end.
TDateTime AddMonths(TDateTime Base, int Months);

} // namespace AfiPeriods
