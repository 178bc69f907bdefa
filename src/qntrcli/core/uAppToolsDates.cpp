#include "qntrcli/core/uAppToolsDates.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatSettings.h"
#include "midas/FieldText.h"
#include "vcl/TextEdits.h"

#include <cmath>

TDateTime TypedDate(const QString& Text)
{
    TDateTime date;
    return TryTypedTextToDate(Text, date) ? date : TDateTime();
}

TDateTime TypedDate(const TDateEdit& Edit)
{
    return TypedDate(Edit.text());
}

TDateTime DateFromOrMin(TDateTime Date)
{
    return Date.value() > 0 ? Date : TDateTime(LowestFilterDate);
}

TDateTime DateToOrMax(TDateTime Date)
{
    return Date.value() > 0 ? Date : TDateTime(HighestFilterDate);
}

void CheckPeriodDates(TDateTime Start, TDateTime End)
{
    if (Start > End)
        RaiseCliError(QStringLiteral("La fecha de inicio debe ser menor a la fecha de fin del período"));
}

QString LongMonthName(int Month)
{
    const QStringList& names = formatSettings().longMonthNames;
    return Month >= 1 && Month <= names.size() ? names[Month - 1] : QString();
}

// Calendar years, so that an anniversary counts on its own day: dividing the
// days by 365.25 came short on most birthdays (ten years to the day gave 9).
int YearsBetween(TDateTime Later, TDateTime Earlier)
{
    if (Earlier >= Later)
        return 0;
    return Earlier.wholeYearsUntil(Later);
}
