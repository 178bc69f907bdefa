#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "server/vouchers/PricingParameters.h"

#include <QByteArray>

#include <optional>

class Database;
class ServerModule;
struct PricingRequest;

// The pricing calls of rdmMDC: a line (40), the footer (41) and every line
// again after a global discount or surcharge (42). The rules are in
// PricingRules.h and PricingFooter.h.
void AddPricingCalls(ServerModule& module);

// Call 40's reply: the priced line with its taxes. Raises a Spanish error
// naming an article that does not exist.
QByteArray CalcCbteDetReply(Database& database, const PricingRequest& request);

// The replies of calls 41 and 42, which need no database: the footer rows
// (with the perception row when one is given) and the lines
// repriced with a new global factor.
QByteArray CalcCbtePieReply(const Variant& lines, const Variant& taxes, const Variant& globalRows, int cantDec,
                            const std::optional<IibbPerception>& perception = std::nullopt);
QByteArray CalcCbteDetDtoRgoReply(const Variant& lines, const Variant& taxes, Currency factor, int cantDec);
