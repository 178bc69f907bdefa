/*
 * Refuses a row whose period ends before it starts.
 */
#include "qntrcli/persons/SubRecordPeriod.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

void SubRecordPeriod::RefuseReversed(TClientDataSet& row, const QString& message)
{
    const TField* start = row.FieldByName(QStringLiteral("FEC_INI"));
    const TField* end = row.FieldByName(QStringLiteral("FEC_FIN"));
    // Only whole days count: a start at 14:00 and an end at 09:00 that day pass.
    if (!start->IsNull() && !end->IsNull() && end->AsDateTime().datePart() < start->AsDateTime().datePart())
        RaiseCliError(message);
}
