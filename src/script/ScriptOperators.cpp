/*
 * Applies the script operators to values whose types are known only when running.
 * ApplyScriptOperator sends each operator to one of four families: arithmetic, integer operations,
 * logic or comparison. Each family settles Null first, and then the pair of operand types picks
 * the computation: integers, currency amounts, reals or dates. The functions keep no state;
 * unsuitable types, zero divisors and integer overflow detected here are raised as exceptions.
 * Negation, "not" and the test of a condition use a similar switch over a single value.
 */
#include "script/ScriptOperators.h"

#include "common/Exceptions.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace ScriptOperatorsDetail {

enum class NumberKind { Integer, Currency, Double, DateTime };

[[noreturn]] void incompatible(const Variant& left, const Variant& right)
{
    throw EVariantError(QStringLiteral("Tipos incompatibles: %1 y %2")
                            .arg(Variant::typeName(left.type()), Variant::typeName(right.type())));
}

[[noreturn]] void divisionByZero()
{
    throw EZeroDivide(QStringLiteral("División por cero"));
}

[[noreturn]] void overflow()
{
    throw EOverflow(QStringLiteral("Desbordamiento en una operación entera"));
}

// An unassigned value counts as an integer, so it can stand beside one in a bitwise operation.
bool isIntegral(VarType type)
{
    return type == VarType::Integer || type == VarType::Int64 || type == VarType::Unassigned;
}

// Classifies one operand; the pair is passed along just so that the error can name both types.
// Strings count as Double, and types without a case, such as Boolean, raise.
NumberKind numberKind(const Variant& value, const Variant& left, const Variant& right)
{
    switch (value.type()) {
    case VarType::Unassigned:
    case VarType::Integer:
    case VarType::Int64: return NumberKind::Integer;
    case VarType::Currency: return NumberKind::Currency;
    case VarType::Double:
    case VarType::String: return NumberKind::Double;
    case VarType::DateTime: return NumberKind::DateTime;
    default: incompatible(left, right);
    }
}

// Amounts mixed with reals go through extended precision, as the platform
// computes them, and come back through the one rounding of amounts.
Variant currencyFromReal(long double value)
{
    return Variant(Currency::fromDouble(value));
}

// A currency amount goes straight to long double instead of passing through double, which could
// cost it digits. Dates are converted by the callers before they get here.
long double realOf(const Variant& value)
{
    if (value.type() == VarType::Currency)
        return value.toCurrency().toLongDouble();
    return value.toDouble();
}

// A real that is a decimal of at most four places, as a clerk types it
// (1000.10), as that exact amount; none for other reals.
std::optional<Currency> exactDecimalOf(double value)
{
    char digits[48];
    // Without a precision, to_chars writes the shortest decimal that reads back as the same
    // double: 1000.10 gives "1000.1", while 0.1 + 0.2 gives "0.30000000000000004" and is turned
    // down below for its 17 places. Values too long for the buffer, such as 1e60, give none.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (error != std::errc())
        return std::nullopt;
    const QLatin1String text(digits, end);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0 && text.size() - point - 1 > 4)
        return std::nullopt;
    Currency amount;
    if (!Currency::tryParse(QString(text), amount))
        return std::nullopt;
    return amount;
}

Variant integerArithmetic(ScriptOperator op, qint64 a, qint64 b)
{
    qint64 result = 0;
    switch (op) {
    case ScriptOperator::Add:
        // The overflow builtins detect a result beyond 64 bits without the undefined behaviour of
        // signed overflow in C++.
        if (__builtin_add_overflow(a, b, &result))
            overflow();
        break;
    case ScriptOperator::Subtract:
        if (__builtin_sub_overflow(a, b, &result))
            overflow();
        break;
    case ScriptOperator::Multiply:
        if (__builtin_mul_overflow(a, b, &result))
            overflow();
        break;
    default: Q_UNREACHABLE();
    }
    // The size of the result, not the operand types, chooses the type: 2000000000 + 2000000000
    // becomes an Int64, and an Int64 result that fits comes back as an Integer.
    if (result >= INT_MIN && result <= INT_MAX)
        return Variant(int(result));
    return Variant(result);
}

