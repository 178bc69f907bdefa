#include "server/RdmMDQ.h"

#include "server/core/ClientAccountProviders.h"
#include "server/core/PcAssignmentProviders.h"
#include "server/treasury/AccountReportProviders.h"
#include "server/vouchers/AccountSummaryCalls.h"
#include "server/vouchers/QueryCalls.h"
#include "server/vouchers/QueryProviders.h"

RdmMDQ::RdmMDQ() : ServerModule(u"rdmMDQ"_qs)
{
    for (const auto& provider : QueryProviders())
        addProvider(provider);
    for (const auto& provider : PcAssignmentProviders())
        addProvider(provider);
    addProvider(ClientAccountsProvider());
    for (const auto& provider : AccountQueryReportProviders())
        addProvider(provider);
    addProvider(SummaryVouchersProvider());
    AddQueryCalls(*this);
    AddAccountSummaryCalls(*this);
}
