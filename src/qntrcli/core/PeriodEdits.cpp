#include "qntrcli/core/PeriodEdits.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "midas/FieldText.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "vcl/TextEdits.h"

TDateTime TypedPeriodDate(const TDateEdit& Edit)
{
    const QString text = Edit.text().trimmed();
    if (text.isEmpty())
        return TDateTime();
    // Digits alone ("010326") are a date before the box is left too; what is
    // no date raises the short format's own message.
    TDateTime date;
    return TryTypedTextToDate(text, date) ? date : StrToDate(text);
}

void FocusRefusedDate(TDateEdit& Edit)
{
    Edit.setFocus(Qt::OtherFocusReason);
    Edit.selectAll();
}

TDateTime TypedDateOrFocus(TDateEdit& Edit)
{
    try {
        return TypedPeriodDate(Edit);
    } catch (const Exception&) {
        FocusRefusedDate(Edit);
        throw;
    }
}

PeriodRange TypedPeriod(const TDateEdit& From, const TDateEdit& To)
{
    const PeriodRange range{DateFromOrMin(TypedPeriodDate(From)), DateToOrMax(TypedPeriodDate(To))};
    CheckPeriodDates(range.from, range.to);
    return range;
}
