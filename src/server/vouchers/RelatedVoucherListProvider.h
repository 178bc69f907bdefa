#pragma once

#include <memory>

struct ProviderDecl;

// rdmMDC's "prCbteDetCbteRel": the vouchers whose lines a voucher brought in
// (parameter CBTE_ID; none for a voucher being entered), with what the
// entry dialogs show of each: CBTE_ID, FEC_EMISION, CBTE_DSCR, CBTE_PTOVTA,
// CBTE_NRO, CBTE_LETRA, IMPORTE, RZ_SOC, MONTO_IMPUT, SALDO, SaldoActual,
// BZO_ID, CBTETIPO_ID, CBTEDEF_ID, CBTE_CLASIF, CbteDscr. The client adds
// the vouchers it links to the list itself, so every field may be written
// there; the list is never saved through it.
std::shared_ptr<const ProviderDecl> RelatedVoucherListProvider();
