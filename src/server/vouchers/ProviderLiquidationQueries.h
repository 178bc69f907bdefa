#pragma once

#include "server/ProviderDecl.h"

#include <memory>

class ServerModule;

// What the provider liquidations read:
//  "prCbtesProvLiq" (rdmMDQ, params BZO_ID and CBTETIPO_ID, 2 and 5 when
//      unset): the liquidations with their provider, agreement, commission
//      (amount and percentage of the amount) and the surcharges of their rows
//  45 CountConvCbtesSinAprobar (definition, kind, entity, agreement, date):
//      the vouchers of the agreement's kind (of the entity, or any when 0)
//      still pending approval (state 7) issued up to the date
std::shared_ptr<const ProviderDecl> ProviderLiquidationsListProvider();
void AddProviderLiquidationCalls(ServerModule& module);
