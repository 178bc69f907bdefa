#pragma once

#include "common/Currency.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class Database;
class SqlDialect;
class Variant;

// An amount as the database returns it, in whole ten-thousandths; a Null (a
// column left empty, a SUM over no rows) counts as zero. A value that is no
// number is refused naming the column.
Currency StoredAmount(const SqlDialect& dialect, const QVariant& value, const QString& column);
Currency StoredAmount(const Database& database, const QVariant& value, const QString& column);

// The amounts of the first column of every row the query returns, added
// in Currency (SQLite keeps amounts as binary fractions, so never by SQL
// SUM); a Null counts as zero. rows, when given, gets how many rows there
// were.
Currency StoredAmountSum(Database& database, const QString& sql, const QVariantList& binds, const QString& column,
                         int* rows = nullptr);

// An amount a row or a call carries; Null or Unassigned counts as zero.
Currency AmountOrZero(const Variant& value);

// An amount as the server's messages show it.
QString AmountText(Currency amount, int decimals = 2);
