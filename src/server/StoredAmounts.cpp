/*
 * Turns stored amounts into Currency and formats them for messages; single values and sums share
 * one conversion, through the dialect and then AmountOrZero, so a Null adds nothing to a sum.
 */
#include "server/StoredAmounts.h"

#include "common/FormatStrings.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/SqlDialect.h"

#include <QSqlQuery>

Currency StoredAmount(const SqlDialect& dialect, const QVariant& value, const QString& column)
{
    return AmountOrZero(dialect.fromSqlValue(value, ftBCD, column));
}

Currency StoredAmount(const Database& database, const QVariant& value, const QString& column)
{
    return StoredAmount(database.dialect(), value, column);
}

Currency StoredAmountSum(Database& database, const QString& sql, const QVariantList& binds, const QString& column,
                         int* rows)
{
    Currency sum;
    int count = 0;
    database.select(sql, binds, [&](const QSqlQuery& row) {
        sum += StoredAmount(database, row.value(0), column);
        // Null rows count too, which lets a caller tell no rows from a zero total.
        ++count;
    });
    if (rows)
        *rows = count;
    return sum;
}

Currency AmountOrZero(const Variant& value) { return value.isEmptyOrNull() ? Currency() : value.toCurrency(); }

QString AmountText(Currency amount, int decimals)
{
    // Two decimals give "#,##0.00"; zero or fewer drop the point as well.
    return FormatCurr(decimals <= 0 ? u"#,##0"_qs : u"#,##0."_qs + QString(decimals, u'0'), amount);
}
