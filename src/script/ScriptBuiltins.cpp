/*
 * Implements the routines that formulas call, each as a function taking a variant array of
 * arguments and returning a variant. A static table ties every name to its argument counts,
 * by-reference mask and function, and the lookup returns a pointer into that table. Except for
 * optional arguments, the functions index args without looking at its size, so the caller has to
 * respect the table's counts first. Results for var parameters are assigned back into args, and
 * those routines return an empty Variant. The rounding and absolute value routines treat currency
 * apart from other numbers, to keep amounts out of floating point.
 */
#include "script/ScriptBuiltins.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/Format.h"
#include "common/FormatStrings.h"

#include <QHash>

#include <cmath>

namespace ScriptBuiltinsDetail {

// Gives the narrowest integer variant that holds the value: 2147483647 stays a 32-bit Integer,
// while 2147483648 becomes an Int64.
Variant integerResult(qint64 value)
{
    if (value >= INT_MIN && value <= INT_MAX)
        return Variant(int(value));
    return Variant(value);
}

// Reads an argument as text, with null counting as an empty string, so the string routines need no
// null case of their own.
QString text(const Variant& value)
{
    return value.isNull() ? QString() : value.toString();
}

qint64 checkedInt64(long double value)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. The cast below is undefined for values that do not fit.
    if (!(value >= -9.2233720368547758e18L && value < 9.2233720368547758e18L))
        throw EOverflow(QStringLiteral("El valor no cabe en un entero"));
    return qint64(value);
}

// Strings ------------------------------------------------------------------

Variant copy(ScriptRunContext&, VariantArray& args)
{
    const QString source = text(args[0]);
    qint64 index = args[1].toInt64();
    const qint64 count = args[2].toInt64();
    // A start before the text moves to 1 without shortening the count: Copy('factura', 0, 3) gives
    // 'fac'.
    if (index < 1)
        index = 1;
    if (count <= 0 || index > source.size())
        return QString();
    // Converts from Pascal's 1-based index to Qt's 0-based one. The count is capped at the text's
    // length before it is narrowed to qsizetype, and mid stops at the end of the text by itself.
    return source.mid(qsizetype(index - 1), qsizetype(std::min<qint64>(count, source.size())));
}

Variant pos(ScriptRunContext&, VariantArray& args)
{
    const QString needle = text(args[0]);
    // Needed because indexOf finds an empty needle at 0, which would be reported as position 1.
    if (needle.isEmpty())
        return 0;
    // A missing needle gives -1 from indexOf and so 0 here; a match at the very start gives 1.
    return int(text(args[1]).indexOf(needle) + 1);
}

Variant length(ScriptRunContext&, VariantArray& args)
{
    if (args[0].isArray())
        return args[0].count();
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    return int(text(args[0]).size());
}

Variant upperCase(ScriptRunContext&, VariantArray& args) { return text(args[0]).toUpper(); }
Variant lowerCase(ScriptRunContext&, VariantArray& args) { return text(args[0]).toLower(); }

// Pascal trims control characters and blanks (code 32 and below).
Variant trim(ScriptRunContext&, VariantArray& args)
{
    const QString source = text(args[0]);
    qsizetype first = 0;
    qsizetype last = source.size();
    while (first < last && source[first].unicode() <= 32)
        ++first;
    // Stops at first, so a text made only of blanks ends with both indexes equal and gives an
    // empty string.
    while (last > first && source[last - 1].unicode() <= 32)
        --last;
    return source.mid(first, last - first);
}

Variant trimLeft(ScriptRunContext&, VariantArray& args)
{
    const QString source = text(args[0]);
    qsizetype first = 0;
    while (first < source.size() && source[first].unicode() <= 32)
        ++first;
    return source.mid(first);
}

Variant trimRight(ScriptRunContext&, VariantArray& args)
{
    const QString source = text(args[0]);
    qsizetype last = source.size();
    while (last > 0 && source[last - 1].unicode() <= 32)
        --last;
    return source.left(last);
}

Variant stringOfChar(ScriptRunContext& context, VariantArray& args)
{
    const QString character = text(args[0]);
    const qint64 count = args[1].toInt64();
    if (character.isEmpty() || count <= 0)
        return QString();
    // Reported to the context before the string is built, in bytes: a QChar takes two, so 500
    // characters count as 1000.
    context.reserveTemporary(count * 2);
    return QString(qsizetype(count), character[0]);
}

