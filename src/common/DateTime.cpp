/*
 * Converts a date-time held as a double of days to and from calendar fields, Qt types and a linear
 * millisecond count. Before day 0 the double's fraction still counts forward in time, so the
 * double is not linear; arithmetic therefore goes through toMSecs, works in whole milliseconds and
 * returns through fromMSecs. Decoding and part extraction start the same way, with split dividing
 * the count into a day and a time.
 */
#include "common/DateTime.h"

#include "common/Exceptions.h"

#include <cmath>

namespace DateTimeUnit {

// Julian day number of 1899-12-30, day 0.
constexpr qint64 EpochJulianDay = 2415019;
// Beyond any date the program can hold (year 9999 is about 2.9 million days);
// keeps the millisecond count far from overflowing.
constexpr double MaxAbsoluteDays = 1.0e7;

[[noreturn]] void invalidDate()
{
    throw EConvertError(QStringLiteral("Argumento inválido para codificar una fecha"));
}

[[noreturn]] void invalidTime()
{
    throw EConvertError(QStringLiteral("Argumento inválido para codificar una hora"));
}

struct DayAndTime
{
    qint64 day; // days since 1899-12-30, may be negative
    qint64 msecOfDay; // 0 .. MSecsPerDay - 1
};

// Rounds the day down, not towards zero, so the time stays non-negative: -64800000 ms becomes day
// -1 and 21600000 ms, which is 06:00.
DayAndTime split(qint64 msecs)
{
    qint64 day = msecs / TDateTime::MSecsPerDay;
    qint64 rest = msecs % TDateTime::MSecsPerDay;
    if (rest < 0) {
        --day;
        rest += TDateTime::MSecsPerDay;
    }
    return {day, rest};
}

} // namespace DateTimeUnit

bool TDateTime::tryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // QDate settles the month's length and leap years, so 30 February fails here.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    result = fromQDate(date);
    return true;
}

bool TDateTime::tryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result)
{
    // Hour 24 and second 60 are refused.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    result = fromMSecs(((qint64(hour) * 60 + minute) * 60 + second) * 1000 + msec);
    return true;
}

TDateTime TDateTime::encodeDate(int year, int month, int day)
{
    TDateTime result;
    if (!tryEncodeDate(year, month, day, result))
        DateTimeUnit::invalidDate();
    return result;
}

TDateTime TDateTime::encodeTime(int hour, int minute, int second, int msec)
{
    TDateTime result;
    if (!tryEncodeTime(hour, minute, second, msec, result))
        DateTimeUnit::invalidTime();
    return result;
}

TDateTime TDateTime::encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const TDateTime date = encodeDate(year, month, day);
    const TDateTime time = encodeTime(hour, minute, second, msec);
    // The doubles cannot be added directly: day -1 plus 0.25 is -0.75, which reads as 18:00 of day
    // 0.
    return fromMSecs(date.toMSecs() + time.toMSecs());
}

TDateTime TDateTime::fromMSecs(qint64 msecs)
{
    // Before day 0 the integer part is the day and the fraction, taken as a
    // positive amount, the time: 1899-12-29 06:00 is -1.25.
    const auto [day, msecOfDay] = DateTimeUnit::split(msecs);
    const double fraction = double(msecOfDay) / MSecsPerDay;
    return TDateTime(day >= 0 ? double(day) + fraction : double(day) - fraction);
}

qint64 TDateTime::toMSecs() const
{
    if (!std::isfinite(m_value) || std::fabs(m_value) > DateTimeUnit::MaxAbsoluteDays)
        throw EConvertError(QStringLiteral("Valor de fecha y hora inválido: %1").arg(m_value));
    // Rounding to a whole millisecond absorbs the error of the stored fraction, and a carry to
    // midnight moves the day as well because both parts come from the rounded total. For -1.25 the
    // total is -108000000, giving day -1 plus 21600000, so -64800000.
    const qint64 total = std::llrintl(static_cast<long double>(m_value) * MSecsPerDay);
    const qint64 day = total / MSecsPerDay; // towards zero: the integer part is the day
    const qint64 msecOfDay = (total < 0 ? -total : total) % MSecsPerDay;
    return day * MSecsPerDay + msecOfDay;
}

TDateTime TDateTime::fromQDate(QDate date)
{
    if (!date.isValid())
        DateTimeUnit::invalidDate();
    return TDateTime(double(date.toJulianDay() - DateTimeUnit::EpochJulianDay));
}

