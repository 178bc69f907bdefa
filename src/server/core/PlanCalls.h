#pragma once

class ServerModule;

// rdmMDC's calls over member categories:
// 12 GetCliPlanImporte  PLAN_ID, date: the category's fee in the range that
//                       holds the date (both ends included), 0 when none does
void AddPlanCalls(ServerModule& module);
