#pragma once

#include <memory>

struct ProviderDecl;

// rdmMDC "prValCtaIngreso" (parameter VAL_ID): the voucher through which a
// value came into the account where it now waits.
std::shared_ptr<const ProviderDecl> ValueEntryVoucherProvider();

// rdmMDL "prCtasUsr" (parameter USR_ID, always the session's user): the
// accounts the user works, as the value-management voucher offers them for
// returned cheques.
std::shared_ptr<const ProviderDecl> UserAccountsProvider();