// Leaves the result in long double so that the caller rounds once, to double or to currency.
// Division by zero raises instead of giving infinity.
long double realResult(ScriptOperator op, long double a, long double b)
{
    switch (op) {
    case ScriptOperator::Add: return a + b;
    case ScriptOperator::Subtract: return a - b;
    case ScriptOperator::Multiply: return a * b;
    case ScriptOperator::Divide:
        if (b == 0)
            divisionByZero();
        return a / b;
    default: Q_UNREACHABLE();
    }
}

Variant realArithmetic(ScriptOperator op, long double a, long double b)
{
    return Variant(double(realResult(op, a, b)));
}

Variant currencyArithmetic(ScriptOperator op, Currency a, Currency b)
{
    switch (op) {
    case ScriptOperator::Add: return a + b;
    case ScriptOperator::Subtract: return a - b;
    case ScriptOperator::Multiply: return a * b;
    case ScriptOperator::Divide:
        if (b.isZero())
            divisionByZero();
        return a / b;
    default: Q_UNREACHABLE();
    }
}

Variant arithmetic(ScriptOperator op, const Variant& left, const Variant& right)
{
    // Null on either side makes the result Null, before types are checked, so Null plus a Boolean
    // does not raise.
    if (left.isNull() || right.isNull())
        return Variant::null();
    // Text is joined only when both sides are text or unassigned and at least one is a string:
    // '12' + '3' gives '123', whereas '12' + 3 falls through and is added as numbers. Two
    // unassigned values are added as integers.
    if (op == ScriptOperator::Add && (left.isString() || right.isString())
        && (left.isString() || left.isUnassigned()) && (right.isString() || right.isUnassigned()))
        return Variant(left.toString() + right.toString());

    const NumberKind a = numberKind(left, left, right);
    const NumberKind b = numberKind(right, left, right);
    if (a == NumberKind::DateTime || b == NumberKind::DateTime) {
        const double value = left.type() == VarType::DateTime ? left.toDateTime().value() : double(realOf(left));
        const double other = right.type() == VarType::DateTime ? right.toDateTime().value() : double(realOf(right));
        const Variant result = realArithmetic(op, value, other);
        // A date moved by a number of days is still a date; the distance between two dates is a number.
        const bool oneDate = (a == NumberKind::DateTime) != (b == NumberKind::DateTime);
        // The order matters for subtraction: a date minus 5 is a date, but 5 minus a date is a
        // plain number, as is a date multiplied or divided.
        if (oneDate && (op == ScriptOperator::Add || (op == ScriptOperator::Subtract && a == NumberKind::DateTime)))
            return Variant(TDateTime(result.toDouble()));
        return result;
    }
    if (a == NumberKind::Integer && b == NumberKind::Integer) {
        // This division gives a real even between integers: 7 / 2 is 3.5 and 6 / 3 is a Double
        // holding 2. The truncating division is handled in integerOperation.
        if (op == ScriptOperator::Divide)
            return realArithmetic(op, left.toInt64(), right.toInt64());
        return integerArithmetic(op, left.toInt64(), right.toInt64());
    }
    if (a == NumberKind::Double || b == NumberKind::Double) {
        // A currency amount on either side makes the result currency, even when the other operand
        // is a real or a string.
        if (a == NumberKind::Currency || b == NumberKind::Currency)
            return currencyFromReal(realResult(op, realOf(left), realOf(right)));
        return realArithmetic(op, realOf(left), realOf(right));
    }
    // What remains is currency with currency or with an integer, so the work is done on amounts
    // without passing through binary reals.
    return currencyArithmetic(op, left.toCurrency(), right.toCurrency());
}

