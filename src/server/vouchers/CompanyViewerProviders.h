#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// "prCbteCtas" (rdmMDQ): the accounts a voucher moved, one row per account
// movement (CTAMOV_OPER_ID 1 brought money in, 2 took it out).
std::shared_ptr<const ProviderDecl> VoucherAccountsProvider();

// What the provider, bank and company viewers read on rdmMDO, read-only and
// keyed by CBTE_ID: the vouchers a provider, bank or petty-cash settlement
// settled ("prProvCbteLiqView", "prBcoCbteLiqView", "prCbteLiqFFView") and
// the lines of a bank account summary as movements ("prCbteDetMov").
QList<std::shared_ptr<const ProviderDecl>> CompanyViewerProviders();
