#include "server/vouchers/CompanyViewerProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"

std::shared_ptr<const ProviderDecl> VoucherAccountsProvider()
{
    return ProviderBuilder(u"prCbteCtas", Tables::CtasMov(), u"M")
        .join(u"JOIN VW_CTAS C ON C.CTA_ID = M.CTA_ID")
        .take({u"CTA_MOV_ID", u"CTA_ID", u"CTAMOV_OPER_ID"})
        .computed(u"CUENTA", u"C.NRO_CTA || '-' || C.CUENTA", ftString, 90)
        .where(u"M.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
