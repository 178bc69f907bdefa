#pragma once

// What a line's pricing reads of its article: code and description, the
// price list's prices for a sale line (the line's list, else the base list 1;
// 0 when the article is in neither), and for a purchase line the provider's
// price: its list price after its chained discounts (each applied to what
// the ones before it left, a negative one lowering the price), or its
// purchase price when it gives no list price, or the article's own purchase
// price when the provider does not sell it; then the taxes of the line's
// profile and of profile 3, each tax once.

#include "server/vouchers/PricingRules.h"

class Database;

// The article's taxes of the profile and of profile 3, each tax once, in
// IMPTO_ID order.
QList<PricingTax> ArticleTaxes(Database& database, int artId, int profile);

// Raises a Spanish error naming an article that does not exist.
PricingArticle LoadPricingArticle(Database& database, const PricingRequest& request);
