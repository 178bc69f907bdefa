/*
 * Compares date periods whose end may be empty, and looks for open ones in a dataset. Overlap
 * passes both ends through EndOrLast first, so an open period compares like any other.
 */
#include "qntrcli/persons/AfiPeriods.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

namespace AfiPeriods {

TDateTime EndOrLast(TDateTime End) { return End.value() > 0 ? End : TDateTime::encodeDate(2050, 1, 1); }

bool Overlap(TDateTime Start, TDateTime End, TDateTime OtherStart, TDateTime OtherEnd)
{
    const TDateTime end = EndOrLast(End);
    const TDateTime otherEnd = EndOrLast(OtherEnd);
    const auto within = [](TDateTime day, TDateTime from, TDateTime to) { return day >= from && day <= to; };
    // Three cases cover every overlap. For days 10-20 against 12-15 neither 10 nor 20 lies in the
    // other period, so only the middle test, full containment, finds it.
    return within(Start, OtherStart, otherEnd) || (within(OtherStart, Start, end) && within(otherEnd, Start, end))
           || within(end, OtherStart, otherEnd);
}

bool AnyOpen(TClientDataSet* Periods)
{
    if (!Periods->Active() || Periods->IsEmpty())
        return false;
    // Walking a clone leaves the current row of Periods where the user has it.
    TClientDataSet clone;
    clone.CloneCursor(Periods, true);
    for (clone.First(); !clone.Eof(); clone.Next())
        if (clone.FieldByName(QStringLiteral("FEC_FIN"))->IsNull())
            return true;
    return false;
}

TDateTime AddMonths(TDateTime Base, int Months) { return Base.addMonths(Months); }

} // namespace AfiPeriods
