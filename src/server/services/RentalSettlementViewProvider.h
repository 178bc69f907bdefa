#pragma once

#include <memory>

struct ProviderDecl;

// rdmMDO: a rental liquidation's lines as its viewer lists them, each with
// the unit, the tenant, and the live invoice that billed its rent, if any
// (prCbteLiqAlqView).
std::shared_ptr<const ProviderDecl> RentalSettlementViewProvider();
