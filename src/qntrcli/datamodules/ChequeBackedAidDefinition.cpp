/*
 * Looks the definition up through the voucher service on each call, starting from the process, and
 * compares numbers with it.
 */
#include "qntrcli/datamodules/ChequeBackedAidDefinition.h"

#include "qntrcli/datamodules/uCbteService.h"

#include "common/VoucherProcesses.h"

int ChequeBackedAidDefinition()
{
    return GetCbteService().GetPrcCbteDefId(VoucherProcesses::ChequeBackedAid);
}

bool IsChequeBackedAidDefinition(int Definition)
{
    return Definition > 0 && Definition == ChequeBackedAidDefinition();
}
