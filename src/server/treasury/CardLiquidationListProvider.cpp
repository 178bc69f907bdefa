/*
 * Lists the vouchers whose definition has process 85, each with its bank and the sum of its
 * deductions. The builder takes the joins and leading columns of the shared voucher helpers, where
 * the DEF and USR aliases used below have to come from, and then appends its own columns in the
 * order they are chained. The bank and its person are left-joined, so a voucher without them is
 * still listed.
 */
#include "server/treasury/CardLiquidationListProvider.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/treasury/BankVoucherListProvider.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/VouchersSchema.h"

std::shared_ptr<const ProviderDecl> CardLiquidationListProvider()
{
    ProviderBuilder provider(u"prCbtesBcoLiq", Tables::Cbtes(), u"VW_CBTES");
    provider.join(VoucherListJoins(u"VW_CBTES") +
                  u"LEFT JOIN BANCOS BCO ON BCO.BCO_ID = VW_CBTES.ID "
                  "LEFT JOIN PERSONAS BP ON BP.PER_ID = BCO.PER_ID"_qs);
    // The deductions are the footer's rows of concepts, stored negative.
    const QString deductions =
        u"(SELECT COALESCE(-%1, 0) FROM CBTE_PIE P WHERE P.CBTE_ID = VW_CBTES.CBTE_ID AND P.BZO_ID = 3 "
        "AND P.NRO_ORDEN >= -20 AND P.NRO_ORDEN < 0)"_qs.arg(AmountSum(u"P.IMPORTE"_qs));
    // The subquery turns the stored sign around: deduction rows of -121.00 and -60.50 show as
    // 181.50, and a voucher without any shows 0.
    return VoucherListHead(provider)
        .computed(u"CbteDscr", BankVoucherDescription(), ftString, 160)
        .take({u"TAL_ID", u"NRO_CBTE"})
        .computed(u"BCO_ID", u"BCO.BCO_ID", ftInteger)
        .computed(u"COD_BCO", u"BCO.COD_BCO", ftString, 10)
        .computed(u"RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .take({u"IMPORTE", u"SALDO"})
        .computed(u"NOM_SUC", u"BCO.SUCURSAL", ftString, 60)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .computed(u"TotDeducciones", deductions, ftBCD)
        .take({u"CBTEDEF_ID", u"IMP_SOLICITADO", u"IMP_DOCUMENTADO"})
        .where(u"DEF.PRC_ID = 85")
        .label(u"TotDeducciones", u"Deducciones")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"TotDeducciones", u"#,##0.00")
        .format(u"IMP_SOLICITADO", u"#,##0.00")
        .format(u"IMP_DOCUMENTADO", u"#,##0.00")
        .readOnly()
        .build();
}
