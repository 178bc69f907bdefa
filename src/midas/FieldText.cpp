/*
 * Converts field values to text and typed text back to values. FormatFieldText picks a format by
 * type and falls back to FieldValueToString; ParseFieldText converts by type and, for numeric
 * fields, tries once more with the display decorations taken off. TryTypedTextToCurr and
 * TryTypedTextToDate give text boxes without a field the same tolerance. Separators, the currency
 * sign and default formats come from formatSettings(), so both directions have to run under the
 * same settings to understand each other.
 */
#include "midas/FieldText.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "midas/Field.h"
#include "common/FormatStrings.h"

#include <algorithm>
#include <optional>

namespace FieldTextUnit {

bool digitsOnly(const QString& part)
{
    // An empty part passes, which lets a number without a fraction through; callers that need a
    // digit test the length themselves.
    return std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString currencyDisplayFormat(const FormatSettings& settings)
{
    QString format = settings.currencyString + QStringLiteral(" #,##0");
    // The comma and point are placeholders of the format, not the separators shown. With "$" and 2
    // decimals the result is "$ #,##0.00"; with 0 decimals the point is left out as well.
    if (settings.currencyDecimals > 0)
        format += u'.' + QString(settings.currencyDecimals, u'0');
    return format;
}

QString blobDisplayText(TFieldType type, bool isNull)
{
    QString name = type == ftGraphic                        ? QStringLiteral("Graphic")
                   : (type == ftMemo || type == ftFmtMemo) ? QStringLiteral("Memo")
                                                            : QStringLiteral("Blob");
    // Upper case tells content from none: a memo with a value shows "(MEMO)", a null one "(Memo)".
    return u'(' + (isNull ? name : name.toUpper()) + u')';
}

// Aggregate fields have no type of their own: their value's kind decides.
TFieldType typeForText(const TField& field, const Variant& value)
{
    if (field.DataType() != ftUnknown)
        return field.DataType();
    switch (value.type()) {
    case VarType::Integer:
    case VarType::Int64:
        return ftLargeint;
    case VarType::Double:
        return ftFloat;
    case VarType::Currency:
        // Treated as ftBCD rather than ftCurrency, so an aggregate without a format shows a plain
        // number with no currency sign.
        return ftBCD;
    case VarType::DateTime:
        return ftDateTime;
    case VarType::Boolean:
        return ftBoolean;
    default:
        return ftString;
    }
}


// What the clerk should type instead, by the kind of the field.
QString adviceFor(TFieldType type)
{
    switch (type) {
    case ftDate:
        return QStringLiteral("ingrese una fecha (dd/mm/aaaa).");
    case ftTime:
        return QStringLiteral("ingrese una hora (hh:mm).");
    case ftDateTime:
        return QStringLiteral("ingrese una fecha y hora (dd/mm/aaaa hh:mm).");
    case ftBoolean:
        return QStringLiteral("ingrese Sí o No.");
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return QStringLiteral("ingrese un número entero.");
    default:
        return QStringLiteral("ingrese un número.");
    }
}

// A number as a display format shows it ("$ 1.234,50", "1.234.567",
// "-14,50 %") read back to what the type's parser takes, so a box that shows
// the display text can be edited in place. Only whole groups of three count
// as thousands: "1.5" stays a mistake rather than fifteen.
std::optional<QString> shownNumberAsTyped(const QString& text, const FormatSettings& settings)
{
    QString rest = text.trimmed();
    bool decorated = false;
    // Takes the mark off one end only, the front being tried first, and notes that the text was
    // decorated.
    const auto strip = [&](QStringView mark) {
        if (mark.isEmpty())
            return;
        if (rest.startsWith(mark)) {
            rest = rest.mid(mark.size()).trimmed();
            decorated = true;
        } else if (rest.endsWith(mark)) {
            rest.chop(mark.size());
            rest = rest.trimmed();
            decorated = true;
        }
    };
    QString sign;
    if (rest.startsWith(u'-')) {
        sign = QStringLiteral("-");
        rest = rest.mid(1).trimmed();
    }
    strip(settings.currencyString);
    // The percent sign is dropped without dividing: "14,50 %" reads as 14,50.
    strip(u"%");
    // The minus may also follow the currency sign, as in "$ -5". It is looked for here only when
    // none was found before, so a second minus stays in the text and fails the digit test.
    if (sign.isEmpty() && rest.startsWith(u'-')) {
        sign = QStringLiteral("-");
        rest = rest.mid(1).trimmed();
    }
    const qsizetype point = rest.indexOf(settings.decimalSeparator);
    const QString whole = point < 0 ? rest : rest.left(point);
    const QString fraction = point < 0 ? QString() : rest.mid(point + 1);
    const QStringList groups = whole.split(settings.thousandSeparator);
    if (groups.size() > 1)
        decorated = true;
    // Both callers have already tried the text as typed, so a second reading is offered only when
    // a mark or a thousands separator was found.
    if (!decorated)
        return std::nullopt;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype length = groups[i].size();
        // A lone group may have any length from one digit up; with several, the first has one to
        // three digits and the others exactly three. With a point for thousands, "1.234.567"
        // passes and "12.34" does not.
        const bool fits = i == 0 ? length >= 1 && (groups.size() == 1 || length <= 3) : length == 3;
        if (!fits || !digitsOnly(groups[i]))
            return std::nullopt;
    }
    if (!digitsOnly(fraction))
        return std::nullopt;
    // With a point for thousands and a comma for decimals, "-$ 1.234,50" comes out as "-1234,50".
    return sign + groups.join(QString()) + (point < 0 ? QString() : settings.decimalSeparator + fraction);
}

// "01032026" and "010326" as the short date format's text would put them,
// day, month and year; nothing for other texts.
std::optional<QString> digitsAsDateText(const QString& text, const FormatSettings& settings)
{
    if ((text.size() != 8 && text.size() != 6) || !digitsOnly(text))
        return std::nullopt;
    // The parts are cut by position alone: "99999999" becomes "99/99/9999" with a slash separator,
    // and it is left to the date parser to refuse it.
    const QString separator(settings.dateSeparator);
    return text.left(2) + separator + text.mid(2, 2) + separator + text.mid(4);
}

} // namespace FieldTextUnit