Variant integerOperation(ScriptOperator op, const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull())
        return Variant::null();
    const qint64 a = left.toInt64();
    const qint64 b = right.toInt64();
    // Two plain Integers are worked on as 32-bit values; an Int64 or any other type on either side
    // selects 64 bits.
    const bool narrow = left.type() == VarType::Integer && right.type() == VarType::Integer;
    switch (op) {
    case ScriptOperator::IntDivide:
    case ScriptOperator::Modulo: {
        if (b == 0)
            divisionByZero();
        // The quotient would be 2^63, one more than qint64 holds. C++ leaves both / and %
        // undefined for this pair, so the test covers both operators.
        if (a == std::numeric_limits<qint64>::min() && b == -1)
            overflow();
        // C++ truncates towards zero, as Pascal's div and mod do.
        const qint64 result = op == ScriptOperator::IntDivide ? a / b : a % b;
        return narrow ? Variant(int(result)) : Variant(result);
    }
    case ScriptOperator::ShiftLeft:
    case ScriptOperator::ShiftRight: {
        if (b < 0)
            return Variant(0);
        if (narrow) {
            const quint32 bits = quint32(a);
            // Shifting by the full width or more is undefined in C++, so it is answered with 0
            // explicitly. The unsigned type makes a right shift fill with zeros: -1 shr 28 is 15,
            // not -1.
            const quint32 shifted = b >= 32 ? 0 : (op == ScriptOperator::ShiftLeft ? bits << b : bits >> b);
            return Variant(int(qint32(shifted)));
        }
        const quint64 bits = quint64(a);
        // The same rules at 64 bits, where the limit for the count is 64.
        const quint64 shifted = b >= 64 ? 0 : (op == ScriptOperator::ShiftLeft ? bits << b : bits >> b);
        return Variant(qint64(shifted));
    }
    default: Q_UNREACHABLE();
    }
}

Variant logical(ScriptOperator op, const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull())
        return Variant::null();
    // Two Booleans are combined as truth values and two integers bit by bit: 6 and 3 is 2, 6 or 3
    // is 7, 6 xor 3 is 5. Mixing a Boolean with an integer raises.
    if (left.type() == VarType::Boolean && right.type() == VarType::Boolean) {
        const bool a = left.toBool();
        const bool b = right.toBool();
        switch (op) {
        case ScriptOperator::And: return a && b;
        case ScriptOperator::Or: return a || b;
        default: return a != b;
        }
    }
    if (isIntegral(left.type()) && isIntegral(right.type())) {
        const qint64 a = left.toInt64();
        const qint64 b = right.toInt64();
        const qint64 result = op == ScriptOperator::And ? (a & b) : op == ScriptOperator::Or ? (a | b) : (a ^ b);
        // Combining two sign-extended 32-bit values cannot leave the 32-bit range, so this cast
        // loses nothing.
        if (left.type() == VarType::Integer && right.type() == VarType::Integer)
            return Variant(int(result));
        return Variant(result);
    }
    incompatible(left, right);
}