Variant chr(ScriptRunContext&, VariantArray& args)
{
    const qint64 code = args[0].toInt64();
    // One QChar holds a single UTF-16 unit, so codes above 0xFFFF have no one-character result.
    if (code < 0 || code > 0xFFFF)
        throw EConvertError(QStringLiteral("Código de carácter no válido: %1").arg(code));
    return QString(QChar(char16_t(code)));
}

Variant ord(ScriptRunContext&, VariantArray& args)
{
    // Booleans give 0 or 1, one-character strings give their UTF-16 code, and everything else is
    // converted to an integer.
    if (args[0].type() == VarType::Boolean)
        return int(args[0].toBool());
    if (args[0].isString()) {
        const QString value = args[0].toString();
        if (value.size() != 1)
            throw EConvertError(QStringLiteral("Ord espera un único carácter"));
        return int(value[0].unicode());
    }
    return integerResult(args[0].toInt64());
}

// Conversions --------------------------------------------------------------

Variant intToStr(ScriptRunContext&, VariantArray& args) { return IntToStr(args[0].toInt64()); }
Variant strToInt(ScriptRunContext&, VariantArray& args) { return StrToInt(text(args[0])); }
Variant strToIntDef(ScriptRunContext&, VariantArray& args) { return StrToIntDef(text(args[0]), args[1].toInt()); }

// Common numeric reading for the floating-point branches. Currency widens straight to long double
// instead of passing through double, and a date counts as its underlying number.
long double realOf(const Variant& value)
{
    if (value.type() == VarType::Currency)
        return value.toCurrency().toLongDouble();
    if (value.type() == VarType::DateTime)
        return value.toDateTime().value();
    return value.toDouble();
}

Variant floatToStr(ScriptRunContext&, VariantArray& args) { return FloatToStr(realOf(args[0])); }
Variant strToFloat(ScriptRunContext&, VariantArray& args) { return double(StrToFloat(text(args[0]))); }
Variant currToStr(ScriptRunContext&, VariantArray& args) { return CurrToStr(args[0].toCurrency()); }
Variant strToCurr(ScriptRunContext&, VariantArray& args) { return StrToCurr(text(args[0])); }

Variant formatFloat(ScriptRunContext&, VariantArray& args)
{
    // Amounts are formatted digit by digit, so they never pick up a binary error.
    if (args[1].type() == VarType::Currency)
        return FormatCurr(text(args[0]), args[1].toCurrency());
    // Through realOf a date is accepted as well, and is formatted as a number.
    return FormatFloat(text(args[0]), realOf(args[1]));
}

Variant formatDateTime(ScriptRunContext&, VariantArray& args)
{
    return FormatDateTime(text(args[0]), args[1].toDateTime());
}

// Format('%d cuotas de %m', [N, Cuota]): the arguments come as an open array.
Variant format(ScriptRunContext&, VariantArray& args)
{
    if (!args[1].isArray())
        throw EConvertError(QStringLiteral("Format espera sus argumentos entre corchetes: Format('...', [A, B])"));
    return Format(text(args[0]), args[1].array());
}

Variant dateToStr(ScriptRunContext&, VariantArray& args) { return DateToStr(args[0].toDateTime()); }
Variant strToDate(ScriptRunContext&, VariantArray& args) { return StrToDate(text(args[0])); }
Variant varToStr(ScriptRunContext&, VariantArray& args) { return text(args[0]); }

// Numbers ------------------------------------------------------------------

// Round goes to the even neighbour on ties, as the platform's Round does.
Variant round(ScriptRunContext&, VariantArray& args)
{
    // Amounts are rounded within their own type and integers are returned as they came, so neither
    // passes through floating point.
    if (args[0].type() == VarType::Currency)
        return integerResult(args[0].toCurrency().roundedTiesToEven(0).trunc());
    if (args[0].type() == VarType::Integer || args[0].type() == VarType::Int64)
        return args[0];
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4. It returns a floating value, so the range is checked before the cast.
    return integerResult(checkedInt64(std::nearbyint(realOf(args[0]))));
}

Variant trunc(ScriptRunContext&, VariantArray& args)
{
    if (args[0].type() == VarType::Currency)
        return integerResult(args[0].toCurrency().trunc());
    if (args[0].type() == VarType::Integer || args[0].type() == VarType::Int64)
        return args[0];
    // Cuts towards zero, so -2.7 gives -2. The std:: prefix is needed, since a bare trunc in this
    // namespace names the builtin itself.
    return integerResult(checkedInt64(std::trunc(realOf(args[0]))));
}

