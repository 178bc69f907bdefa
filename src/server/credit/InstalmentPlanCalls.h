#pragma once

class ServerModule;

// rdmMDQ's plan calculator (the session id first):
//   11 CalcSimulCuotas   the instalment-calculation record as an array of its
//                        fourteen items: the plan's data packet, one row per
//                        instalment (see InstalmentPlan.h for the arithmetic);
//                        a line id above 0 must name a credit line.
void AddInstalmentPlanCalls(ServerModule& module);