// -1, 0 or 1.
int compareValues(const Variant& left, const Variant& right)
{
    const auto textLike = [](const Variant& v) { return v.isString() || v.isUnassigned(); };
    // Text is compared with case and character by character, so '10' comes before '9'. A string
    // against a number skips this branch and is compared as a number.
    if (textLike(left) && textLike(right)) {
        const int c = QString::compare(left.toString(), right.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // A Boolean can be compared only with another Boolean, and False sorts before True because the
    // difference is 0 - 1.
    if (left.type() == VarType::Boolean || right.type() == VarType::Boolean) {
        if (left.type() != right.type())
            incompatible(left, right);
        return int(left.toBool()) - int(right.toBool());
    }
    const NumberKind a = numberKind(left, left, right);
    const NumberKind b = numberKind(right, left, right);
    if (a == NumberKind::DateTime && b == NumberKind::DateTime) {
        const auto c = left.toDateTime() <=> right.toDateTime();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Integers are compared as qint64, since a double cannot tell apart neighbouring values above
    // 2^53.
    if (a == NumberKind::Integer && b == NumberKind::Integer) {
        const qint64 x = left.toInt64();
        const qint64 y = right.toInt64();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Leaves currency against currency or an integer, which compare exactly as amounts.
    if (a != NumberKind::Double && b != NumberKind::Double && a != NumberKind::DateTime
        && b != NumberKind::DateTime) {
        const Currency x = left.toCurrency();
        const Currency y = right.toCurrency();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // An amount against a real decimal compares the decimals, not their binary
    // approximations: Monto >= 1000.10 holds for Monto = 1000.10.
    if ((a == NumberKind::Currency && right.type() == VarType::Double)
        || (b == NumberKind::Currency && left.type() == VarType::Double)) {
        // For 1000.10 the real side becomes the amount 1000.1 and the result is 0. A real such as
        // 0.12345 has five places and gives none, so the comparison falls through to long double.
        // Strings do not enter this branch, as it asks for a Double.
        const std::optional<Currency> x = a == NumberKind::Currency ? left.toCurrency() : exactDecimalOf(left.toDouble());
        const std::optional<Currency> y = b == NumberKind::Currency ? right.toCurrency() : exactDecimalOf(right.toDouble());
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    const auto real = [](const Variant& v) -> long double {
        return v.type() == VarType::DateTime ? v.toDateTime().value() : realOf(v);
    };
    const long double x = real(left);
    const long double y = real(right);
    return x < y ? -1 : (x > y ? 1 : 0);
}

Variant comparison(ScriptOperator op, const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull()) {
        // Null equals only Null and is neither smaller nor greater than anything.
        const bool bothNull = left.isNull() && right.isNull();
        // Ordering operators answer False even for two Nulls, so Null <= Null is False although
        // Null = Null is True.
        switch (op) {
        case ScriptOperator::Equal: return bothNull;
        case ScriptOperator::NotEqual: return !bothNull;
        default: return false;
        }
    }
    // Null must be gone by this point, because compareValues would raise on it as an incompatible
    // type.
    const int c = compareValues(left, right);
    switch (op) {
    case ScriptOperator::Equal: return c == 0;
    case ScriptOperator::NotEqual: return c != 0;
    case ScriptOperator::Less: return c < 0;
    case ScriptOperator::Greater: return c > 0;
    case ScriptOperator::LessEqual: return c <= 0;
    default: return c >= 0;
    }
}

} // namespace ScriptOperatorsDetail

// Takes operands already evaluated, so "and" and "or" cannot skip their right side here. Operators
// without a case are treated as comparisons.
Variant ApplyScriptOperator(ScriptOperator op, const Variant& left, const Variant& right)
{
    using namespace ScriptOperatorsDetail;
    switch (op) {
    case ScriptOperator::Add:
    case ScriptOperator::Subtract:
    case ScriptOperator::Multiply:
    case ScriptOperator::Divide: return arithmetic(op, left, right);
    case ScriptOperator::IntDivide:
    case ScriptOperator::Modulo:
    case ScriptOperator::ShiftLeft:
    case ScriptOperator::ShiftRight: return integerOperation(op, left, right);
    case ScriptOperator::And:
    case ScriptOperator::Or:
    case ScriptOperator::Xor: return logical(op, left, right);
    default: return comparison(op, left, right);
    }
}

Variant NegateScriptValue(const Variant& value)
{
    switch (value.type()) {
    case VarType::Null: return value;
    case VarType::Unassigned: return Variant(0);
    case VarType::Integer:
    case VarType::Int64: {
        const qint64 v = value.toInt64();
        // The lowest qint64 has no positive counterpart, so negating it would overflow.
        if (v == std::numeric_limits<qint64>::min())
            ScriptOperatorsDetail::overflow();
        // Tested after negating, because -2147483648 is an Integer whose opposite, 2147483648,
        // needs an Int64.
        if (-v >= INT_MIN && -v <= INT_MAX)
            return Variant(int(-v));
        return Variant(-v);
    }
    case VarType::Currency: return Variant(-value.toCurrency());
    case VarType::Double:
    case VarType::String: return Variant(-value.toDouble());
    // A negated date is no longer a date, so its numeric value is returned as a Double.
    case VarType::DateTime: return Variant(-value.toDateTime().value());
    default: ScriptOperatorsDetail::incompatible(value, value);
    }
}

Variant NotScriptValue(const Variant& value)
{
    switch (value.type()) {
    case VarType::Null: return value;
    case VarType::Boolean: return Variant(!value.toBool());
    // On integers "not" flips the bits: not 5 is -6. Unlike negation, it raises for unassigned
    // values, reals, amounts and strings.
    case VarType::Integer: return Variant(~value.toInt());
    case VarType::Int64: return Variant(~value.toInt64());
    default: ScriptOperatorsDetail::incompatible(value, value);
    }
}

bool ScriptCondition(const Variant& value)
{
    if (value.type() == VarType::Boolean)
        return value.toBool();
    // A logical operator with a Null operand yields Null, which can reach this point as a
    // condition. It raises rather than silently counting as False.
    if (value.isNull())
        throw EVariantError(QStringLiteral("La condición es Null"));
    return value.toBool();
}
