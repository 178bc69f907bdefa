#include "server/RdmMDR.h"

#include "server/reports/FiscalPrinterProvider.h"
#include "server/reports/ReportListProviders.h"

RdmMDR::RdmMDR() : ServerModule(u"rdmMDR"_qs)
{
    for (const auto& provider : ReportListProviders())
        addProvider(provider);
    addProvider(FiscalPrinterProvider());
}
