#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <limits>

// A money amount: a 64-bit count of ten-thousandths. Arithmetic rounds ties to
// even, as storing a value into a currency does; half away from zero happens
// only through the named rounding calls. Overflow and division by zero raise.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    // Whole units; raises EOverflow outside the range.
    static Currency fromInt(qint64 units);
    // Rounds ties to even at the fourth decimal; raises EOverflow for values
    // outside the range, infinities and NaN.
    static Currency fromDouble(long double value);
    // Digits to digits, never through double: "-1234.5678", "1.234,56" with
    // the separators given. Raises EConvertError with the text in the message.
    static Currency parse(QStringView text, QChar decimalSeparator = u'.', QChar thousandSeparator = QChar());
    static bool tryParse(QStringView text, Currency& result, QChar decimalSeparator = u'.',
                         QChar thousandSeparator = QChar());

    static constexpr Currency max() { return fromRaw(std::numeric_limits<qint64>::max()); }
    static constexpr Currency min() { return fromRaw(-std::numeric_limits<qint64>::max()); }

    constexpr qint64 raw() const { return m_raw; }
    long double toLongDouble() const;
    double toDouble() const;
    // Integer part, towards zero.
    qint64 trunc() const { return m_raw / Scale; }
    // Shortest text that reads back to the same value: "45.5", "-0.0001", "3".
    QString toString(QChar decimalSeparator = u'.') const;

    // Rounds to 0..4 decimals.
    Currency roundedHalfAwayFromZero(int decimals) const;
    Currency roundedTiesToEven(int decimals) const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator*(Currency other) const;
    Currency operator/(Currency other) const;
    Currency operator*(qint64 factor) const;
    Currency operator/(qint64 divisor) const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    Currency& operator*=(Currency other) { return *this = *this * other; }
    Currency& operator/=(Currency other) { return *this = *this / other; }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool operator==(const Currency&) const = default;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr int sign() const { return m_raw > 0 ? 1 : (m_raw < 0 ? -1 : 0); }

private:
    qint64 m_raw = 0;
};

// Raw value for tests and literals: 12.34_cur.
Currency operator""_cur(long double value);
Currency operator""_cur(unsigned long long value);
