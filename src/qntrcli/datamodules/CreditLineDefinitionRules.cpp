/*
 * Goes from the definition to its issuing process, then takes the rules from that process.
 */
#include "qntrcli/datamodules/CreditLineDefinitionRules.h"

#include "qntrcli/datamodules/uCbteService.h"

CreditLineRules CreditLineRulesOf(int Definition)
{
    if (Definition <= 0)
        return {};
    return CreditLineRulesOfProcess(GetCbteService().GetCbteDefPrcId(Definition));
}
