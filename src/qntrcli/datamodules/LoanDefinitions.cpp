/*
 * Asks the shared voucher service for the loan definitions at each call and keeps no copy; the
 * array may come out empty.
 */
#include "qntrcli/datamodules/LoanDefinitions.h"

#include "qntrcli/datamodules/ChequeBackedAidDefinition.h"
#include "qntrcli/datamodules/uCbteService.h"

#include "common/VoucherProcesses.h"

Variant LoanDefinitions()
{
    using namespace VoucherProcesses;
    TCbteService& service = GetCbteService();
    VariantArray definitions;
    // A number of zero or below means the process has no definition, so it is left out.
    for (const int definition : {service.GetPrcCbteDefId(EconomicAid), ChequeBackedAidDefinition(),
                                 service.GetPrcCbteDefId(ProviderAgreementAid), service.GetPrcCbteDefId(LoanMigration)})
        if (definition > 0)
            definitions.append(Variant(definition));
    return Variant(definitions);
}

int EconomicAidDefinition()
{
    return GetCbteService().GetPrcCbteDefId(VoucherProcesses::EconomicAid);
}
