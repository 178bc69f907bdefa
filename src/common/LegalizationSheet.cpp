/*
 * Joins a legalization sheet's series and number into one key and splits a sold key back, trimming
 * both ends first.
 */
#include "common/LegalizationSheet.h"

QString LegalizationSheetKey(const QString& series, const QString& number)
{
    const QString s = series.trimmed();
    const QString n = number.trimmed();
    if (s.size() == 1)
        return s + n;
    if (s.size() == 2)
        return s.at(0) + n + s.at(1);
    return n;
}

SheetNumber SplitSheetNumber(const QString& sold)
{
    const QString s = sold.trimmed();
    if (s.isEmpty() || !s.front().isLetter())
        return {QString(), s};
    // With only two characters the last one stays in the number: "AB" gives "A" and "B".
    if (s.size() >= 3 && s.back().isLetter())
        return {QString(s.front()) + s.back(), s.mid(1, s.size() - 2)};
    return {QString(s.front()), s.mid(1)};
}
