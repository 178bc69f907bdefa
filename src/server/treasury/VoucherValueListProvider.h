#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// The values a voucher moved ("prCbteValores", parameter CBTE_ID), read
// only: one row per value with its kind, the account it moved in, the
// direction and date of that movement, its amount and the value's state.
// rdmMDO.
std::shared_ptr<const ProviderDecl> VoucherValueListProvider();
