#pragma once

class ServerModule;

// rdmMDC 48 SetCbteNroFiscal (CbteID, TalID, CbteNro): the number a fiscal
// printer gave a voucher of a fiscal book. Only a voucher of that book still
// waiting for its number (-1) takes one, and only a number above 0.
void AddFiscalNumberCalls(ServerModule& module);
