#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/FormatSettings.h"

#include <QString>

// Conversions between texts and numbers or dates, with the platform's rules and
// Spanish messages. Parsers trim blanks; failures raise EConvertError naming
// the text ("'abc' no es un valor entero válido").

QString IntToStr(qint64 value);
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);
bool TryStrToInt(const QString& text, int& value);
bool TryStrToInt64(const QString& text, qint64& value);

// General form with 15 significant digits: 0.1 gives "0,1", 1e20 gives "1E20".
QString FloatToStr(long double value, const FormatSettings& settings = formatSettings());
long double StrToFloat(const QString& text, const FormatSettings& settings = formatSettings());
bool TryStrToFloat(const QString& text, long double& value,
                   const FormatSettings& settings = formatSettings());

QString CurrToStr(Currency value, const FormatSettings& settings = formatSettings());
Currency StrToCurr(const QString& text, const FormatSettings& settings = formatSettings());
bool TryStrToCurr(const QString& text, Currency& value,
                  const FormatSettings& settings = formatSettings());

// Short date format; the time part is left out at midnight (DateTimeToStr).
QString DateToStr(TDateTime value, const FormatSettings& settings = formatSettings());
QString TimeToStr(TDateTime value, const FormatSettings& settings = formatSettings());
QString DateTimeToStr(TDateTime value, const FormatSettings& settings = formatSettings());
TDateTime StrToDate(const QString& text, const FormatSettings& settings = formatSettings());
TDateTime StrToTime(const QString& text, const FormatSettings& settings = formatSettings());
TDateTime StrToDateTime(const QString& text, const FormatSettings& settings = formatSettings());
bool TryStrToDate(const QString& text, TDateTime& value,
                  const FormatSettings& settings = formatSettings());
bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& settings = formatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& value,
                      const FormatSettings& settings = formatSettings());
