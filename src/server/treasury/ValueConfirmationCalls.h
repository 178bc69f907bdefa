#pragma once

class ServerModule;

// rdmMDC's call over the bank confirmation of a voucher's values (the
// session id first):
//   121 IsCbteValConfirmado  CBTE_ID: false while a value the voucher moved
//                            has a movement on a bank account still waiting
//                            to be credited; true otherwise (also for a
//                            voucher without values)
void AddValueConfirmationCalls(ServerModule& module);
