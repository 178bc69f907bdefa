#pragma once

class ServerModule;

// rdmMDC 73 FindCbtesByCampo (field name, key, unused): the vouchers whose
// field of that name equals the key, for the bank settlement's return files.
// Only the fields of a fixed set are searched; the key is bound, never put
// into the text, and a key that cannot be that field's value finds nothing.
void AddVouchersByKeyCall(ServerModule& module);
