#pragma once

#include <memory>

class ServerModule;
struct ProviderDecl;

// The monthly summary of an entity's account on rdmMDQ:
//
// 12 GetBzoResumen  business object, entity, date, (unused), account-type
//    filter: [monthly limit, maximum balance, current balance, overdue
//    balance, consumption of the month, payments of the month, balance to
//    fall due]
//
// The last four add up exactly the vouchers that prCbtes lists under the
// summary's drill-down conditions, so each list agrees with its amount.
void AddAccountSummaryCalls(ServerModule& module);

std::shared_ptr<const ProviderDecl> SummaryVouchersProvider();
