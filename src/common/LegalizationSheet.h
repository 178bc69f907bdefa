#pragma once

#include <QString>

// A legalization sheet's number as it was sold and as the notaries' registry
// knows it: the number alone with no series, the series' letter before it
// with one, the first letter before and the second after it with two
// ("AB" and "1234": "A1234B"), and the number alone with any other series.
// The legalization dialog looks the invoice up with it; the server keys the
// sheet with it.
QString LegalizationSheetKey(const QString& series, const QString& number);

// A sold sheet ("A123B") split back into the series and number the dialog
// shows: the letters around the digits are the series ("AB", "123"); a
// sheet sold without letters is all number ("300"). The inverse of
// LegalizationSheetKey.
struct SheetNumber
{
    QString Serie;
    QString Nro;
};
SheetNumber SplitSheetNumber(const QString& sold);
