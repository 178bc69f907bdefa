#pragma once

class ServerModule;

// rdmMDC 122 GetStkMinAlert (voucher, user): the articles a saved voucher
// moved out whose stock in that deposit now stands at or below a minimum
// above 0, as a data packet (DEP_ID, DEP_DSCR, ART_ID, COD_ART, DESCRIPCION,
// CANT_STK, CANT_MIN, CANT_MAX, CANT_PTO_PED), empty when none.
void AddStockAlertCalls(ServerModule& module);
