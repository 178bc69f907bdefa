#include "qntrcli/core/PeriodEdits.h"

#include "common/Conversions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "vcl/TextEdits.h"

TDateTime TypedPeriodDate(const TDateEdit& Edit)
{
    const QString text = Edit.text().trimmed();
    return text.isEmpty() ? TDateTime() : StrToDate(text);
}

PeriodRange TypedPeriod(const TDateEdit& From, const TDateEdit& To)
{
    const PeriodRange range{DateFromOrMin(TypedPeriodDate(From)), DateToOrMax(TypedPeriodDate(To))};
    CheckPeriodDates(range.from, range.to);
    return range;
}
