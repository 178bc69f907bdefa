/*
 * Declares the datasets behind the provider, bank and company viewers. The three settlement lists
 * are one shared query published under different names, so a change to SettledVouchersProvider
 * reaches them all. The other two queries read a voucher's account movements and present a
 * summary's lines in the form of movements.
 */
#include "server/vouchers/CompanyViewerProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/ClientViewerProviders.h"
#include "server/vouchers/VouchersSchema.h"

namespace CompanyViewerProvidersDetail {

// A summary's lines carry no movement of their own: each moved on the
// summary's date, a negative line out of the account (2), any other in (1),
// by its absolute amount.
std::shared_ptr<const ProviderDecl> summaryMovements()
{
    // A line of -250 becomes operation 2 with IMPORTE 250, and a line of 0 becomes operation 1.
    // FEC_CD falls back to the issue date when the voucher has no FEC_IMPUT.
    return ProviderBuilder(u"prCbteDetMov", Tables::CbteDet(), u"L")
        .join(u"JOIN CBTES C ON C.CBTE_ID = L.CBTE_ID")
        .take({u"CBTEDET_ID", u"CBTE_ID"})
        .computed(u"FEC_MOV", u"C.FEC_EMISION", ftDate)
        .computed(u"FEC_CD", u"COALESCE(C.FEC_IMPUT, C.FEC_EMISION)", ftDate)
        .computed(u"CTAMOV_OPER_ID", u"CASE WHEN L.IMPORTE < 0 THEN 2 ELSE 1 END", ftSmallint)
        .take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"PR_NETO", u"PR_FINAL"})
        .computed(u"IMPORTE", u"ABS(L.IMPORTE)", ftCurrency)
        .take({u"SALDO"})
        .label(u"FEC_CD", u"Fecha")
        .label(u"COD_ART", u"Código")
        .label(u"DESCRIPCION", u"Descripción")
        .where(u"L.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

} // namespace CompanyViewerProvidersDetail

std::shared_ptr<const ProviderDecl> VoucherAccountsProvider()
{
    // Two movements on the same account give two rows. CUENTA joins number and name with a dash.
    return ProviderBuilder(u"prCbteCtas", Tables::CtasMov(), u"M")
        .join(u"JOIN VW_CTAS C ON C.CTA_ID = M.CTA_ID")
        .take({u"CTA_MOV_ID", u"CTA_ID", u"CTAMOV_OPER_ID"})
        .computed(u"CUENTA", u"C.NRO_CTA || '-' || C.CUENTA", ftString, 90)
        .where(u"M.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> CompanyViewerProviders()
{
    return {SettledVouchersProvider(u"prProvCbteLiqView"), SettledVouchersProvider(u"prBcoCbteLiqView"),
            SettledVouchersProvider(u"prCbteLiqFFView"), CompanyViewerProvidersDetail::summaryMovements()};
}
