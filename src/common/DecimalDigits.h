#pragma once

#include "common/Currency.h"

#include <QChar>
#include <QString>

#include <string>

// A number as its decimal digits, the form the format engine rounds and lays
// out: the value is 0.digits x 10^exponent. Rounding here is half away from
// zero on the decimal digits, as shown numbers are rounded.
struct DecimalDigits
{
    bool negative = false;
    std::string digits; // significant digits, no leading or trailing zeros; empty for zero
    int exponent = 0;

    // The value rounded to this many significant digits (doubles show 15).
    static DecimalDigits fromLongDouble(long double value, int significantDigits);
    // Exact: every digit of the amount.
    static DecimalDigits fromCurrency(Currency value);

    bool isZero() const { return digits.empty(); }
    void roundToDecimals(int decimals);
    void roundToSignificant(int count);

    // Digits before the decimal point (empty when below one) and after it
    // (without trailing zeros).
    QString integerDigits() const;
    QString fractionDigits() const;
};

// The general form of FloatToStr and %g: fixed while the integer digits fit in
// `precision` and the value is at least 0.0001, else "1,5E-5", "1E20".
QString generalForm(DecimalDigits number, int precision, QChar decimalSeparator);

// "1234567" with '.' gives "1.234.567".
QString groupThousands(const QString& digits, QChar separator);
