#include "qntrcli/datamodules/LoanDefinitions.h"

#include "qntrcli/datamodules/ChequeBackedAidDefinition.h"
#include "qntrcli/datamodules/uCbteService.h"

namespace LoanDefinitionsUnit {

constexpr int EconomicAidProcess = 5;
constexpr int ProviderAidProcess = 46;
constexpr int MigrationProcess = 55;

} // namespace LoanDefinitionsUnit

Variant LoanDefinitions()
{
    using namespace LoanDefinitionsUnit;
    TCbteService& service = GetCbteService();
    VariantArray definitions;
    for (const int definition : {service.GetPrcCbteDefId(EconomicAidProcess), ChequeBackedAidDefinition(),
                                 service.GetPrcCbteDefId(ProviderAidProcess), service.GetPrcCbteDefId(MigrationProcess)})
        if (definition > 0)
            definitions.append(Variant(definition));
    return Variant(definitions);
}

int EconomicAidDefinition()
{
    return GetCbteService().GetPrcCbteDefId(LoanDefinitionsUnit::EconomicAidProcess);
}

bool IsOnlineAidDefinition(int Definition)
{
    using namespace LoanDefinitionsUnit;
    if (Definition <= 0)
        return false;
    const int process = GetCbteService().GetCbteDefPrcId(Definition);
    return process == EconomicAidProcess || process == ProviderAidProcess;
}
