#pragma once

class ServerModule;

// rdmMDC's calls on cheques: 75 ReleaseChq (session, VAL_ID) frees the number
// of an own cheque from its cheque book, for the annulment group alone; 49
// IsChqAecConSaldo (session, VAL_ID) tells whether a received cheque backs an
// economic aid that still owes.
void AddChequeCalls(ServerModule& module);
