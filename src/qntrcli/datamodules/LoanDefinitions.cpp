#include "qntrcli/datamodules/LoanDefinitions.h"

#include "qntrcli/datamodules/uCbteService.h"

namespace LoanDefinitionsUnit {

constexpr int EconomicAidProcess = 5;
constexpr int ChequeBackedAidProcess = 38;
constexpr int ProviderAidProcess = 46;
constexpr int MigrationProcess = 55;

} // namespace LoanDefinitionsUnit

Variant LoanDefinitions()
{
    using namespace LoanDefinitionsUnit;
    VariantArray definitions;
    for (const int process : {EconomicAidProcess, ChequeBackedAidProcess, ProviderAidProcess, MigrationProcess})
        if (const int definition = GetCbteService().GetPrcCbteDefId(process); definition > 0)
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
