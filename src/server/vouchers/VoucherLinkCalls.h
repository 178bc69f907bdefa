#pragma once

class ServerModule;

// The calls of rdmMDC that find a voucher to link to the one being entered
// and give what linking copies from it: 100 FindCbteByText, 101
// GetCbteAsocData, 102 GetCbteIDByNro.
void AddVoucherLinkCalls(ServerModule& module);
