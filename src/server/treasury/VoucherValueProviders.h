#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// The values a saved voucher was paid with ("prFPValores", parameter
// CBTE_ID), as the voucher entry holds them: one row per value with the
// account it moved in, the direction, state and date of that movement and its
// amount, in the order they were saved. Without a voucher there are none, so
// that a new voucher starts empty. rdmMDC.
std::shared_ptr<const ProviderDecl> VoucherValuesProvider();
