/*
 * Builds the read-only query behind the annulment browser, joining each voucher to its definition,
 * classification and state and looking up the other party's details by subquery.
 */
#include "server/vouchers/AnnulmentProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"

std::shared_ptr<const ProviderDecl> AnnulmentVouchersProvider()
{
    // MAX makes the subquery return a single value: NULL without CBTE_DATOS rows, so the voucher
    // stays listed, and one value with several, so it isn't repeated. Each column takes its own
    // maximum, so RZ_SOC and CUIT could then come from different rows.
    const auto counterparty = [](QStringView column) {
        return u"(SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID)"_qs.arg(column);
    };
    // The LEFT JOIN keeps vouchers whose definition has no classification. The aliases DEF, CLASIF
    // and EST must match those in the show calls.
    return ProviderBuilder(u"prCbtesAnul", Tables::Cbtes(), u"CBTE")
        .take({u"CBTE_ID", u"CBTEDEF_ID"})
        .join(u"JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID")
        .show(Tables::CbteDef(), u"DEF", {u"BZO_ID", u"CBTETIPO_ID", u"CBTECLASIF_ID", u"CBTE_DSCR"})
        .show(Tables::CbtesClasif(), u"CLASIF", {u"CBTE_CLASIF"})
        .take({u"ID", u"FEC_EMISION", u"FEC_VENC", u"FEC_IMPUT", u"FEC_ALTA", u"CBTE_EST_ID"})
        .show(Tables::CbteEstados(), u"EST", {u"CBTE_ESTADO"})
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"TAL_ID"})
        .computed(u"RZ_SOC", counterparty(u"RZ_SOC"), ftString, 170)
        .computed(u"COD_BZO", counterparty(u"COD_BZO"), ftString, 15)
        .computed(u"CUIT", counterparty(u"CUIT"), ftString, 11)
        .take({u"IMPORTE", u"SALDO"})
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"RZ_SOC", u"Razón social")
        // The voucher search filter's conditions come as the caller's data.
        .conditionsInCallerData()
        .readOnly()
        .build();
}
