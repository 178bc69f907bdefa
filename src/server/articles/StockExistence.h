#pragma once

#include "common/DateTime.h"

#include <QString>

class Database;

// What a deposit holds of an article: the sum of its stock movements, where
// a transfer movement (DEP_DST_ID set, CANT_MOV negative) counts CANT_MOV in
// its own deposit and -CANT_MOV in DEP_DST_ID. Every stock figure of the
// server comes from here, so a transfer is seen on both sides at once.

// The movements as each deposit sees them, as a derived table with the
// columns STK_MOV_ID, ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE: a
// transfer appears twice, once in each deposit. Use it where STOCK_MOV is
// summed by deposit.
QString StockExistenceRows();

// Every article and deposit that has stock parameters or has moved stock,
// with its parameters when it has them (STK_ID empty when not), as a derived
// table with the columns ART_ID, DEP_ID, STK_ID, CANT_MIN, CANT_MAX,
// CANT_PTO_PED. Each pair is probed on the indexes of the parameters and of
// both sides of the movements, so a query narrowed to some articles or
// deposits reads only their rows.
QString StockPairRows();

// An SQL expression for the stock of the article in the deposit (both SQL
// expressions of the outer query), each side on its own index. filter, with
// "{m}" for the movement's alias, narrows the movements counted (a date, a
// serial number).
QString DepositStockSql(const QString& article, const QString& deposit, const QString& filter = {});

struct StockQuery
{
    int artId = 0;
    int depId = 0; // 0 or below: every deposit, where transfers cancel out
    TDateTime upTo{}; // zero: every date
    QString serial{}; // empty: every serial number
    qint64 exceptMovement = 0; // a movement left out (the one being saved)
};
double DepositStock(Database& database, const StockQuery& query);

// The articles' quantities travel as doubles; anything below this is nothing.
constexpr double StockTolerance = 0.00005;
