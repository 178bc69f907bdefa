/*
 * Declares three read-only listings of what payment orders to providers settled, all built by one
 * function that differs only in name and an extra SQL condition. Each row starts from an
 * imputation in CBTE_IMPUT and joins outward to the order, the settled voucher, the provider and,
 * if there is one, the fixed fund.
 */
#include "server/reports/ProviderPaymentReportProviders.h"

#include "server/ProviderColumns.h"
#include "server/vouchers/VouchersSchema.h"

namespace ProviderPaymentReportProvidersDetail {

// Compared with the order definition's BZO_ID and CBTETIPO_ID in the filter below.
constexpr int Providers = 2;
constexpr int PaymentOrderType = 7;

// The fixedFund text is pasted into the WHERE clause as SQL, so pass only literals from the code.
// It may use the aliases of the joins, and empty adds nothing.
std::shared_ptr<const ProviderDecl> payments(QStringView name, QStringView fixedFund)
{
    // CBTE_APLIC_ID leads to the order and CBTE_CANCEL_ID to the voucher it settled. An order that
    // settles three vouchers gives three rows, each repeating the order's full IMPORTE, so totals
    // of what was applied must add MONTO_IMPUT. Imputations of a voucher to itself are left out,
    // and both period dates are inclusive.
    return ProviderBuilder(name, Tables::CbteImput(), u"CBTE_IMPUT")
        .take({u"CBTEIMPUT_ID", u"CBTE_CANCEL_ID", u"MONTO_IMPUT"})
        .join(u"JOIN CBTES OP ON OP.CBTE_ID = CBTE_IMPUT.CBTE_APLIC_ID "
              "JOIN CBTE_DEF OPDEF ON OPDEF.CBTEDEF_ID = OP.CBTEDEF_ID "
              "JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = CBTE_IMPUT.CBTE_CANCEL_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "JOIN PROVEEDORES PROV ON PROV.PROV_ID = OP.ID JOIN PERSONAS PER ON PER.PER_ID = PROV.PER_ID "
              "LEFT JOIN CUENTAS FF ON FF.CTA_ID = VW_CBTES.CTA_FONDO_FIJO_ID")
        .computed(u"CBTE_ID", u"OP.CBTE_ID", ftInteger)
        .computed(u"FEC_EMISION", u"OP.FEC_EMISION", ftDate)
        .computed(u"CBTE_DSCR", u"OPDEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"OP.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"OP.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"OP.CBTE_LETRA", ftString, 1)
        .computed(u"IMPORTE", u"OP.IMPORTE", ftBCD)
        .computed(u"PROV_ID", u"PROV.PROV_ID", ftInteger)
        .computed(u"COD_PROV", u"PROV.COD_PROV", ftString, 15)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"CUIT", u"PER.CUIT", ftString, 11)
        .computed(u"CANCEL_FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"CANCEL_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CANCEL_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CANCEL_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftInteger)
        .computed(u"CANCEL_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CANCEL_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"CANCEL_IMPORTE", u"VW_CBTES.IMPORTE", ftBCD)
        .computed(u"CTA_FONDO_FIJO_ID", u"VW_CBTES.CTA_FONDO_FIJO_ID", ftInteger)
        .computed(u"CUENTA_FF", u"FF.CUENTA", ftString, 100)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"CANCEL_IMPORTE", u"#,##0.00")
        .format(u"MONTO_IMPUT", u"#,##0.00")
        .where(u"OPDEF.BZO_ID = %1 AND OPDEF.CBTETIPO_ID = %2 AND OP.CBTE_EST_ID <> 0 "
               "AND CBTE_IMPUT.CBTE_CANCEL_ID <> CBTE_IMPUT.CBTE_APLIC_ID "
               "AND OP.FEC_EMISION >= :FEC_INI AND OP.FEC_EMISION <= :FEC_FIN%3"_qs.arg(Providers)
                   .arg(PaymentOrderType)
                   .arg(fixedFund.isEmpty() ? QString() : u" AND "_qs + fixedFund.toString()))
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

} // namespace ProviderPaymentReportProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ProviderPaymentReportProviders()
{
    using namespace ProviderPaymentReportProvidersDetail;
    // The two conditions are opposites on the same column, so the FF and SS rows together make up
    // the first listing. Both rely on the alias VW_CBTES.
    return {payments(u"prProvPagosDet", {}), payments(u"prProvPagosDetFF", u"VW_CBTES.CTA_FONDO_FIJO_ID IS NOT NULL"),
            payments(u"prProvPagosDetSS", u"VW_CBTES.CTA_FONDO_FIJO_ID IS NULL")};
}
