#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/Variant.h"

#include <QString>

class TField;

// The text of a field's value: DisplayText (displayText True: DisplayFormat,
// currency symbol, "(MEMO)") or Text for editors (EditFormat, then
// DisplayFormat). Null gives empty text.
QString FormatFieldText(const TField& field, bool displayText);
// The format a currency field shows its value with ("$ #,##0.00"), for a
// decimal field the caller shows as money.
QString CurrencyDisplayFormat();
// The plain text of AsString, without formats.
QString FieldValueToString(const TField& field, const Variant& value);
// A text a field cannot take, told as "<caption>: <advice>" ("Cantidad:
// ingrese un número."). The dataset knows only the field's label; an editor
// or a grid column names it again with the caption the clerk sees.
class EFieldValueError : public EDatabaseError
{
public:
    EFieldValueError(const QString& caption, const QString& advice);
    const QString& Advice() const { return m_advice; }
    EFieldValueError WithCaption(const QString& caption) const { return EFieldValueError(caption, m_advice); }

private:
    QString m_advice;
};

// The value a text stands for in the field's type; empty text is Null.
// Raises EFieldValueError naming the field when the text does not parse.
Variant ParseFieldText(const TField& field, const QString& text);

// An amount a clerk typed in a plain box ("1500,5") or left as the box shows
// it ("1.500,50", "$ 1.500,50", "14,50 %"); thousands count only in whole
// groups of three, so "1.5" is refused rather than read as fifteen. False
// when the text is no amount.
bool TryTypedTextToCurr(const QString& text, Currency& value);
// A date a clerk typed in a date box: as the short date format reads it
// ("1/3/26", "01/03/2026") or as its digits alone, day, month and year
// ("01032026", "010326"). False when the text is no date.
bool TryTypedTextToDate(const QString& text, TDateTime& value);
// The text of a date typed as digits alone in the short date format
// ("01032026" as "01/03/2026"); any other text as it is.
QString TypedDateText(const QString& text);
