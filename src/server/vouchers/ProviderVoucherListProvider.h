#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// "prCbtesProv" of rdmMDQ: every provider voucher with its definition,
// state, provider, condition, fixed fund, the tax agency's type and the date
// of its journal entry, under the name VW_CBTES that the voucher filter's
// conditions use. Read only; conditions and orders name its columns.
std::shared_ptr<const ProviderDecl> ProviderVouchersProvider();
