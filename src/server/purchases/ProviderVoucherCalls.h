#pragma once

class ServerModule;

// The calls of rdmMDC that look at what providers billed before:
//   57 CheckProvCbteNro  definition, provider, point of sale, number, letter,
//                        the caller's own CBTE_ID (-1 for a new voucher):
//                        [code, CBTE_ID, number, issue date, amount] of a
//                        stored voucher of the same provider and definition
//                        with that number: code 1 same point of sale, number
//                        and letter, 2 same point of sale and number, 3 same
//                        number and letter, 0 none. Annulled vouchers and the
//                        caller's own are not reported.
//   76 GetProvUltCAI     provider, definition: [CAI, its due date] of the
//                        provider's latest printed voucher (not electronic,
//                        not annulled) of the definition that carries one;
//                        Null for none.
void AddProviderVoucherCalls(ServerModule& module);
