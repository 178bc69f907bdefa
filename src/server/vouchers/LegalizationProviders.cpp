/*
 * Declares what the legalization screens read: the row of one legalization, the sold sheets still
 * free to legalize, the lists of a user's legalization vouchers, and two lookups for the dialog.
 * Nothing is written through these providers; a legalization is stored by its voucher's save.
 * Sheets and legalizations meet through the serial number of the stock movement, which equals
 * LEG_CLAVE, and a row with FEC_ANUL filled no longer holds its sheet. The sold sheets therefore
 * shrink as vouchers are saved and grow again as they are annulled.
 */
#include "server/vouchers/LegalizationProviders.h"

#include "common/Exceptions.h"
#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/PersonClassesSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/LegalizationsSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace LegalizationProvidersDetail {


// The number a voucher is known by: "0003-00000040".
QString voucherNumber(QStringView alias)
{
    // Each part is padded in front and cut from the right: point of sale 3 becomes 00003 and then
    // 0003, number 40 becomes 0000000040 and then 00000040. The alias comes from a left join, so
    // without a voucher the result is null.
    return u"CASE WHEN %1.CBTE_ID IS NULL THEN NULL ELSE "
           "SUBSTR('0000' || CAST(%1.CBTE_PTOVTA AS VARCHAR(5)), -4) || '-' || "
           "SUBSTR('00000000' || CAST(%1.CBTE_NRO AS VARCHAR(10)), -8) END"_qs.arg(alias);
}

} // namespace LegalizationProvidersDetail

// Both forms share one name and one set of columns and differ in their key. By voucher, the row is
// found by CBTE_ID and is read-only; otherwise it is found by CBTE_LEGAL_ID and left open to
// editing, with any attempt to apply a change refused.
std::shared_ptr<const ProviderDecl> LegalizationRowProvider(bool byVoucher)
{
    using namespace LegalizationProvidersDetail;
    ProviderBuilder provider(u"prCbteLeg", Tables::CbteLegal(), u"CBTE_LEGAL");
    // CBTES is joined twice: FACT is the invoice that sold the sheet, CBTE the legalization
    // voucher. CBTE_PTOVTA, CBTE_NRO and CBTE_LETRA therefore belong to the invoice, while
    // CBTE_NUMERO, CBTE_DSCR and FEC_EMISION belong to the voucher; swapping the aliases would
    // show one's number as the other's. The joins are all left, so the legalization still appears
    // when a related row is missing.
    provider.take({u"CBTE_LEGAL_ID", u"CBTE_ID",       u"COD_PCIA",   u"COD_DELEG",    u"DOC_SERIE",  u"DOC_NRO",
    u"LEG_SERIE",     u"LEG_NRO",       u"NRO_MATRICULA", u"NRO_REGISTRO", u"TIPO_ACTO_ID", u"TIPO_ACTO",
    u"COD_ACTO",      u"DEPARTAMENTO",  u"PLAN_ID",    u"PLAN_NOMBRE",  u"COD_PLAN",   u"REP_SYS_ID",
    u"CLI_FACT_ID",   u"RZ_SOC_TIT",    u"SEXO_TIT_ID", u"PER_TIT_ID",  u"PER_RELTIPO_ID", u"FEC_ENVIO",
    u"HASH_ID",       u"FEC_ANUL"})
        .join(u"LEFT JOIN CBTES FACT ON FACT.CBTE_ID = CBTE_LEGAL.CLI_FACT_ID "
              "LEFT JOIN REP_SYS REP ON REP.REP_SYS_ID = CBTE_LEGAL.REP_SYS_ID "
              "LEFT JOIN CBTES CBTE ON CBTE.CBTE_ID = CBTE_LEGAL.CBTE_ID "
              "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN CLIENTES CLI ON CLI.CLI_ID = CBTE.ID "
              "LEFT JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID")
        .computed(u"CBTE_PTOVTA", u"FACT.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"FACT.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"FACT.CBTE_LETRA", ftString, 1)
        .computed(u"REP_SYS", u"REP.REP_SYS", ftString, 100)
        // What the printed form shows of the legalization voucher itself.
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_NUMERO", voucherNumber(u"CBTE"), ftString, 20)
        .computed(u"FEC_EMISION", u"CBTE.FEC_EMISION", ftDate)
        .computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .unwritten({u"FEC_ENVIO", u"HASH_ID", u"FEC_ANUL"});
    if (byVoucher)
        return provider.where(u"CBTE_LEGAL.CBTE_ID = :CBTE_ID").param(u"CBTE_ID").readOnly().build();
    // The dialog fills the row it sends with the voucher; the row is stored
    // only by the voucher's save, which checks the sheet.
    return provider.where(u"CBTE_LEGAL.CBTE_LEGAL_ID = :CBTE_LEGAL_ID")
        .param(u"CBTE_LEGAL_ID")
        .beforeUpdateRecord([](ApplyRow&) {
            throw Exception(u"La legalización se graba con su comprobante."_qs);
        })
        .build();
}

