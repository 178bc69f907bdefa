#include "server/RdmMDC.h"

#include "server/core/PlanCalls.h"
#include "server/vouchers/PricingCalls.h"

RdmMDC::RdmMDC() : ServerModule(u"rdmMDC"_qs)
{
    AddPricingCalls(*this);
    AddPlanCalls(*this);
}
