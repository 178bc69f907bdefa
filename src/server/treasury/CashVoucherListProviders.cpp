/*
 * Declares three read-only provider lists over the CBTES table. The two process lists share one
 * builder helper, which adds the common joins, columns and process filter. The cash list builds
 * its own column order under another table alias and filters by the definition's object instead.
 * Each chain ends in build(), and the public function hands the finished declarations out
 * together.
 */
#include "server/treasury/CashVoucherListProviders.h"

#include "server/ProviderColumns.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/VouchersSchema.h"

namespace CashVoucherListProvidersDetail {

constexpr int CompanyObject = 5;
constexpr int FixedFundRendition = 115;
constexpr int RefundLiquidation = 117;

// The counterparty the voucher printed, when it kept one.
QString printed(QStringView alias, QStringView column)
{
    // MAX makes the subquery yield exactly one value: a voucher with several CBTE_DATOS rows is
    // not repeated in the list, and one with none stays in it with a null. The arguments go in as
    // column first, alias second, the reverse of the parameter order.
    return u"(SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = %2.CBTE_ID)"_qs.arg(column, alias);
}

std::shared_ptr<const ProviderDecl> cashVouchers()
{
    ProviderBuilder provider(u"prCbtesCaja", Tables::Cbtes(), u"VW_CBTES");
    // A left join, so a voucher with no CTA_ID still appears, with an empty CUENTA.
    provider.join(VoucherListJoins(u"VW_CBTES") + u"LEFT JOIN CUENTAS CU ON CU.CTA_ID = VW_CBTES.CTA_ID"_qs);
    return VoucherListHead(provider)
        .take({u"IMPORTE"})
        .computed(u"RZ_SOC", printed(u"VW_CBTES", u"RZ_SOC"), ftString, 170)
        .take({u"TAL_ID", u"USR_ID"})
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"CBTEDEF_ID", u"FEC_ALTA", u"CTA_ID", u"CTA_FONDO_FIJO_ID"})
        .computed(u"CUENTA", u"CU.CUENTA", ftString, 100)
        .computed(u"CTA_FONDO_FIJO", u"FF.CUENTA", ftString, 100)
        .where(u"DEF.BZO_ID = %1"_qs.arg(CompanyObject))
        .format(u"IMPORTE", u"#,##0.00")
        .readOnly()
        .build();
}

// The company's vouchers of one process, as their browsers list them.
ProviderBuilder& processVouchers(ProviderBuilder& provider, int process)
{
    // The expressions below name CBTE, so the caller must have created its builder with that
    // alias. The reference returned is the caller's own builder, still open for more columns until
    // build().
    provider.join(VoucherListJoins(u"CBTE"));
    return VoucherListHead(provider)
        .take({u"ID", u"CBTEDEF_ID", u"NRO_CBTE", u"IMPORTE", u"SALDO"})
        .computed(u"CUIT", printed(u"CBTE", u"CUIT"), ftString, 11)
        .computed(u"RZ_SOC", printed(u"CBTE", u"RZ_SOC"), ftString, 170)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"TAL_ID", u"FEC_ALTA", u"USR_ID"})
        .where(u"DEF.PRC_ID = %1"_qs.arg(process))
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .readOnly();
}

std::shared_ptr<const ProviderDecl> fixedFundRenditions()
{
    ProviderBuilder provider(u"prCbtesEmpresaFF", Tables::Cbtes(), u"CBTE");
    return processVouchers(provider, FixedFundRendition)
        .take({u"CTA_FONDO_FIJO_ID"})
        .computed(u"NRO_CTA", u"FF.NRO_CTA", ftString, 30)
        .computed(u"CUENTA", u"FF.CUENTA", ftString, 100)
        .build();
}

std::shared_ptr<const ProviderDecl> refundLiquidations()
{
    ProviderBuilder provider(u"prCbtesLiqReintegros", Tables::Cbtes(), u"CBTE");
    return processVouchers(provider, RefundLiquidation).build();
}

} // namespace CashVoucherListProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> CashVoucherListProviders()
{
    using namespace CashVoucherListProvidersDetail;
    return {cashVouchers(), fixedFundRenditions(), refundLiquidations()};
}