// The rows are stock movements, not invoices: an invoice that sold three sheets gives three rows
// with the same CBTE_ID, told apart by STK_MOV_ID. The tests for a live sale are those of
// FindSoldSheetInvoice and must change together with them, or the list would offer sheets that the
// save refuses.
std::shared_ptr<const ProviderDecl> SoldSheetsProvider()
{
    // A null or zero DEP_ID means every deposit and a null or empty NRO_SERIE every sheet, while
    // CLI_ID and ART_ID are required, since a null there matches no row. The casts give the
    // optional parameters a type even when they arrive null. Movements with a null serial number
    // fall out along with the empty ones, because the comparison with '' is not true for them.
    return ProviderBuilder(u"prCliFactLeg", Tables::StockMov(), u"MOV")
        .join(u"JOIN CBTE_DET DET ON DET.CBTEDET_ID = MOV.CBTEDET_ID "
              "JOIN CBTES CBTE ON CBTE.CBTE_ID = DET.CBTE_ID "
              "JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
              "JOIN CLIENTES CLI ON CLI.CLI_ID = CBTE.ID "
              "JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID")
        .take({u"STK_MOV_ID"})
        .computed(u"CBTE_ID", u"CBTE.CBTE_ID", ftInteger)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"NUMERO_SERIE", u"MOV.NRO_SERIE", ftString, 50)
        .computed(u"CBTEDEF_ID", u"CBTE.CBTEDEF_ID", ftSmallint)
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"DEF.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTECLASIF_ID", u"DEF.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .computed(u"FEC_EMISION", u"CBTE.FEC_EMISION", ftDate)
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"CBTE.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"CBTE.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"CBTE.CBTE_LETRA", ftString, 1)
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .where(u"CBTE.ID = :CLI_ID AND DEF.BZO_ID = 1 AND CBTE.CBTE_EST_ID > 0 AND MOV.CANT_MOV < 0 "
               "AND MOV.NRO_SERIE <> '' AND MOV.ART_ID = :ART_ID "
               "AND (COALESCE(CAST(:DEP_ID AS INTEGER), 0) <= 0 OR MOV.DEP_ID = CAST(:DEP_ID AS INTEGER)) "
               "AND (COALESCE(CAST(:NRO_SERIE AS VARCHAR(50)), '') = '' OR MOV.NRO_SERIE = CAST(:NRO_SERIE AS VARCHAR(50))) "
               "AND NOT EXISTS (SELECT 1 FROM CBTE_LEGAL L WHERE L.LEG_CLAVE = MOV.NRO_SERIE AND L.FEC_ANUL IS NULL)")
        .param(u"CLI_ID")
        .param(u"NRO_SERIE", ftString)
        .param(u"DEP_ID")
        .param(u"USR_ID", ftSmallint)
        .param(u"ART_ID")
        .searchable(u"NUMERO_SERIE", u"Nro. de Serie")
        .readOnly()
        .build();
}

