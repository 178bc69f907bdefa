#include "common/Conversions.h"

#include "common/DecimalDigits.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"

#include <QStringView>

#include <charconv>
#include <cmath>
#include <string>

namespace ConversionsUnit {

bool parseInteger(QStringView text, qint64& value)
{
    text = text.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos == text.size())
        return false;
    // Accumulated as a negative number so that the lowest int64 fits.
    qint64 accumulated = 0;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c.unicode() - u'0';
        if (accumulated < (std::numeric_limits<qint64>::min() + digit) / 10)
            return false;
        accumulated = accumulated * 10 - digit;
    }
    if (!negative && accumulated == std::numeric_limits<qint64>::min())
        return false;
    value = negative ? accumulated : -accumulated;
    return true;
}

[[noreturn]] void invalidInteger(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
}

[[noreturn]] void invalidFloat(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' no es un valor de punto flotante válido").arg(text));
}

} // namespace ConversionsUnit

QString IntToStr(qint64 value) { return QString::number(value); }

bool TryStrToInt64(const QString& text, qint64& value) { return ConversionsUnit::parseInteger(text, value); }

bool TryStrToInt(const QString& text, int& value)
{
    qint64 wide = 0;
    if (!ConversionsUnit::parseInteger(text, wide) || wide < std::numeric_limits<int>::min()
        || wide > std::numeric_limits<int>::max())
        return false;
    value = int(wide);
    return true;
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        ConversionsUnit::invalidInteger(text);
    return value;
}

qint64 StrToInt64(const QString& text)
{
    qint64 value = 0;
    if (!TryStrToInt64(text, value))
        ConversionsUnit::invalidInteger(text);
    return value;
}

int StrToIntDef(const QString& text, int defaultValue)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

QString FloatToStr(long double value, const FormatSettings& settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return generalForm(DecimalDigits::fromLongDouble(value, 15), 15, settings.decimalSeparator);
}

