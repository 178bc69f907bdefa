#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Days since 1899-12-30 with the time of day as the fraction: a naive wall-clock
// value with no zone. Converted only through Julian day numbers and whole
// milliseconds; comparisons use the milliseconds, never the double. Never
// converted through a local QDateTime (Argentina's former DST skipped
// midnights).
class TDateTime
{
public:
    static constexpr qint64 MSecsPerDay = 86400000;

    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double value) : m_value(value) {}

    constexpr double value() const { return m_value; }

    // Raise EConvertError with a Spanish text for an impossible date or time.
    static TDateTime encodeDate(int year, int month, int day);
    static TDateTime encodeTime(int hour, int minute, int second, int msec = 0);
    static TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                    int msec = 0);
    static bool tryEncodeDate(int year, int month, int day, TDateTime& result);
    static bool tryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);

    // Milliseconds since 1899-12-30 00:00, rounded to the nearest millisecond.
    static TDateTime fromMSecs(qint64 msecs);
    qint64 toMSecs() const;

    static TDateTime fromQDate(QDate date);
    static TDateTime fromQTime(QTime time);
    // Takes the wall-clock date and time as they stand, whatever the zone.
    static TDateTime fromQDateTime(const QDateTime& dateTime);
    QDate toQDate() const;
    QTime toQTime() const;
    // A QDateTime in Qt::UTC holding the same wall-clock fields (no zone rules apply).
    QDateTime toQDateTime() const;

    void decodeDate(int& year, int& month, int& day) const;
    void decodeTime(int& hour, int& minute, int& second, int& msec) const;
    int year() const;
    int month() const;
    int day() const;
    // 1 Monday .. 7 Sunday.
    int dayOfWeekIso() const;
    // Whole calendar years from this date to later (an age): a birthday
    // counts on its own day; 0 when later is not after this date.
    int wholeYearsUntil(TDateTime later) const;

    TDateTime datePart() const;
    TDateTime timePart() const;

    static TDateTime now();
    static TDateTime today();

    TDateTime addDays(qint64 days) const;
    TDateTime addMonths(int months) const; // IncMonth: the day is clamped to the month's length

    bool operator==(const TDateTime& other) const { return toMSecs() == other.toMSecs(); }
    auto operator<=>(const TDateTime& other) const { return toMSecs() <=> other.toMSecs(); }

private:
    double m_value = 0;
};
