#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Separators and names that formatting and parsing use. One process-wide
// instance holds the session's settings (Argentine by default); the login
// replaces its number formats from the system parameters.
struct FormatSettings
{
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAMString = QStringLiteral("a.m.");
    QString timePMString = QStringLiteral("p.m.");
    QString currencyString = QStringLiteral("$");
    int currencyDecimals = 2;
    // Placement of the currency string: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int currencyFormat = 2;
    // Negative amounts, the platform's codes 0..15: 9 is "-$ 1".
    int negCurrFormat = 9;
    // Two-digit years fall within the 100 years starting this many years ago.
    int twoDigitYearCenturyWindow = 50;
    QStringList shortMonthNames; // 12 names, January first
    QStringList longMonthNames;
    QStringList shortDayNames; // 7 names, Sunday first
    QStringList longDayNames;

    static FormatSettings argentine();
};

// The session's settings. Never QLocale::setDefault: nothing else may change them.
FormatSettings& formatSettings();