bool TryStrToFloat(const QString& text, long double& value, const FormatSettings& settings)
{
    // Checked here against the session's separator, then read by from_chars,
    // which ignores the C library's locale.
    const QStringView trimmed = QStringView(text).trimmed();
    std::string ascii;
    ascii.reserve(size_t(trimmed.size()));
    qsizetype pos = 0;
    if (pos < trimmed.size() && (trimmed[pos] == u'-' || trimmed[pos] == u'+')) {
        if (trimmed[pos] == u'-')
            ascii += '-';
        ++pos;
    }
    bool anyDigit = false;
    bool pointSeen = false;
    for (; pos < trimmed.size(); ++pos) {
        const QChar c = trimmed[pos];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            anyDigit = true;
        } else if (c == settings.decimalSeparator && !pointSeen) {
            ascii += '.';
            pointSeen = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    if (pos < trimmed.size() && (trimmed[pos] == u'e' || trimmed[pos] == u'E')) {
        ascii += 'e';
        ++pos;
        if (pos < trimmed.size() && (trimmed[pos] == u'-' || trimmed[pos] == u'+'))
            ascii += char(trimmed[pos++].unicode());
        const qsizetype exponentStart = pos;
        for (; pos < trimmed.size() && trimmed[pos] >= u'0' && trimmed[pos] <= u'9'; ++pos)
            ascii += char(trimmed[pos].unicode());
        if (pos == exponentStart)
            return false;
    }
    if (pos != trimmed.size())
        return false;
    long double parsed = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

long double StrToFloat(const QString& text, const FormatSettings& settings)
{
    long double value = 0;
    if (!TryStrToFloat(text, value, settings))
        ConversionsUnit::invalidFloat(text);
    return value;
}

QString CurrToStr(Currency value, const FormatSettings& settings) { return value.toString(settings.decimalSeparator); }

bool TryStrToCurr(const QString& text, Currency& value, const FormatSettings& settings)
{
    return Currency::tryParse(text, value, settings.decimalSeparator);
}

Currency StrToCurr(const QString& text, const FormatSettings& settings)
{
    Currency value;
    if (!TryStrToCurr(text, value, settings))
        ConversionsUnit::invalidFloat(text);
    return value;
}

QString DateToStr(TDateTime value, const FormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

QString TimeToStr(TDateTime value, const FormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("tt"), value, settings);
}

QString DateTimeToStr(TDateTime value, const FormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

namespace ConversionsUnit {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

DateOrder dateOrderOf(const QString& shortDateFormat)
{
    for (qsizetype i = 0; i < shortDateFormat.size(); ++i) {
        const QChar c = shortDateFormat[i].toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = shortDateFormat.indexOf(shortDateFormat[i], i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == u'd') {
            return DateOrder::DayMonthYear;
        } else if (c == u'm') {
            return DateOrder::MonthDayYear;
        } else if (c == u'y') {
            return DateOrder::YearMonthDay;
        }
    }
    return DateOrder::DayMonthYear;
}

// Reads dates and times the way the platform's scanner does: blanks may
// surround every number and separator.
class DateTimeScanner
{
public:
    DateTimeScanner(QStringView text, const FormatSettings& settings)
        : m_text(text)
        , m_settings(settings)
    {
    }

    bool atEnd()
    {
        skipBlanks();
        return m_pos == m_text.size();
    }
    void rewind() { m_pos = 0; }

    bool scanDate(TDateTime& date)
    {
        int first = 0, second = 0, third = 0;
        int firstDigits = 0, secondDigits = 0, thirdDigits = 0;
        if (!(scanNumber(first, firstDigits) && scanChar(m_settings.dateSeparator)
              && scanNumber(second, secondDigits)))
            return false;
        int year = 0, month = 0, day = 0;
        const DateOrder order = dateOrderOf(m_settings.shortDateFormat);
        if (scanChar(m_settings.dateSeparator)) {
            if (!scanNumber(third, thirdDigits))
                return false;
            int yearDigits = thirdDigits;
            switch (order) {
            case DateOrder::DayMonthYear: day = first; month = second; year = third; break;
            case DateOrder::MonthDayYear: month = first; day = second; year = third; break;
            case DateOrder::YearMonthDay:
                year = first;
                month = second;
                day = third;
                yearDigits = firstDigits;
                break;
            }
            if (year <= 99 && yearDigits <= 2)
                year = expandTwoDigitYear(year);
        } else {
            // Day and month only: the current year.
            year = TDateTime::today().year();
            if (order == DateOrder::DayMonthYear) {
                day = first;
                month = second;
            } else {
                month = first;
                day = second;
            }
        }
        scanChar(m_settings.dateSeparator);
        return TDateTime::tryEncodeDate(year, month, day, date);
    }

    bool scanTime(TDateTime& time)
    {
        int baseHour = scanAmPm();
        int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
        if (!scanNumber(hour, digits))
            return false;
        if (scanChar(m_settings.timeSeparator)) {
            if (!scanNumber(minute, digits))
                return false;
            if (scanChar(m_settings.timeSeparator)) {
                if (!scanNumber(second, digits))
                    return false;
                if (scanChar(m_settings.decimalSeparator) && !scanNumber(msec, digits))
                    return false;
            }
        }
        if (baseHour < 0)
            baseHour = scanAmPm();
        if (baseHour >= 0) {
            if (hour == 0 || hour > 12)
                return false;
            hour = (hour == 12 ? 0 : hour) + baseHour;
        }
        return TDateTime::tryEncodeTime(hour, minute, second, msec, time);
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // At most four digits, as the platform reads them.
    bool scanNumber(int& value, int& digits)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9' && value < 1000) {
            value = value * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
        }
        digits = int(m_pos - start);
        return digits > 0;
    }

    bool scanChar(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool scanString(const QString& word)
    {
        skipBlanks();
        if (word.isEmpty() || !m_text.mid(m_pos).startsWith(word, Qt::CaseInsensitive))
            return false;
        m_pos += word.size();
        return true;
    }

    // 0 for a morning marker, 12 for an afternoon one, -1 for none.
    int scanAmPm()
    {
        if (scanString(m_settings.timeAMString) || scanString(QStringLiteral("AM")))
            return 0;
        if (scanString(m_settings.timePMString) || scanString(QStringLiteral("PM")))
            return 12;
        return -1;
    }

    int expandTwoDigitYear(int year) const
    {
        const int windowStart = TDateTime::today().year() - m_settings.twoDigitYearCenturyWindow;
        year += windowStart / 100 * 100;
        if (m_settings.twoDigitYearCenturyWindow > 0 && year < windowStart)
            year += 100;
        return year;
    }

    QStringView m_text;
    const FormatSettings& m_settings;
    qsizetype m_pos = 0;
};

TDateTime combine(TDateTime date, TDateTime time) { return TDateTime::fromMSecs(date.toMSecs() + time.toMSecs()); }

} // namespace ConversionsUnit

bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& settings)
{
    ConversionsUnit::DateTimeScanner scanner(text, settings);
    TDateTime date;
    if (!scanner.scanDate(date) || !scanner.atEnd())
        return false;
    value = date;
    return true;
}

bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& settings)
{
    ConversionsUnit::DateTimeScanner scanner(text, settings);
    TDateTime time;
    if (!scanner.scanTime(time) || !scanner.atEnd())
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const FormatSettings& settings)
{
    ConversionsUnit::DateTimeScanner scanner(text, settings);
    TDateTime date;
    TDateTime time;
    if (scanner.scanDate(date)) {
        if (!scanner.atEnd() && !(scanner.scanTime(time) && scanner.atEnd()))
            return false;
        value = ConversionsUnit::combine(date, time);
        return true;
    }
    // Without a date, a time alone on day 0.
    scanner.rewind();
    if (!scanner.scanTime(time) || !scanner.atEnd())
        return false;
    value = time;
    return true;
}

TDateTime StrToDate(const QString& text, const FormatSettings& settings)
{
    TDateTime value;
    if (!TryStrToDate(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' no es una fecha válida").arg(text));
    return value;
}

TDateTime StrToTime(const QString& text, const FormatSettings& settings)
{
    TDateTime value;
    if (!TryStrToTime(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' no es una hora válida").arg(text));
    return value;
}

TDateTime StrToDateTime(const QString& text, const FormatSettings& settings)
{
    TDateTime value;
    if (!TryStrToDateTime(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' no es una fecha y hora válida").arg(text));
    return value;
}
