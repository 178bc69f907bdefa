#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The loan voucher's companions on rdmMDC: its guarantees ("prCbteGtias",
// each described by the member's guarantee it names) and a request's
// simulated instalments ("prCbteCuota"), both by param CBTE_ID.
QList<std::shared_ptr<const ProviderDecl>> LoanVoucherProviders();

// rdmMDO's "prCbteSolic" (param CBTE_ID): a loan request with its line, the
// definition the line issues and its rate table; no row for a voucher that
// is not a request.
std::shared_ptr<const ProviderDecl> LoanRequestProvider();

// rdmMDQ's "prSolicAprobManager": the loan requests with their member,
// line, rate, channel, branch and seller, for the request tray.
std::shared_ptr<const ProviderDecl> LoanRequestTrayProvider();

// The process of a loan request and of the economic aid that approves it.
inline constexpr int LoanRequestProcess = 147;
// The type the request viewer opens.
inline constexpr int LoanRequestVoucherType = 36;
inline constexpr int EconomicAidProcess = 5;
