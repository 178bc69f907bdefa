/*
 * Keeps the single set of hooks, created on first use, and opens a log entry's voucher through
 * ShowCbte when that is set.
 */
#include "qntrcli/files/ProcessServices.h"

#include "qntrcli/datamodules/uCbteService.h"

TProcessServices& ProcessServices()
{
    static TProcessServices services;
    return services;
}

void ViewPrcLogCbte(int BzoID, bool IDIsNull, int ID)
{
    if (BzoID != VoucherBzoID || IDIsNull || !ProcessServices().ShowCbte)
        return;
    const TCbteKeyInfo key = GetCbteService().GetCbteKey(ID);
    ProcessServices().ShowCbte(ID, key.BzoID, key.CbteTipoID, key.CbteDefID);
}
