/*
 * Supplies the read side of provider liquidations: a read-only list and a count of vouchers
 * awaiting approval. The list extends the joins and leading columns shared by the voucher lists
 * with the provider, the agreement, the commission and the surcharges summed from CBTE_LIQ. The
 * count is a server call that reads its arguments by position and answers with a number. Neither
 * writes to the database.
 */
#include "server/vouchers/ProviderLiquidationQueries.h"

#include "server/AmountSums.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/VouchersSchema.h"

namespace ProviderLiquidationQueriesDetail {

constexpr int PendingApproval = 7;

// Arguments that are not numeric become 0. For the entity that means no filter; the kind and the
// agreement are still compared, so a 0 there matches only vouchers that carry 0.
Variant countPendingApproval(CallContext& context)
{
    const VariantArray& a = context.arguments;
    const int kind = a[2].isNumeric() ? a[2].toInt() : 0;
    const qint64 entity = a[3].isNumeric() ? a[3].toInt64() : 0;
    const qint64 agreement = a[4].isNumeric() ? a[4].toInt64() : 0;
    // Without a usable date the answer is 0, not an error.
    if (a[5].isEmptyOrNull() || a[5].type() != VarType::DateTime)
        return 0;
    // The date is a period's last moment: the whole day counts.
    const QString until = SqlDialect::dateText(a[5].toDateTime().datePart());
    // The entity is bound twice because each ? takes its own value: the first turns the filter off
    // when it is 0, the second compares. The agreement is the provider's when the voucher has one,
    // else the client's.
    return context.database
        .scalar(u"SELECT COUNT(*) FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                "WHERE D.BZO_ID = ? AND C.CBTE_EST_ID = ? AND (? = 0 OR C.ID = ?) "
                "AND COALESCE(C.CONV_PROV_ID, C.CONV_CLI_ID) = ? AND C.FEC_EMISION <= ?"_qs,
                {kind, PendingApproval, entity, entity, agreement, until})
        .toInt();
}

} // namespace ProviderLiquidationQueriesDetail

std::shared_ptr<const ProviderDecl> ProviderLiquidationsListProvider()
{
    // The provider as the voucher recorded it, else as it is known today.
    const auto provider = [](QStringView column, QStringView today) {
        // MAX without a GROUP BY yields one value even if the voucher has several data rows, and
        // null if it has none, in which case COALESCE takes today's.
        return u"COALESCE((SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = VW_CBTES.CBTE_ID), %2)"_qs.arg(column,
                                                                                                              today);
    };
    ProviderBuilder list(u"prCbtesProvLiq", Tables::Cbtes(), u"VW_CBTES");
    // The shared joins come first and bring the DEF and USR aliases used below. The provider,
    // person and agreement are LEFT JOINs, so a liquidation lacking any of them is still listed.
    list.join(VoucherListJoins(u"VW_CBTES") +
              u"LEFT JOIN PROVEEDORES PV ON PV.PROV_ID = VW_CBTES.ID "
              "LEFT JOIN PERSONAS PP ON PP.PER_ID = PV.PER_ID "
              "LEFT JOIN CONVENIOS CONV ON CONV.CONV_ID = VW_CBTES.CONV_PROV_ID"_qs);
    // PorcComision is worked out from the stored amounts: a commission of 12.50 on 500.00 shows
    // 2.50, and an amount of 0 shows 0, which avoids dividing by zero. ImpRecargo is likewise 0
    // for a liquidation without rows.
    VoucherListHead(list)
        .computed(u"COD_PROV", provider(u"COD_BZO", u"PV.COD_PROV"), ftString, 15)
        .computed(u"RZ_SOC", provider(u"RZ_SOC", u"PP.RZ_SOC"), ftString, 170)
        .computed(u"NOM_FANTASIA", provider(u"NOM_FANTASIA", u"PV.NOM_FANTASIA"), ftString, 110)
        .take({u"CBTEDEF_ID"})
        .show(Tables::CondVta(), u"COND", {u"COND_VTA"})
        .take({u"CONV_PROV_ID"})
        .computed(u"CONV_PROV", u"CONV.CONV_DSCR", ftString, 50)
        .take({u"IMP_SOLICITADO", u"IMP_DOCUMENTADO", u"IMPORTE", u"SALDO"})
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .computed(u"ImpComision", u"VW_CBTES.IMP_COMISION", ftBCD)
        .computed(u"PorcComision",
                  u"CASE WHEN VW_CBTES.IMPORTE > 0 THEN ROUND(VW_CBTES.IMP_COMISION * 100 / VW_CBTES.IMPORTE, 2) "
                  "ELSE 0 END",
                  ftFloat)
        .computed(u"ImpRecargo",
                  u"COALESCE((SELECT %1 FROM CBTE_LIQ R WHERE R.CBTE_ID = VW_CBTES.CBTE_ID), 0)"_qs.arg(
                      AmountSum(u"R.IMP_RGO"_qs)),
                  ftBCD);
    for (const char16_t* amount : {u"IMP_SOLICITADO", u"IMP_DOCUMENTADO", u"IMPORTE", u"SALDO", u"ImpComision",
                                   u"ImpRecargo"})
        list.format(amount, u"#,##0.00");
    // The casts give an unset parameter a type, and COALESCE then supplies 2 and 5, so opening the
    // list without parameters shows the provider liquidations.
    return list.format(u"PorcComision", u"#,##0.00")
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"COD_PROV", u"Cód. Prov.")
        .where(u"DEF.BZO_ID = COALESCE(CAST(:BZO_ID AS INTEGER), 2) "
               "AND DEF.CBTETIPO_ID = COALESCE(CAST(:CBTETIPO_ID AS INTEGER), 5)")
        .param(u"BZO_ID", ftSmallint)
        .param(u"CBTETIPO_ID", ftSmallint)
        .readOnly()
        .build();
}

void AddProviderLiquidationCalls(ServerModule& module)
{
    using namespace ProviderLiquidationQueriesDetail;
    // The order of these names fixes the positions countPendingApproval reads: BzoID is a[2], ID
    // a[3], ConvID a[4] and Fecha a[5]. Moving one here means changing its index there.
    module.addCall({45, u"CountConvCbtesSinAprobar"_qs,
                    {u"SessionID"_qs, u"CbteDefID"_qs, u"BzoID"_qs, u"ID"_qs, u"ConvID"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, countPendingApproval});
}
