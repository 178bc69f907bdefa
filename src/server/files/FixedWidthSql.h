#pragma once

#include <QString>

// Pieces of stored SQL that write fixed-width fields. Stored SQL runs on
// SQLite and PostgreSQL alike: the padding is written with SUBSTR and LENGTH,
// which both have (no LPAD on SQLite, no negative SUBSTR start on PostgreSQL).
namespace FixedWidthSql {

// The text of a SQL expression, zeros on the left up to width.
inline QString zeroPadded(const QString& text, int width)
{
    return QStringLiteral("SUBSTR('%1' || %2, LENGTH(%2) + 1, %3)").arg(QString(width, u'0'), text).arg(width);
}

// An amount's absolute value in cents, zeros on the left: two implied decimals.
inline QString amount(const QString& expression, int width)
{
    return zeroPadded(QStringLiteral("CAST(CAST(ROUND(ABS(%1) * 100) AS BIGINT) AS TEXT)").arg(expression), width);
}

// An amount's absolute value with two decimals after a comma, zeros on the
// left up to width (the comma included).
inline QString amountWithComma(const QString& expression, int width)
{
    const QString cents = QStringLiteral("CAST(ROUND(ABS(%1) * 100) AS BIGINT)").arg(expression);
    return QStringLiteral("%1 || ',' || %2")
        .arg(zeroPadded(QStringLiteral("CAST(%1 / 100 AS TEXT)").arg(cents), width - 3),
             zeroPadded(QStringLiteral("CAST(%1 % 100 AS TEXT)").arg(cents), 2));
}

inline QString number(const QString& expression, int width)
{
    return zeroPadded(QStringLiteral("CAST(%1 AS TEXT)").arg(expression), width);
}

// A text, spaces on the right, cut at width.
inline QString text(const QString& expression, int width)
{
    return QStringLiteral("SUBSTR(COALESCE(%1, '') || '%2', 1, %3)").arg(expression, QString(width, u' ')).arg(width);
}

// A date as dd/mm/yyyy.
inline QString slashedDate(const QString& expression)
{
    const QString day = QStringLiteral("CAST(%1 AS TEXT)").arg(expression);
    return QStringLiteral("SUBSTR(%1, 9, 2) || '/' || SUBSTR(%1, 6, 2) || '/' || SUBSTR(%1, 1, 4)").arg(day);
}

inline QString zeros(int width)
{
    return QStringLiteral("'%1'").arg(QString(width, u'0'));
}

} // namespace FixedWidthSql
