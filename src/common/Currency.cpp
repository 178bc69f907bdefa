/*
 * Implements money arithmetic on a raw count of ten-thousandths. Sums and products are worked out
 * in a 128-bit integer, rounded where a division leaves a rest, and narrowed to 64 bits through a
 * range check, so an oversized result raises instead of wrapping. Text is read digit by digit into
 * the same integer form. Both text readers share one parser and differ in how they report its
 * outcome.
 */
#include "common/Currency.h"

#include "common/Exceptions.h"

#include <cmath>

namespace CurrencyUnit {

using Wide = __int128;

constexpr qint64 MaxRaw = std::numeric_limits<qint64>::max();
constexpr qint64 PowersOfTen[] = {1, 10, 100, 1000, 10000};

[[noreturn]] void overflow()
{
    throw EOverflow(QStringLiteral("Desbordamiento: el importe excede el rango de la moneda"));
}

// The range is symmetric, leaving out the lowest 64-bit value, so that a checked amount can be
// negated without overflow.
qint64 checked(Wide raw)
{
    if (raw > MaxRaw || raw < -MaxRaw)
        overflow();
    return qint64(raw);
}

// numerator / denominator rounded to the nearest, ties to even.
Wide divideTiesToEven(Wide numerator, Wide denominator)
{
    if (denominator == 0)
        throw EZeroDivide(QStringLiteral("División por cero"));
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    const Wide rest = numerator % denominator;
    const Wide twiceRest = 2 * (rest < 0 ? -rest : rest);
    // A rest above half moves the quotient away from zero, and an exact half does so only when the
    // quotient is odd: 15 / 10 gives 2, 25 / 10 also 2. The sign comes from the numerator because
    // the quotient may be 0, as in -6 / 10, which gives -1.
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

qint64 stepForDecimals(int decimals)
{
    if (decimals < 0 || decimals > 4)
        throw EConvertError(QStringLiteral("Cantidad de decimales inválida: %1").arg(decimals));
    return PowersOfTen[4 - decimals];
}

} // namespace CurrencyUnit

Currency Currency::fromInt(qint64 units) { return fromRaw(CurrencyUnit::checked(CurrencyUnit::Wide(units) * Scale)); }

Currency Currency::fromDouble(long double value)
{
    // NaN compares false with both limits below and would reach the integer cast, so it is stopped
    // here.
    if (!std::isfinite(value))
        CurrencyUnit::overflow();
    // Long double holds every int64 exactly, so the range test is exact.
    // rintl rounds ties to even in the default mode, as nearbyintl does, but
    // without saving and restoring the floating-point environment each time.
    const long double scaled = std::rintl(value * Scale);
    if (scaled > static_cast<long double>(CurrencyUnit::MaxRaw) || scaled < -static_cast<long double>(CurrencyUnit::MaxRaw))
        CurrencyUnit::overflow();
    return fromRaw(qint64(scaled));
}

namespace CurrencyUnit {

enum class ParseResult { Ok, Invalid, Overflow };

// Reads the digits into a wide integer of ten-thousandths, rounding any
// further decimals ties to even, as storing a text into a currency does.
ParseResult parseDigits(QStringView text, QChar decimalSeparator, QChar thousandSeparator, qint64& raw)
{
    text = text.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    // Significant digits and the power of ten they are scaled by; digits
    // beyond what a currency can hold only decide the rounding.
    Wide mantissa = 0;
    int scale = 0; // the value is mantissa * 10^-scale
    bool anyDigit = false;
    bool inFraction = false;
    bool stickyBeyond = false; // a non-zero digit was dropped beyond the kept ones
    auto addDigit = [&](int digit) {
        anyDigit = true;
        // The cap of 2^100 leaves room in 128 bits for one more digit here and for the
        // multiplication by ten and the doubling below.
        if (mantissa < Wide(1) << 100) {
            mantissa = mantissa * 10 + digit;
            if (inFraction)
                ++scale;
        } else {
            if (!inFraction)
                --scale; // an integer digit that no longer fits: certainly overflow
            if (digit != 0)
                stickyBeyond = true;
        }
    };
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c >= u'0' && c <= u'9') {
            addDigit(c.unicode() - u'0');
        } else if (c == decimalSeparator && !inFraction) {
            inFraction = true;
        } else if (!thousandSeparator.isNull() && c == thousandSeparator && !inFraction && anyDigit) {
            // Grouping marks are skipped only after a digit and before the decimal separator, and
            // the group size is not checked: with "," for decimals and "." for thousands, "1.23,5"
            // reads as 123.5.
            continue;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return ParseResult::Invalid;
    if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
            negativeExponent = text[pos] == u'-';
            ++pos;
        }
        int exponent = 0;
        bool anyExponentDigit = false;
        for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
            anyExponentDigit = true;
            if (exponent < 10000)
                exponent = exponent * 10 + (text[pos].unicode() - u'0');
        }
        if (!anyExponentDigit)
            return ParseResult::Invalid;
        // A positive exponent lowers the scale: "1.5e3" has mantissa 15 and scale 1 - 3 = -2, so
        // six multiplications by ten give raw 15000000, which is 1500.
        scale += negativeExponent ? exponent : -exponent;
    }
    if (pos != text.size())
        return ParseResult::Invalid;

    // Bring the mantissa to four decimals.
    if (mantissa == 0) {
        raw = 0;
        return ParseResult::Ok;
    }
    if (scale < 4) {
        for (int i = scale; i < 4; ++i) {
            mantissa *= 10;
            // Leaving at the first excess keeps the product within 128 bits and ends the loop
            // early even for a huge exponent.
            if (mantissa > MaxRaw)
                return ParseResult::Overflow;
        }
    } else if (scale > 4) {
        const int drop = scale - 4;
        if (drop > 35) { // beyond any mantissa kept: rounds to zero
            mantissa = 0;
        } else {
            Wide divisor = 1;
            for (int i = 0; i < drop; ++i)
                divisor *= 10;
            Wide quotient = mantissa / divisor;
            const Wide twiceRest = 2 * (mantissa % divisor);
            // Dropped non-zero digits turn an apparent tie into more than half, so it goes up.
            // With no such digits, 0.00015 has quotient 1 and becomes 0.0002, while 0.00025 has
            // quotient 2 and stays at 0.0002.
            const bool roundUp = twiceRest > divisor
                || (twiceRest == divisor && (stickyBeyond || quotient % 2 != 0));
            mantissa = roundUp ? quotient + 1 : quotient;
        }
    }
    if (mantissa > MaxRaw)
        return ParseResult::Overflow;
    raw = qint64(negative ? -mantissa : mantissa);
    return ParseResult::Ok;
}

} // namespace CurrencyUnit

