#pragma once

class ServerModule;

// rdmMDC's calls on cheques: 75 ReleaseChq (session, VAL_ID) frees the number
// of an own cheque from its cheque book, for the annulment group alone, once
// no live voucher moves the cheque (a Spanish Exception says so otherwise);
// it is told the cheque's value, which names one cheque where its voucher
// may carry several. 49 IsChqAecConSaldo (session, VAL_ID) tells whether a
// received cheque backs an economic aid that still owes.
void AddChequeCalls(ServerModule& module);