TDateTime TDateTime::fromQTime(QTime time)
{
    if (!time.isValid())
        DateTimeUnit::invalidTime();
    return fromMSecs(time.msecsSinceStartOfDay());
}

TDateTime TDateTime::fromQDateTime(const QDateTime& dateTime)
{
    return fromMSecs(fromQDate(dateTime.date()).toMSecs() + fromQTime(dateTime.time()).toMSecs());
}

QDate TDateTime::toQDate() const
{
    return QDate::fromJulianDay(DateTimeUnit::split(toMSecs()).day + DateTimeUnit::EpochJulianDay);
}

QTime TDateTime::toQTime() const
{
    return QTime::fromMSecsSinceStartOfDay(int(DateTimeUnit::split(toMSecs()).msecOfDay));
}

// UTC has no daylight-saving jumps, so the date and time fields come through unchanged.
QDateTime TDateTime::toQDateTime() const { return QDateTime(toQDate(), toQTime(), Qt::UTC); }

void TDateTime::decodeDate(int& year, int& month, int& day) const { toQDate().getDate(&year, &month, &day); }

void TDateTime::decodeTime(int& hour, int& minute, int& second, int& msec) const
{
    const int msecOfDay = int(DateTimeUnit::split(toMSecs()).msecOfDay);
    hour = msecOfDay / 3600000;
    minute = msecOfDay / 60000 % 60;
    second = msecOfDay / 1000 % 60;
    msec = msecOfDay % 1000;
}

int TDateTime::year() const { return toQDate().year(); }

int TDateTime::month() const { return toQDate().month(); }

int TDateTime::day() const { return toQDate().day(); }

// 1 is Monday and 7 Sunday.
int TDateTime::dayOfWeekIso() const { return toQDate().dayOfWeek(); }

int TDateTime::wholeYearsUntil(TDateTime later) const
{
    int fromYear, fromMonth, fromDay, toYear, toMonth, toDay;
    decodeDate(fromYear, fromMonth, fromDay);
    later.decodeDate(toYear, toMonth, toDay);
    int years = toYear - fromYear;
    // A year counts once its anniversary is reached: from 2000-02-29, 2001-02-28 gives 0 and
    // 2001-03-01 gives 1. The time of day is ignored, and an earlier end gives 0.
    if (toMonth < fromMonth || (toMonth == fromMonth && toDay < fromDay))
        --years;
    return years < 0 ? 0 : years;
}

TDateTime TDateTime::datePart() const { return fromMSecs(DateTimeUnit::split(toMSecs()).day * MSecsPerDay); }

// The result lies on day 0, so it is never negative.
TDateTime TDateTime::timePart() const { return fromMSecs(DateTimeUnit::split(toMSecs()).msecOfDay); }

TDateTime TDateTime::now()
{
    // The wall clock's fields as they read, with no zone arithmetic.
    const QDateTime current = QDateTime::currentDateTime();
    return fromMSecs(fromQDate(current.date()).toMSecs() + current.time().msecsSinceStartOfDay());
}

TDateTime TDateTime::today() { return fromQDate(QDateTime::currentDateTime().date()); }

TDateTime TDateTime::addDays(qint64 days) const { return fromMSecs(toMSecs() + days * MSecsPerDay); }

TDateTime TDateTime::addMonths(int months) const
{
    const auto [day, msecOfDay] = DateTimeUnit::split(toMSecs());
    const QDate date = QDate::fromJulianDay(day + DateTimeUnit::EpochJulianDay);
    // Months are counted from year 0 so that the carry into years is a plain division: 2024-01-31
    // plus 1 is 24289, giving year 2024 and month 2.
    const qint64 monthIndex = qint64(date.year()) * 12 + (date.month() - 1) + months;
    const int newYear = int(monthIndex / 12);
    const int newMonth = int(monthIndex % 12) + 1;
    if (monthIndex < 0 || newYear < 1 || newYear > 9999)
        DateTimeUnit::invalidDate();
    // The day is cut to the new month's length, so 2024-01-31 plus one month is 29 February, and
    // adding one month twice can differ from adding two at once.
    const int newDay = qMin(date.day(), QDate(newYear, newMonth, 1).daysInMonth());
    return fromMSecs(encodeDate(newYear, newMonth, newDay).toMSecs() + msecOfDay);
}