Currency Currency::parse(QStringView text, QChar decimalSeparator, QChar thousandSeparator)
{
    qint64 raw = 0;
    switch (CurrencyUnit::parseDigits(text, decimalSeparator, thousandSeparator, raw)) {
    case CurrencyUnit::ParseResult::Ok:
        return fromRaw(raw);
    case CurrencyUnit::ParseResult::Overflow:
        throw EOverflow(QStringLiteral("Desbordamiento: '%1' excede el rango de la moneda").arg(text));
    case CurrencyUnit::ParseResult::Invalid:
        break;
    }
    throw EConvertError(QStringLiteral("'%1' no es un valor de punto flotante válido").arg(text));
}

// The result changes only on success, and an overflow is reported as false just like malformed
// text.
bool Currency::tryParse(QStringView text, Currency& result, QChar decimalSeparator, QChar thousandSeparator)
{
    qint64 raw = 0;
    if (CurrencyUnit::parseDigits(text, decimalSeparator, thousandSeparator, raw) != CurrencyUnit::ParseResult::Ok)
        return false;
    result = fromRaw(raw);
    return true;
}

long double Currency::toLongDouble() const { return static_cast<long double>(m_raw) / Scale; }

double Currency::toDouble() const { return double(toLongDouble()); }

QString Currency::toString(QChar decimalSeparator) const
{
    // Subtracting from unsigned zero gives the magnitude even of the lowest 64-bit value, whose
    // negation does not fit in a qint64.
    const quint64 magnitude = m_raw < 0 ? 0 - quint64(m_raw) : quint64(m_raw);
    QString text = QString::number(magnitude / Scale);
    quint64 fraction = magnitude % Scale;
    if (fraction != 0) {
        int digits = 4;
        // Trailing zeros go first and the padding then restores the leading ones: raw 10500 leaves
        // fraction 500, cut to 5 with 2 digits, giving "1.05".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        text += decimalSeparator;
        text += QString::number(fraction).rightJustified(digits, u'0');
    }
    if (m_raw < 0)
        text.prepend(u'-');
    return text;
}