// Unlike Trunc this does not turn into an integer: currency stays currency and other numbers give
// a double, so large values need no range check.
Variant intPart(ScriptRunContext&, VariantArray& args)
{
    if (args[0].type() == VarType::Currency)
        return Currency::fromInt(args[0].toCurrency().trunc());
    return double(std::trunc(realOf(args[0])));
}

Variant fracPart(ScriptRunContext&, VariantArray& args)
{
    if (args[0].type() == VarType::Currency) {
        const Currency value = args[0].toCurrency();
        return value - Currency::fromInt(value.trunc());
    }
    const long double value = realOf(args[0]);
    // The fraction keeps the sign of the value: -2.75 gives -2.75 - (-2) = -0.75.
    return double(value - std::trunc(value));
}

Variant abs(ScriptRunContext&, VariantArray& args)
{
    switch (args[0].type()) {
    case VarType::Currency: {
        const Currency value = args[0].toCurrency();
        return value.sign() < 0 ? -value : value;
    }
    case VarType::Integer:
    case VarType::Int64: {
        const qint64 value = args[0].toInt64();
        // The lowest 64-bit value has no positive counterpart, so negating it would overflow.
        if (value == std::numeric_limits<qint64>::min())
            throw EOverflow(QStringLiteral("Desbordamiento en una operación entera"));
        // The value was widened to 64 bits first, so the lowest 32-bit integer, -2147483648, gives
        // 2147483648 as an Int64.
        return integerResult(value < 0 ? -value : value);
    }
    default: return double(std::fabs(realOf(args[0])));
    }
}

// Shared by Inc and Dec, which differ only in the sign given to the step. The step is 1 when the
// second argument is left out.
Variant increment(ScriptRunContext&, VariantArray& args, int sign)
{
    const qint64 step = args.size() > 1 ? args[1].toInt64() : 1;
    qint64 result = 0;
    if (__builtin_add_overflow(args[0].toInt64(), sign * step, &result))
        throw EOverflow(QStringLiteral("Desbordamiento en una operación entera"));
    // The new value goes back through the first argument, which the table marks as by reference.
    // Its type may widen: Inc on 2147483647 leaves an Int64 of 2147483648.
    args[0] = integerResult(result);
    return Variant();
}

Variant inc(ScriptRunContext& context, VariantArray& args) { return increment(context, args, 1); }
Variant dec(ScriptRunContext& context, VariantArray& args) { return increment(context, args, -1); }

// Dates --------------------------------------------------------------------

Variant date(ScriptRunContext&, VariantArray&) { return TDateTime::today(); }
Variant now(ScriptRunContext&, VariantArray&) { return TDateTime::now(); }
Variant time(ScriptRunContext&, VariantArray&) { return TDateTime::now().timePart(); }

Variant encodeDate(ScriptRunContext&, VariantArray& args)
{
    return TDateTime::encodeDate(args[0].toInt(), args[1].toInt(), args[2].toInt());
}

Variant decodeDate(ScriptRunContext&, VariantArray& args)
{
    int year = 0;
    int month = 0;
    int day = 0;
    args[0].toDateTime().decodeDate(year, month, day);
    // Arguments 1 to 3 are the outputs, matching mask 0b1110 in the table; the date in argument 0
    // is only read.
    args[1] = year;
    args[2] = month;
    args[3] = day;
    return Variant();
}

Variant incMonth(ScriptRunContext&, VariantArray& args)
{
    // Moves one month forward when no count is given.
    return args[0].toDateTime().addMonths(args.size() > 1 ? args[1].toInt() : 1);
}

// 1 for Sunday to 7 for Saturday.
Variant dayOfWeek(ScriptRunContext&, VariantArray& args) { return args[0].toDateTime().dayOfWeekIso() % 7 + 1; }

Variant dayOf(ScriptRunContext&, VariantArray& args) { return args[0].toDateTime().day(); }
Variant monthOf(ScriptRunContext&, VariantArray& args) { return args[0].toDateTime().month(); }
Variant yearOf(ScriptRunContext&, VariantArray& args) { return args[0].toDateTime().year(); }

// Variants -----------------------------------------------------------------

Variant varIsNull(ScriptRunContext&, VariantArray& args) { return args[0].isNull(); }
// Unassigned and null are tested separately: this one asks for a variant without a value,
// VarIsNull for an explicit null.
Variant varIsEmpty(ScriptRunContext&, VariantArray& args) { return args[0].isUnassigned(); }
Variant null(ScriptRunContext&, VariantArray&) { return Variant::null(); }

