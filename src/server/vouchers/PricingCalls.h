#pragma once

class ServerModule;

// The pricing calls of rdmMDC: a line (40), the footer (41) and every line
// again after a global discount or surcharge (42). The rules are in
// PricingRules.h and PricingFooter.h.
void AddPricingCalls(ServerModule& module);
