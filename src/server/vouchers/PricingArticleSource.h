#pragma once

// What a line's pricing reads of its article: code and description, the
// price list's prices for a sale line (the line's list, else the base list 1;
// 0 when the article is in neither), the provider's purchase price after its
// chained discounts for a purchase line (each discount applies to what the
// ones before it left, a negative one lowering the price, to 4 decimals; the
// article's own purchase price when the provider does not sell it), and the
// taxes of the line's profile and of profile 3, each tax once.

#include "server/vouchers/PricingRules.h"

class Database;

// Raises a Spanish error naming an article that does not exist.
PricingArticle LoadPricingArticle(Database& database, const PricingRequest& request);
