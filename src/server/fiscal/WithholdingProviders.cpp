#include "server/fiscal/WithholdingProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/LookupProviders.h"
#include "server/fiscal/WithholdingsSchema.h"

QList<std::shared_ptr<const ProviderDecl>> WithholdingLookupProviders()
{
    return {
        ProviderBuilder(u"prAfipImptoClasif", Tables::AfipImptoClasif(), u"AFIP_IMPTO_CLASIF")
            .take({u"AFIP_IMPTOCLASIF_ID", u"AFIP_PARENT_ID", u"AFIP_IMPTO_CLASIF"})
            .readOnly()
            .build(),
    };
}

std::shared_ptr<const ProviderDecl> ExtFunctionsBrowserProvider()
{
    return ScriptFunctionsListProvider(u"prExtFunctions");
}
