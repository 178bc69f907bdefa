#include "server/RdmMDQ.h"

#include "server/core/PcAssignmentProviders.h"

RdmMDQ::RdmMDQ() : ServerModule(u"rdmMDQ"_qs)
{
    for (const auto& provider : PcAssignmentProviders())
        addProvider(provider);
}