bool TryTypedTextToDate(const QString& text, TDateTime& value)
{
    const QString typed = text.trimmed();
    // The text as typed goes first, so digits are split only after the date parser has refused
    // them whole.
    if (TryStrToDate(typed, value))
        return true;
    const std::optional<QString> separated = FieldTextUnit::digitsAsDateText(typed, formatSettings());
    return separated && TryStrToDate(*separated, value);
}

QString TypedDateText(const QString& text)
{
    TDateTime date;
    // The digits must also form a real date. Otherwise the text goes back untouched, so the user
    // still sees what was typed.
    if (!FieldTextUnit::digitsAsDateText(text.trimmed(), formatSettings()) || !TryTypedTextToDate(text, date))
        return text;
    return DateToStr(date);
}

QString CurrencyDisplayFormat()
{
    return FieldTextUnit::currencyDisplayFormat(formatSettings());
}

bool TryTypedTextToCurr(const QString& text, Currency& value)
{
    // The plain reading wins; decorations are considered only for text that would otherwise be
    // refused.
    if (TryStrToCurr(text.trimmed(), value))
        return true;
    const std::optional<QString> typed = FieldTextUnit::shownNumberAsTyped(text, formatSettings());
    return typed && TryStrToCurr(*typed, value);
}

QString FieldValueToString(const TField& field, const Variant& value)
{
    if (value.isEmptyOrNull())
        return QString();
    switch (field.DataType()) {
    case ftBoolean:
        // These are the words ParseFieldText accepts back for a Boolean field.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat:
        return FloatToStr(value.toDouble());
    case ftCurrency:
    case ftBCD:
        return CurrToStr(value.toCurrency());
    case ftDate:
        return DateToStr(value.toDateTime());
    case ftTime:
        return TimeToStr(value.toDateTime());
    case ftDateTime:
        return DateTimeToStr(value.toDateTime());
    default:
        break;
    }
    // Latin-1 maps each byte to one character, so ParseFieldText can restore the same bytes with
    // toLatin1.
    if (IsBinaryFieldType(field.DataType()) || value.type() == VarType::Bytes)
        return QString::fromLatin1(value.toBytes());
    return value.toString();
}

// The base class gets the whole message, while the advice is kept apart so that WithCaption can
// put another caption before it.
EFieldValueError::EFieldValueError(const QString& caption, const QString& advice)
    : EDatabaseError(caption + QStringLiteral(": ") + advice)
    , m_advice(advice)
{
}

