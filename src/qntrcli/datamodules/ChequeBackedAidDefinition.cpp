#include "qntrcli/datamodules/ChequeBackedAidDefinition.h"

#include "qntrcli/datamodules/uCbteService.h"

namespace ChequeBackedAidDefinitionUnit {

constexpr int ChequeBackedAidProcess = 38;

} // namespace ChequeBackedAidDefinitionUnit

int ChequeBackedAidDefinition()
{
    return GetCbteService().GetPrcCbteDefId(ChequeBackedAidDefinitionUnit::ChequeBackedAidProcess);
}

bool IsChequeBackedAidDefinition(int Definition)
{
    return Definition > 0 && Definition == ChequeBackedAidDefinition();
}
