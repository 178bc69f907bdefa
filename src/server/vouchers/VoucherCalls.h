#pragma once

class ServerModule;

// The numbered calls of rdmMDC that the voucher tables answer (RdmMDC.h
// lists them).
void AddVoucherCalls(ServerModule& module);
