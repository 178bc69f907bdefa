#pragma once

#include <memory>

struct ProviderDecl;

// rdmMDC's "prCbteRet": the withholdings of a payment order (parameter
// CBTE_ID; none without it), with their type's, base's, function's,
// province's and period's names. The order's save writes them.
std::shared_ptr<const ProviderDecl> OrderWithholdingsProvider();
