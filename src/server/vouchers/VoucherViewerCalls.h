#pragma once

class ServerModule;

// What the voucher viewers ask rdmMDC: the economic aid an instalment belongs
// to (120 GetCuotaCbteAyudaID, -1 for none) and the account of a bank
// voucher's entity as clerks read it (118 GetBzoCtaDscr, empty for none).
void AddVoucherViewerCalls(ServerModule& module);