QString FormatFieldText(const TField& field, bool displayText)
{
    const Variant value = field.Value();
    const TFieldType type = FieldTextUnit::typeForText(field, value);
    // The placeholder tests come before the null test, because a null blob still shows its
    // placeholder in a grid. Memos have a test of their own below, since this one passes over blob
    // types that count as text.
    if (IsBlobFieldType(type) && displayText && !IsStringFieldType(type))
        return FieldTextUnit::blobDisplayText(type, value.isEmptyOrNull());
    if ((type == ftMemo || type == ftFmtMemo) && displayText)
        return FieldTextUnit::blobDisplayText(type, value.isEmptyOrNull());
    if (value.isEmptyOrNull())
        return QString();
    // An editor without an EditFormat shows the display format, so its text may hold thousands
    // separators or a currency sign; ParseFieldText's second attempt exists to read these back.
    const QString format = (displayText || field.EditFormat().isEmpty()) ? field.DisplayFormat() : field.EditFormat();
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return format.isEmpty() ? IntToStr(value.toInt64()) : FormatFloat(format, value.toInt64());
    case ftFloat:
        return format.isEmpty() ? FloatToStr(value.toDouble()) : FormatFloat(format, value.toDouble());
    case ftCurrency:
        if (!format.isEmpty())
            return FormatCurr(format, value.toCurrency());
        if (displayText)
            return FormatCurr(FieldTextUnit::currencyDisplayFormat(formatSettings()), value.toCurrency());
        // Editors get plain digits without currency sign or thousands, "0.00" for two decimals.
        // The max keeps a negative setting from becoming a string length.
        return FormatCurr(QStringLiteral("0.") + QString(std::max(formatSettings().currencyDecimals, 0), u'0'),
                          value.toCurrency());
    case ftBCD:
        return format.isEmpty() ? CurrToStr(value.toCurrency()) : FormatCurr(format, value.toCurrency());
    case ftDate:
        return FormatDateTime(format.isEmpty() ? formatSettings().shortDateFormat : format, value.toDateTime());
    case ftTime:
        return FormatDateTime(format.isEmpty() ? formatSettings().longTimeFormat : format, value.toDateTime());
    case ftDateTime:
        return format.isEmpty() ? DateTimeToStr(value.toDateTime()) : FormatDateTime(format, value.toDateTime());
    default:
        break;
    }
    return FieldValueToString(field, value);
}

Variant ParseFieldText(const TField& field, const QString& text)
{
    const TFieldType type = field.DataType();
    // Text fields leave before the blank test: two spaces stay two spaces here, while in a numeric
    // field they give Null.
    if (IsStringFieldType(type))
        return Variant(text);
    if (text.trimmed().isEmpty())
        return Variant::null();
    // Kept as one function so that the second attempt converts by exactly the same rules as the
    // first.
    const auto parse = [&](const QString& typed) -> Variant {
        switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
            return Variant(StrToInt64(typed));
        case ftFloat:
            return Variant(double(StrToFloat(typed)));
        case ftCurrency:
        case ftBCD:
            return Variant(StrToCurr(typed));
        case ftDate: {
            TDateTime date;
            // A refusal is turned into EConvertError so that a bad date takes the same path to the
            // advice message as the other types.
            if (!TryTypedTextToDate(typed, date))
                throw EConvertError(typed);
            return Variant(date);
        }
        case ftTime:
            return Variant(StrToTime(typed));
        case ftDateTime:
            return Variant(StrToDateTime(typed));
        case ftBoolean: {
            const QString word = typed.trimmed();
            if (word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || word == QStringLiteral("1"))
                return Variant(true);
            if (word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || word == QStringLiteral("0"))
                return Variant(false);
            throw EConvertError(typed);
        }
        default:
            break;
        }
        return Variant(typed.toLatin1());
    };
    try {
        // The inner block decides on a second attempt and the outer one words the message.
        // Whatever the inner handler throws, including a failed second parse, leaves the inner
        // block and reaches the outer handlers. In a currency field "$ 1.500,50" may fail first
        // and then be parsed as "1500,50".
        try {
            return parse(text);
        } catch (const EConvertError&) {
            if (!IsNumericFieldType(type))
                throw;
            const std::optional<QString> typed = FieldTextUnit::shownNumberAsTyped(text, formatSettings());
            if (!typed)
                throw;
            return parse(*typed);
        }
    } catch (const EConvertError&) {
        throw EFieldValueError(field.DisplayLabel(), FieldTextUnit::adviceFor(type));
    } catch (const EOverflow&) {
        // The text was a number, only too large, so the advice about what kind of value to type
        // would mislead.
        throw EFieldValueError(field.DisplayLabel(), QStringLiteral("el importe es demasiado grande."));
    }
}
