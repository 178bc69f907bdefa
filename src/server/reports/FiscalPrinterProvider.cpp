/*
 * Declares a read-only dataset that takes every IMPR_FISCALES column and filters by IMPR_FISCAL_ID
 * alone, so a null id matches no row.
 */
#include "server/reports/FiscalPrinterProvider.h"

#include "server/ProviderColumns.h"
#include "server/core/PrintersSchema.h"

std::shared_ptr<const ProviderDecl> FiscalPrinterProvider()
{
    return ProviderBuilder(u"prImprFiscal", Tables::ImprFiscales(), u"IMPR_FISCALES")
        .takeAll()
        .where(u"IMPR_FISCALES.IMPR_FISCAL_ID = :IMPR_FISCAL_ID")
        .param(u"IMPR_FISCAL_ID")
        .readOnly()
        .build();
}
