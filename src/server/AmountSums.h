#pragma once

#include <QString>

// The SQL sum of an amount expression added in whole ten-thousandths: SQLite
// keeps amounts as floating point, whose sums drift, while integers add
// exactly; PostgreSQL's numeric is exact either way.
inline QString AmountSum(const QString& expression)
{
    return QStringLiteral("(SUM(ROUND((%1) * 10000)) / 10000)").arg(expression);
}
