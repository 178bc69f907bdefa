#pragma once

#include "common/Currency.h"

#include <QList>

class Database;
struct PricingTax;

// An article's price for a client: the client's first list that has it,
// else the base list (LST_PR_ID 1, both prices 0 when it is not there either).
struct ClientArticlePrice
{
    int lstPrId = 1;
    Currency prNeto;
    Currency prFinal;
};
ClientArticlePrice ClientArtPrice(Database& database, int cliId, int artId);

// The sale taxes of an article (profiles 1 "Venta" and 3 "Compra-Venta"),
// each once, as the voucher pricing takes them.
QList<PricingTax> ArticleSaleTaxes(Database& database, int artId);

// The bulk percentage change of a price list's articles; see RdmMDA for what
// each option changes. Raises an Exception in Spanish for a percentage or
// option the change does not take. Returns the list rows changed.
int UpdateListPricesByPercent(Database& database, int option, int lstPrId, const QList<int>& artIds,
                              Currency percent);

// An article's new cost carried into its rows of every list but the base one
// (whose row the article's dialog computes and sends): each net price is the
// cost plus the row's margin, each final price that net with the sale taxes.
// Nothing changes for a cost that is not above zero.
void CarryCostToPriceLists(Database& database, int artId, Currency cost);

// The article's cost as stored.
Currency StoredArticleCost(Database& database, int artId);

// Every list row of the article gets the final price of its net price with
// the article's stored sale taxes; the net prices stay as they are.
void RepriceArticleFinals(Database& database, int artId);