Currency Currency::roundedHalfAwayFromZero(int decimals) const
{
    const qint64 step = CurrencyUnit::stepForDecimals(decimals);
    CurrencyUnit::Wide units = m_raw / step;
    const qint64 rest = m_raw % step;
    // The rest carries the sign of the amount, hence the absolute value. To 2 decimals, raw 12250
    // has a rest of 50 for a step of 100 and becomes 1.23; roundedTiesToEven gives 1.22.
    if (2 * (rest < 0 ? -rest : rest) >= step)
        units += m_raw < 0 ? -1 : 1;
    return fromRaw(CurrencyUnit::checked(units * step));
}

Currency Currency::roundedTiesToEven(int decimals) const
{
    const qint64 step = CurrencyUnit::stepForDecimals(decimals);
    return fromRaw(CurrencyUnit::checked(CurrencyUnit::divideTiesToEven(m_raw, step) * step));
}

// A raw value below min() can arrive through fromRaw; negating it must not wrap.
Currency Currency::operator-() const { return fromRaw(CurrencyUnit::checked(-CurrencyUnit::Wide(m_raw))); }

Currency Currency::operator+(Currency other) const { return fromRaw(CurrencyUnit::checked(CurrencyUnit::Wide(m_raw) + other.m_raw)); }

Currency Currency::operator-(Currency other) const { return fromRaw(CurrencyUnit::checked(CurrencyUnit::Wide(m_raw) - other.m_raw)); }

Currency Currency::operator*(Currency other) const
{
    // The raw product carries the scale twice, so one division removes the extra one: 15000 *
    // 22500 / 10000 = 33750, or 1.5 * 2.25 = 3.375.
    return fromRaw(CurrencyUnit::checked(CurrencyUnit::divideTiesToEven(CurrencyUnit::Wide(m_raw) * other.m_raw, Scale)));
}

Currency Currency::operator/(Currency other) const
{
    // Scaling the dividend first keeps four decimals: 1 / 3 is 100000000 / 30000, rounded to 3333,
    // or 0.3333.
    return fromRaw(CurrencyUnit::checked(CurrencyUnit::divideTiesToEven(CurrencyUnit::Wide(m_raw) * Scale, other.m_raw)));
}

Currency Currency::operator*(qint64 factor) const { return fromRaw(CurrencyUnit::checked(CurrencyUnit::Wide(m_raw) * factor)); }

Currency Currency::operator/(qint64 divisor) const { return fromRaw(CurrencyUnit::checked(CurrencyUnit::divideTiesToEven(m_raw, divisor))); }

Currency operator""_cur(long double value) { return Currency::fromDouble(value); }

Currency operator""_cur(unsigned long long value)
{
    // A literal above the signed maximum would turn negative in the cast.
    if (value > quint64(std::numeric_limits<qint64>::max()))
        CurrencyUnit::overflow();
    return Currency::fromInt(qint64(value));
}
