/*
 * Picks the text for a value in order: empty or null gives an empty string, a missing format gives
 * the plain text, and otherwise the variant's type chooses the formatter.
 */
#include "report/ReportValueText.h"

#include "common/FormatStrings.h"

QString ReportValueText(const Variant& value, const QString& format)
{
    if (value.isEmptyOrNull())
        return {};
    if (format.isEmpty())
        return value.toString();
    switch (value.type()) {
    case VarType::Currency:
    case VarType::Integer:
        return FormatCurr(format, value.toCurrency());
    case VarType::Int64:
        return FormatFloat(format, static_cast<long double>(value.toInt64()));
    case VarType::Double:
        return FormatFloat(format, value.toDouble());
    case VarType::DateTime:
        return FormatDateTime(format, value.toDateTime());
    default:
        return value.toString();
    }
}
