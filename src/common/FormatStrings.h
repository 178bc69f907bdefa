#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/FormatSettings.h"

#include <QString>

// The platform's format strings, the one engine behind fields, scripts and
// reports. Numbers: sections "positive;negative;zero", "0" and "#" digit
// placeholders, "," thousands, "." decimal point, "E+00" exponents, quoted
// literals; shown digits round half away from zero, and "%" does not scale.
// An empty format gives the general form.
QString FormatFloat(const QString& format, long double value, const FormatSettings& settings = formatSettings());
// Digits to digits, never through double.
QString FormatCurr(const QString& format, Currency value, const FormatSettings& settings = formatSettings());
// d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, t tt, am/pm a/p ampm, c, "/" and ":" as
// the settings' separators, quoted literals.
QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& settings = formatSettings());
