#pragma once

// The voucher definition of the cheque-backed aid: the loans paid in full by
// the member's cheque, which the cheque and proof reports list. It is the
// definition its process issues, so an aid of another process that happens
// to share its number in some database is never taken for one.
int ChequeBackedAidDefinition();

// Definition is the cheque-backed aid's; no definition (0 or less) never is,
// and is not asked about.
bool IsChequeBackedAidDefinition(int Definition);
