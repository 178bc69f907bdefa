/*
 * Declares two read-only datasets for the report module, each a query description that the shared
 * builders turn into a provider. The collections reuse the account period query and only add a
 * condition to it, while the annulled deliveries spell out their own joins, columns and
 * parameters.
 */
#include "server/reports/TreasuryReportProviders.h"

#include "server/ProviderColumns.h"
#include "server/treasury/AccountReportProviders.h"
#include "server/vouchers/VouchersSchema.h"

namespace TreasuryReportProvidersDetail {

// Money in on live movements, from the clients' vouchers.
std::shared_ptr<const ProviderDecl> serviceCollections()
{
    // The condition is written against the aliases CTASMOV and D of the shared period query, so it
    // has to follow any renaming there.
    return AccountPeriodMovementsProvider(
        u"prEntreRiosServ",
        u"CTASMOV.CTAMOV_OPER_ID = 1 AND CTASMOV.CTAMOV_EST_ID <> 0 AND D.BZO_ID = 1"_qs);
}

// Internal delivery notes are the vouchers of process 86; an annulment takes
// their stock movements away, so their lines tell what they moved.
constexpr int InternalDeliveryProcess = 86;

// The rows are voucher lines, so a delivery note with three lines gives three rows that repeat its
// date, number and user. State 0 selects the annulled notes, and both ends of the date range are
// included. A process set on the voucher itself wins over the one of its definition.
std::shared_ptr<const ProviderDecl> annulledInternalDeliveries()
{
    return ProviderBuilder(u"prRemIntAnul", Tables::CbteDet(), u"L")
        .take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT"})
        .join(u"JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = L.CBTE_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "LEFT JOIN USUARIOS U ON U.USR_ID = VW_CBTES.USR_ID")
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"NOTA", u"CAST(VW_CBTES.NOTA AS VARCHAR(250))", ftString, 250)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 30)
        .where(u"COALESCE(VW_CBTES.PRC_ID, D.PRC_ID) = %1 AND VW_CBTES.CBTE_EST_ID = 0 AND VW_CBTES.USR_ID = :USR_ID "
               "AND VW_CBTES.FEC_EMISION >= :FEC_INI AND VW_CBTES.FEC_EMISION <= :FEC_FIN"_qs.arg(
                   InternalDeliveryProcess))
        .sessionUserParam(u"USR_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .format(u"CANT", u"#,##0.00")
        .readOnly()
        .build();
}

} // namespace TreasuryReportProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> TreasuryReportProviders()
{
    using namespace TreasuryReportProvidersDetail;
    return {serviceCollections(), annulledInternalDeliveries()};
}
