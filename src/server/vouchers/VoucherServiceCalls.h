#pragma once

class ServerModule;

// The numbered calls of rdmMDC behind the client's voucher service: the
// books of the session's user at its computer, letters and VAT itemisation,
// the process-definition mapping, number checks, currencies and the
// process log (RdmMDC.h lists them).
void AddVoucherServiceCalls(ServerModule& module);
