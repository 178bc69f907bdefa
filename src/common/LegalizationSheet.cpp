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
