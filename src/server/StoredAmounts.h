#pragma once

#include "common/Currency.h"

#include <QString>
#include <QVariant>

class Database;
class SqlDialect;
class Variant;

// An amount as the database returns it, in whole ten-thousandths; a Null (a
// column left empty, a SUM over no rows) counts as zero. A value that is no
// number is refused naming the column.
Currency StoredAmount(const SqlDialect& dialect, const QVariant& value, const QString& column);
Currency StoredAmount(const Database& database, const QVariant& value, const QString& column);

// An amount a row or a call carries; Null or Unassigned counts as zero.
Currency AmountOrZero(const Variant& value);

// An amount as the server's messages show it.
QString AmountText(Currency amount, int decimals = 2);