// VarArrayOf([1, 'a', Null]): a variant array indexed from 0.
Variant varArrayOf(ScriptRunContext&, VariantArray& args)
{
    // The bracketed list arrives as one array argument, which is why the table gives this routine
    // a count of 1 whatever the number of elements.
    if (!args[0].isArray())
        throw EConvertError(QStringLiteral("VarArrayOf espera sus elementos entre corchetes: VarArrayOf([A, B])"));
    return args[0];
}

// Each row holds name, minimum and maximum arguments, by-reference mask, function and, for
// procedures, true. Keep a row in step with its function: the minimum must cover every argument
// read without a size check, and the mask every argument assigned. For example, Inc takes 1 or 2
// arguments and writes argument 0, hence 0b1.
const ScriptBuiltin Builtins[] = {
    {"Copy", 3, 3, 0, copy},
    {"Pos", 2, 2, 0, pos},
    {"Length", 1, 1, 0, length},
    {"UpperCase", 1, 1, 0, upperCase},
    {"LowerCase", 1, 1, 0, lowerCase},
    {"Trim", 1, 1, 0, trim},
    {"TrimLeft", 1, 1, 0, trimLeft},
    {"TrimRight", 1, 1, 0, trimRight},
    {"StringOfChar", 2, 2, 0, stringOfChar},
    {"Chr", 1, 1, 0, chr},
    {"Ord", 1, 1, 0, ord},
    {"IntToStr", 1, 1, 0, intToStr},
    {"StrToInt", 1, 1, 0, strToInt},
    {"StrToIntDef", 2, 2, 0, strToIntDef},
    {"FloatToStr", 1, 1, 0, floatToStr},
    {"StrToFloat", 1, 1, 0, strToFloat},
    {"CurrToStr", 1, 1, 0, currToStr},
    {"StrToCurr", 1, 1, 0, strToCurr},
    {"FormatFloat", 2, 2, 0, formatFloat},
    {"FormatDateTime", 2, 2, 0, formatDateTime},
    {"Format", 2, 2, 0, format},
    {"DateToStr", 1, 1, 0, dateToStr},
    {"StrToDate", 1, 1, 0, strToDate},
    {"VarToStr", 1, 1, 0, varToStr},
    {"Round", 1, 1, 0, round},
    {"Trunc", 1, 1, 0, trunc},
    {"Int", 1, 1, 0, intPart},
    {"Frac", 1, 1, 0, fracPart},
    {"Abs", 1, 1, 0, abs},
    {"Inc", 1, 2, 0b1, inc, true},
    {"Dec", 1, 2, 0b1, dec, true},
    {"Date", 0, 0, 0, date},
    {"Now", 0, 0, 0, now},
    {"Time", 0, 0, 0, time},
    {"EncodeDate", 3, 3, 0, encodeDate},
    {"DecodeDate", 4, 4, 0b1110, decodeDate, true},
    {"IncMonth", 1, 2, 0, incMonth},
    {"DayOf", 1, 1, 0, dayOf},
    {"DayOfWeek", 1, 1, 0, dayOfWeek},
    {"MonthOf", 1, 1, 0, monthOf},
    {"YearOf", 1, 1, 0, yearOf},
    {"VarIsNull", 1, 1, 0, varIsNull},
    {"VarIsEmpty", 1, 1, 0, varIsEmpty},
    {"Null", 0, 0, 0, null},
    {"VarArrayOf", 1, 1, 0, varArrayOf},
};

// Built once, on the first call, and kept for the rest of the program. The entries point into the
// static table, so callers may hold on to them. Two rows whose names differ only in case would
// collide, and the later one would win.
const QHash<QString, const ScriptBuiltin*>& builtinsByName()
{
    static const QHash<QString, const ScriptBuiltin*> table = [] {
        QHash<QString, const ScriptBuiltin*> result;
        for (const ScriptBuiltin& builtin : Builtins)
            result.insert(QString::fromLatin1(builtin.name).toLower(), &builtin);
        return result;
    }();
    return table;
}

} // namespace ScriptBuiltinsDetail

const ScriptBuiltin* FindScriptBuiltin(const QString& name)
{
    // The keys are stored in lowercase, so the name is lowered the same way: 'FORMATFLOAT' and
    // 'FormatFloat' both look up 'formatfloat'.
    return ScriptBuiltinsDetail::builtinsByName().value(name.toLower(), nullptr);
}
