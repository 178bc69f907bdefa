#pragma once

#include <memory>

struct ProviderDecl;

// "prCbteCtas" (rdmMDQ): the accounts a voucher moved, one row per account
// movement (CTAMOV_OPER_ID 1 brought money in, 2 took it out).
std::shared_ptr<const ProviderDecl> VoucherAccountsProvider();
