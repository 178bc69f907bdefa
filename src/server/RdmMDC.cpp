#include "server/RdmMDC.h"

#include "server/core/PlanCalls.h"
#include "server/vouchers/CreditLineCalls.h"
#include "server/vouchers/PricingCalls.h"
#include "server/vouchers/VoucherCalls.h"
#include "server/vouchers/VoucherProviders.h"

RdmMDC::RdmMDC() : ServerModule(u"rdmMDC"_qs)
{
    for (const auto& provider : VoucherProviders())
        addProvider(provider);
    AddVoucherCalls(*this);
    AddPricingCalls(*this);
    AddPlanCalls(*this);
    AddCreditLineCalls(*this);
}
