#pragma once

#include "common/Currency.h"

#include <QList>

class Database;

// The sale taxes of an article (profiles 1 "Venta" and 3 "Compra-Venta"):
// the sum of its rates, in percent, and of its fixed amounts per unit.
struct ArticleTaxes
{
    Currency rate;
    Currency fixed;
};
ArticleTaxes ArticleSaleTaxes(Database& database, int artId);

// value x percent / 100, rounded half away from zero at four decimals from
// the exact product (Currency's own product rounds ties to even).
Currency PercentOf(Currency value, Currency percent);
// value x (1 + percent / 100), rounded the same way.
Currency RaisedBy(Currency value, Currency percent);

// The final price of a net price: net plus net x rate / 100, rounded half
// away from zero at four decimals, plus the fixed amounts.
Currency PriceWithTaxes(const ArticleTaxes& taxes, Currency net);

// The bulk percentage change of a price list's articles; see RdmMDA for what
// each option changes. Raises an Exception in Spanish for a percentage or
// option the change does not take. Returns the list rows changed.
int UpdateListPricesByPercent(Database& database, int option, int lstPrId, const QList<int>& artIds,
                              Currency percent);
