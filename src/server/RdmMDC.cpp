#include "server/RdmMDC.h"

#include "server/vouchers/PricingCalls.h"

RdmMDC::RdmMDC() : ServerModule(u"rdmMDC"_qs)
{
    AddPricingCalls(*this);
}
