#pragma once

#include <memory>

struct ProviderDecl;

// "prCbteSaldosFF" (BZO_ID, CTA_FONDO_FIJO_ID): the vouchers of the object
// (providers' for a rendition) charged to a fixed fund that still owe a
// balance, live ones only, with their definition, owner and fund.
std::shared_ptr<const ProviderDecl> FixedFundPendingProvider();

// "prCbteLiqFF" (CBTE_ID): a rendition's liquidation rows, each the voucher
// it rendered with that voucher's owner, state and fund.
std::shared_ptr<const ProviderDecl> FixedFundRowsProvider();
