/*
 * Turns binary and currency numbers into decimal digits and an exponent, rounds them there and
 * lays them out as text. A number enters through one of the two factories, is cut by roundAt to a
 * count of digits, and leaves as integer and fraction digits or in general form. Both factories
 * and each cut that drops digits end in normalize, so later steps can rely on digits without outer
 * zeros and on an unsigned zero.
 */
#include "common/DecimalDigits.h"

#include <charconv>
#include <cstdlib>

namespace DecimalDigitsUnit {

// Trailing zeros go without touching the exponent, while each leading zero removed lowers it by
// one: "00120" with exponent 3 becomes "12" with exponent 1, still 1.2.
void normalize(DecimalDigits& number)
{
    const auto last = number.digits.find_last_not_of('0');
    number.digits.erase(last == std::string::npos ? 0 : last + 1);
    const auto first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        number.digits.clear();
    } else if (first > 0) {
        number.digits.erase(0, first);
        number.exponent -= int(first);
    }
    // Zero has one form, so a small negative rounded away shows no minus sign.
    if (number.digits.empty()) {
        number.negative = false;
        number.exponent = 0;
    }
}

// Keeps the first `keep` digits, rounding half away from zero on the next.
void roundAt(DecimalDigits& number, int keep)
{
    if (keep >= int(number.digits.size()))
        return;
    // The cut falls left of the first digit's place, so nothing can round up: 0.004 to 0 decimals
    // gives keep -2 and becomes zero.
    if (keep < 0) {
        number.digits.clear();
        DecimalDigitsUnit::normalize(number);
        return;
    }
    const bool up = number.digits[size_t(keep)] >= '5';
    number.digits.resize(size_t(keep));
    // The carry turns trailing nines into zeros. When it runs off the front, or keep is 0, a new
    // leading 1 raises the exponent: 0.5 to 0 decimals becomes "1" with exponent 1.
    if (up) {
        int i = keep - 1;
        while (i >= 0 && number.digits[size_t(i)] == '9') {
            number.digits[size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++number.digits[size_t(i)];
        } else {
            number.digits.insert(number.digits.begin(), '1');
            ++number.exponent;
        }
    }
    DecimalDigitsUnit::normalize(number);
}

} // namespace DecimalDigitsUnit

DecimalDigits DecimalDigits::fromLongDouble(long double value, int significantDigits)
{
    DecimalDigits number;
    if (value == 0)
        return number;
    number.negative = value < 0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number.negative ? -value : value,
                                      std::chars_format::scientific, significantDigits - 1);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            number.digits += text[i];
    }
    // The text has one digit before the point but the stored form has none, hence the + 1: 1234.5
    // is written 1.2345e+03 and gets exponent 4.
    number.exponent = std::atoi(text.c_str() + e + 1) + 1;
    DecimalDigitsUnit::normalize(number);
    return number;
}

DecimalDigits DecimalDigits::fromCurrency(Currency value)
{
    DecimalDigits number;
    const qint64 raw = value.raw();
    number.negative = raw < 0;
    // Negating as unsigned keeps the lowest qint64 from overflowing.
    number.digits = std::to_string(raw < 0 ? -quint64(raw) : quint64(raw));
    // The raw value counts ten-thousandths: 0.05 is raw 500, three digits, so exponent -1.
    number.exponent = int(number.digits.size()) - 4;
    DecimalDigitsUnit::normalize(number);
    return number;
}

// The exponent counts the integer digits, so 1234.567 to 2 decimals keeps 4 + 2 digits.
void DecimalDigits::roundToDecimals(int decimals) { DecimalDigitsUnit::roundAt(*this, exponent + decimals); }

void DecimalDigits::roundToSignificant(int count) { DecimalDigitsUnit::roundAt(*this, count); }

QString DecimalDigits::integerDigits() const
{
    if (exponent <= 0)
        return QString();
    QString text = QString::fromLatin1(digits.substr(0, size_t(exponent)));
    // Restores the zeros normalize stripped: "12" with exponent 4 reads "1200".
    return text.leftJustified(exponent, u'0');
}

QString DecimalDigits::fractionDigits() const
{
    if (int(digits.size()) <= exponent)
        return QString();
    if (exponent >= 0)
        return QString::fromLatin1(digits.substr(size_t(exponent)));
    // A negative exponent counts the zeros after the point: "5" with exponent -2 gives "005".
    return QString(-exponent, u'0') + QString::fromLatin1(digits);
}

QString generalForm(DecimalDigits number, int precision, QChar decimalSeparator)
{
    number.roundToSignificant(precision);
    if (number.isZero())
        return QStringLiteral("0");
    QString text;
    if (number.negative)
        text += u'-';
    // 0.0001 has exponent -3 and stays fixed; 0.00001 has -4 and becomes "1E-5".
    if (number.exponent > precision || number.exponent < -3) {
        const QString all = QString::fromLatin1(number.digits);
        text += all.left(1);
        if (all.size() > 1)
            text += decimalSeparator + all.mid(1);
        text += u'E' + QString::number(number.exponent - 1);
        return text;
    }
    const QString integer = number.integerDigits();
    text += integer.isEmpty() ? QStringLiteral("0") : integer;
    const QString fraction = number.fractionDigits();
    if (!fraction.isEmpty())
        text += decimalSeparator + fraction;
    return text;
}

QString groupThousands(const QString& digits, QChar separator)
{
    if (separator.isNull())
        return digits;
    QString text;
    text.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so the groups align from the right; a sign in the text
        // would be counted as a digit.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += separator;
        text += digits[i];
    }
    return text;
}
