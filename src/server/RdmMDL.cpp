#include "server/RdmMDL.h"

#include "server/articles/ArticleProviders.h"
#include "server/core/LookupProviders.h"

RdmMDL::RdmMDL() : ServerModule(u"rdmMDL"_qs)
{
    for (const auto& provider : LookupProviders())
        addProvider(provider);
    for (const auto& provider : ArticleLookupProviders())
        addProvider(provider);
}
