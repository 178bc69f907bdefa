#include "server/vouchers/PricingCalls.h"

#include "server/ServerModule.h"

void AddPricingCalls(ServerModule&) {}