namespace LegalizationProvidersDetail {

// The inner join to CBTE_LEGAL limits the list to vouchers that carry a legalization; client,
// person, state and user are joined left, so a gap in those leaves the voucher listed. As a save
// stores at most one legalization, a voucher appears once.
std::shared_ptr<const ProviderDecl> legalizationList(QStringView name, bool pendingOnly)
{
    ProviderBuilder provider(name, Tables::Cbtes(), u"CBTE");
    provider
        .join(u"JOIN CBTE_LEGAL L ON L.CBTE_ID = CBTE.CBTE_ID "
              "JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
              "LEFT JOIN CLIENTES CLI ON CLI.CLI_ID = CBTE.ID "
              "LEFT JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID "
              "LEFT JOIN USUARIOS USR ON USR.USR_ID = CBTE.USR_ID")
        .take({u"CBTE_ID"})
        .computed(u"CBTE_LEGAL_ID", u"L.CBTE_LEGAL_ID", ftInteger);
    // Each name must be a column declared in CBTE_LEGAL, as its declaration is used straight away
    // for the size. Taking the size from there keeps the list in step when a column is widened;
    // all of them are shown as text.
    for (const char16_t* column : {u"COD_PCIA", u"COD_DELEG", u"DOC_SERIE", u"DOC_NRO", u"LEG_SERIE", u"LEG_NRO",
                                   u"NRO_MATRICULA", u"NRO_REGISTRO", u"PLAN_NOMBRE", u"COD_PLAN", u"TIPO_ACTO",
                                   u"COD_ACTO", u"DEPARTAMENTO", u"RZ_SOC_TIT"}) {
        const TableColumn* declared = Tables::CbteLegal().find(column);
        provider.computed(column, u"L."_qs + QString::fromUtf16(column), ftString, declared->size);
    }
    provider.computed(u"FEC_ENVIO", u"L.FEC_ENVIO", ftDateTime)
        .computed(u"FEC_ANUL", u"L.FEC_ANUL", ftDateTime)
        .take({u"CBTEDEF_ID"})
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"DEF.CBTETIPO_ID", ftSmallint)
        .take({u"FEC_EMISION", u"CBTE_EST_ID"})
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"})
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .take({u"FEC_ALTA"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 15)
        .computed(u"REP_SYS_ID", u"L.REP_SYS_ID", ftSmallint)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .searchable(u"RZ_SOC", u"Escribano")
        .searchable(u"LEG_NRO", u"Nro. Foja")
        .sessionUserParam(u"USR_ID", ftSmallint);
    // Both lists hold one user's vouchers only. Without the pending condition, annulled
    // legalizations and those already sent stay in the list, where FEC_ANUL and FEC_ENVIO tell
    // them apart.
    QString where = u"CBTE.USR_ID = :USR_ID"_qs;
    // Pending: live and never accepted by the registry.
    if (pendingOnly)
        where += u" AND CBTE.CBTE_EST_ID > 0 AND L.FEC_ENVIO IS NULL AND L.FEC_ANUL IS NULL"_qs;
    return provider.where(where).readOnly().build();
}

} // namespace LegalizationProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> LegalizationListProviders()
{
    using namespace LegalizationProvidersDetail;
    return {legalizationList(u"prCbtesLeg", false), legalizationList(u"prCbtesLegPend", true)};
}

// The acts come whole, without a filter. The related persons are those of the person given in
// PER_ID, each with the kind of relation; a relation whose kind is not in PER_REL_TIPOS drops out
// through the inner join.
QList<std::shared_ptr<const ProviderDecl>> LegalizationLookupProviders()
{
    auto acts = ProviderBuilder(u"prTipoActos", Tables::TipoActos(), u"TIPO_ACTOS")
                    .take({u"TIPO_ACTO_ID", u"CODIGO", u"NOMBRE"})
                    .readOnly()
                    .build();
    // The registry number of a related person is that of his profession.
    auto related = ProviderBuilder(u"prPerPerLeg", Tables::PerPer(), u"PER_PER")
                       .take({u"PER_PER_ID", u"PER_ID", u"PER_REL_ID", u"RZ_SOC", u"SEXO_ID"})
                       .computed(u"NRO_REGISTRO",
                                 u"(SELECT MIN(pp.NRO_REGISTRO) FROM PER_PROF pp WHERE pp.PER_ID = PER_PER.PER_REL_ID)",
                                 ftString, 30)
                       .take({u"PER_RELTIPO_ID"})
                       .join(u"JOIN PER_REL_TIPOS PER_REL_TIPOS ON PER_REL_TIPOS.PER_RELTIPO_ID = PER_PER.PER_RELTIPO_ID")
                       .show(Tables::PerRelTipos(), u"PER_REL_TIPOS", {u"PER_RELACION"})
                       .where(u"PER_PER.PER_ID = :PER_ID")
                       .param(u"PER_ID")
                       .readOnly()
                       .build();
    return {acts, related};
}
