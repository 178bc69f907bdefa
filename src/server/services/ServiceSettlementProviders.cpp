/*
 * Declares the providers for liquidating client services, from the services still pending to the
 * invoices made. Edits go through settlementLines, which carries lineTaxes as its detail: the
 * touched liquidations are cleared first, lineRule and taxRule then look at the rows, and a final
 * check runs over what was touched. The shared joins and columns go together, since the columns
 * name aliases that the joins create. Three functions register the providers by module, and two
 * more return theirs directly.
 */
#include "server/services/ServiceSettlementProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/services/RentalSettlementProviders.h"
#include "server/services/ServiceSettlementRules.h"
#include "server/services/ServiceSettlementSchema.h"
#include "server/services/SettlementRules.h"
#include "server/vouchers/VouchersSchema.h"

namespace ServiceSettlementProvidersDetail {

const QString SettlementWindow = u"acCbtesLiqServicio"_qs;

// Null and empty read as 0, so the rules below treat a missing key and a key of 0 as equal.
qint64 key(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// The client, the service's holder and the article of a line, as the rows name them.
QString shownJoins(QStringView client, QStringView holder, QStringView article)
{
    // The arguments are pasted in as SQL text, not bound as values, so they must be column
    // expressions. The client's person is reached through CLIENTES, but the holder is a PER_ID
    // already and joins PERSONAS directly. Left joins keep a row that has no holder or article.
    return u"LEFT JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = %1 "
           "LEFT JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID "
           "LEFT JOIN IVA_CLASIF IVA_CLASIF ON IVA_CLASIF.IVA_CLASIF_ID = PERSONAS.IVA_CLASIF_ID "
           "LEFT JOIN PERSONAS PER_REL ON PER_REL.PER_ID = %2 "
           "LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = %3 "
           "LEFT JOIN ART_CATEG ART_CATEG ON ART_CATEG.ART_CATEG_ID = ARTICULOS.ART_CATEG_ID "_qs.arg(client, holder,
                                                                                                   article);
}

// The callback decides how a column is declared: the editable lines add these as client-only, the
// read-only providers as computed. A change here reaches all of them. Size 0 goes with the types
// that are not text.
template <class Add> void shownColumns(Add add)
{
    add(u"IVA_CLASIF", u"IVA_CLASIF.IVA_CLASIF", ftString, 30);
    add(u"COD_ART", u"ARTICULOS.COD_ART", ftString, 15);
    add(u"ART_CLASIF_ID", u"ARTICULOS.ART_CLASIF_ID", ftSmallint, 0);
    add(u"DESCRIPCION", u"ARTICULOS.DESCRIPCION", ftString, 150);
    add(u"ART_DSCR_EDIT", u"ARTICULOS.ART_DSCR_EDIT", ftString, 1);
    add(u"RZ_SOC", u"PERSONAS.RZ_SOC", ftString, 170);
    add(u"CUIT", u"PERSONAS.CUIT", ftString, 11);
    add(u"PER_REL_RZ_SOC", u"PER_REL.RZ_SOC", ftString, 170);
    add(u"ART_CATEG_ID", u"ARTICULOS.ART_CATEG_ID", ftInteger, 0);
    add(u"ART_CATEG", u"ART_CATEG.ART_CATEG", ftString, 20);
}

// Lines are written with their liquidation while it is new or a draft, and
// never move to another one; a tax row follows its line, and goes with it
// whether or not the delta names it.
void lineRule(ApplyRow& row)
{
    const qint64 settlement = key(row.current(u"CBTE_ID"_qs));
    // SettlementLineRule is given only the current liquidation, so the move has to be refused
    // before it; otherwise the liquidation losing the line would go unchecked. A new line has no
    // former liquidation to compare.
    if (row.kind != ApplyKind::Insert && key(row.oldValues.value(u"CBTE_ID"_qs)) != settlement)
        throw Exception(u"Un concepto no puede pasar a otra liquidación."_qs);
    SettlementLineRule(row, ServiceSettlementKind(), settlement);
    // This runs before the line's own record is deleted, and takes the key from the old values
    // because those identify the stored line.
    if (row.kind == ApplyKind::Delete)
        row.database.exec(u"DELETE FROM CBTE_LIQ_SERV_IMPTO WHERE CBTE_LIQ_SERV_ID = ?"_qs,
                          {key(row.oldValues.value(u"CBTE_LIQ_SERV_ID"_qs))});
}

// Applies the line's rule to a tax, once it is known which line and which liquidation the tax
// belongs to.
void taxRule(ApplyRow& row)
{
    Variant line = row.current(u"CBTE_LIQ_SERV_ID"_qs);
    // A negative key belongs to a line that was new in the same delta. If that line was -1 and has
    // been stored as 845, the tax is checked against 845. When no key has been given yet the
    // original value stays.
    if (key(line) < 0 && row.resolveKey) {
        const Variant given = row.resolveKey(u"CBTE_LIQ_SERV_ID"_qs, line);
        if (!given.isUnassigned())
            line = given;
    }
    // The comparison uses the resolved key, so it must come after the step above.
    if (row.kind != ApplyKind::Insert && key(row.oldValues.value(u"CBTE_LIQ_SERV_ID"_qs)) != key(line))
        throw Exception(u"Un impuesto no puede pasar a otro concepto."_qs);
    // The liquidation is read from the stored line, so a new line has to be written before its
    // taxes. If the line is not found, the null result becomes 0 and that is what the rule
    // receives.
    const qint64 settlement =
        row.database.scalar(u"SELECT CBTE_ID FROM CBTE_LIQ_SERV WHERE CBTE_LIQ_SERV_ID = ?"_qs, {key(line)}).toLongLong();
    SettlementLineRule(row, ServiceSettlementKind(), settlement);
}

std::shared_ptr<const ProviderDecl> lineTaxes()
{
    // The tax's name and classification come from joined tables and are client-only, apart from
    // the columns of the tax row itself. Left joins keep a row whose tax has no AFIP
    // classification.
    return ProviderBuilder(u"qrCbteLiqSrvImpto", Tables::CbteLiqServImpto(), u"CBTE_LIQ_SERV_IMPTO")
        .takeAll()
        .join(u"LEFT JOIN IMPUESTOS IMPUESTOS ON IMPUESTOS.IMPTO_ID = CBTE_LIQ_SERV_IMPTO.IMPTO_ID "
              "LEFT JOIN AFIP_IMPTO_CLASIF AFIP_IMPTO_CLASIF "
              "ON AFIP_IMPTO_CLASIF.AFIP_IMPTOCLASIF_ID = IMPUESTOS.AFIP_IMPTOCLASIF_ID")
        .clientOnly(u"IMPUESTO", u"IMPUESTOS.IMPUESTO", ftString, 25)
        .clientOnly(u"IMPTOCLASIF_ID", u"IMPUESTOS.IMPTOCLASIF_ID", ftInteger)
        .clientOnly(u"AFIP_PARENT_ID", u"AFIP_IMPTO_CLASIF.AFIP_PARENT_ID", ftSmallint)
        .label(u"IMPUESTO", u"Impuesto")
        .label(u"BASE_IMPONIBLE", u"Base Imponible")
        .label(u"MONTO_FIJO", u"Monto Fijo.")
        .label(u"IMPORTE", u"Importe Impto.")
        .format(u"ALICUOTA", u"0.0000 %")
        .format(u"BASE_IMPONIBLE", u"#,##0.00")
        .format(u"MONTO_FIJO", u"$ ,0.0000;$-,0.0000")
        .format(u"IMPORTE", u"$ ,0.0000;$-,0.0000")
        .beforeUpdateRecord(taxRule)
        .build();
}

std::shared_ptr<const ProviderDecl> settlementLines()
{
    // The joins must be in place along with the shared columns, whose expressions refer to
    // PERSONAS, PER_REL, ARTICULOS and the other aliases.
    ProviderBuilder provider(u"prCbteLiqSrv", Tables::CbteLiqServ(), u"CBTE_LIQ_SERV");
    provider.takeAll().join(
        shownJoins(u"CBTE_LIQ_SERV.CLI_ID", u"CBTE_LIQ_SERV.PER_REL_ID", u"CBTE_LIQ_SERV.ART_ID"));
    shownColumns([&](QStringView name, QStringView expression, TFieldType type, int size) {
        provider.clientOnly(name, expression, type, size);
    });
    // The hooks depend on their order: clearing before the first row keeps liquidations touched by
    // an earlier apply out of this one's final check. That check waits until the rows are in, so
    // it can judge a liquidation as a whole instead of halfway through its changes. Taxes hang
    // from their line by CBTE_LIQ_SERV_ID.
    return provider.where(u"CBTE_LIQ_SERV.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"CUIT", u"C.U.I.T.")
        .label(u"IVA_CLASIF", u"Cond. I.V.A.")
        .label(u"TEXTO", u"Texto")
        .label(u"PER_REL_RZ_SOC", u"Titular")
        .label(u"NRO_SERVICIO", u"Nº Servicio")
        .label(u"IMPORTE", u"Importe neto")
        .format(u"IMPORTE", u"$ #,##0.00;-$ #,##0.00")
        .detail(u"qrCbteLiqSrvImpto", lineTaxes(), {u"CBTE_LIQ_SERV_ID"}, {u"CBTE_LIQ_SERV_ID"})
        .beforeApply([](ApplyCompanions&) { ClearTouchedSettlements(); })
        .beforeUpdateRecord(lineRule)
        .afterApply([](ApplyCompanions& companions) { CheckTouchedSettlements(companions, ServiceSettlementKind()); })
        .build();
}

// The services of the definition in force on some day of the month that no
// live liquidation of the month holds yet. Dates compare as their ISO texts.
std::shared_ptr<const ProviderDecl> pendingServices()
{
    ProviderBuilder provider(u"prSrvCptosPeriodo", Tables::CliServicios(), u"CLI_SERVICIOS");
    // Two persons are easy to confuse here. PER_ID is the client's own person, while PER_REL_ID is
    // the PER_ID stored in the service, its holder, under the name the liquidation line uses for
    // it.
    provider.take({u"CLI_ID"})
        .join(shownJoins(u"CLI_SERVICIOS.CLI_ID", u"CLI_SERVICIOS.PER_ID", u"CLI_SERVICIOS.ART_ID"))
        .computed(u"PER_ID", u"CLIENTES.PER_ID", ftInteger)
        .computed(u"IVA_CLASIF_ID", u"PERSONAS.IVA_CLASIF_ID", ftSmallint)
        .take({u"ART_ID", u"TEXTO", u"NRO_SERVICIO"})
        .computed(u"PER_REL_ID", u"CLI_SERVICIOS.PER_ID", ftInteger)
        .take({u"IMPORTE", u"CLI_SERV_ID", u"EXT_FUNC_ID", u"LST_PR_ID"});
    shownColumns([&](QStringView name, QStringView expression, TFieldType type, int size) {
        provider.computed(name, expression, type, size);
    });
    // A service overlaps the month when it starts by the month's end and ends no earlier than its
    // start. For November 2026, one from 2026-11-20 to 2027-05-31 is listed and one that ended on
    // 2026-10-31 is not. SUBSTR keeps the ten characters of the date and drops any time. PERIODO
    // is matched for equality, so it must be the very date the liquidations carry in FEC_IMPUT.
    // Annulling a liquidation, state 0, makes its services pending again.
    return provider
        .where(u"CLI_SERVICIOS.CBTEDEF_ID = :CBTEDEF_ID "
               "AND CAST(CLI_SERVICIOS.FEC_INI AS VARCHAR(10)) <= SUBSTR(:FEC_FIN_PERIODO, 1, 10) "
               "AND CAST(CLI_SERVICIOS.FEC_FIN AS VARCHAR(10)) >= SUBSTR(:FEC_INI_PERIODO, 1, 10) "
               "AND NOT EXISTS (SELECT 1 FROM CBTE_LIQ_SERV HELD JOIN CBTES HELD_CBTE ON HELD_CBTE.CBTE_ID = HELD.CBTE_ID "
               "WHERE HELD.CLI_SERV_ID = CLI_SERVICIOS.CLI_SERV_ID AND HELD_CBTE.CBTE_EST_ID <> 0 "
               "AND CAST(HELD_CBTE.FEC_IMPUT AS VARCHAR(10)) = SUBSTR(:PERIODO, 1, 10))")
        .param(u"PERIODO", ftDate)
        .param(u"FEC_INI_PERIODO", ftDate)
        .param(u"FEC_FIN_PERIODO", ftDate)
        .param(u"PERIODO_STR", ftString)
        .param(u"CBTEDEF_ID")
        .keys({u"CLI_ID", u"CLI_SERV_ID"})
        .readOnly()
        .build();
}

// An article's sale taxes (profiles 1 sale and 3 both).
std::shared_ptr<const ProviderDecl> articleTaxes()
{
    // An article gives one row for each of its taxes. A tax without an AFIP classification still
    // appears, with AFIP_PARENT_ID null.
    return ProviderBuilder(u"prSrvCptosImptosPeriodo", Tables::ArtImpto(), u"ART_IMPTO")
        .take({u"ART_IMPTO_ID", u"IMPTO_ID"})
        .join(u"JOIN IMPUESTOS IMPUESTOS ON IMPUESTOS.IMPTO_ID = ART_IMPTO.IMPTO_ID "
              "LEFT JOIN AFIP_IMPTO_CLASIF AFIP_IMPTO_CLASIF "
              "ON AFIP_IMPTO_CLASIF.AFIP_IMPTOCLASIF_ID = IMPUESTOS.AFIP_IMPTOCLASIF_ID")
        .show(Tables::Impuestos(), u"IMPUESTOS", {u"ALICUOTA", u"MONTO_IMPTO", u"IMPUESTO", u"IMPTOCLASIF_ID"})
        .computed(u"AFIP_PARENT_ID", u"AFIP_IMPTO_CLASIF.AFIP_PARENT_ID", ftSmallint)
        .where(u"ART_IMPTO.ART_ID = :ART_ID AND ART_IMPTO.PERFIL_ID IN (1, 3)")
        .param(u"ART_ID")
        .readOnly()
        .build();
}

// A liquidation's services with an amount to bill, by client, and whether a
// live invoice of the month bills each already.
std::shared_ptr<const ProviderDecl> servicesToInvoice()
{
    // Services already invoiced stay in the list, marked S, so the caller must look at FACTURADO
    // before billing. The alias given to ServiceInvoicedCondition has to be the one this provider
    // uses. Lines with a zero or null amount are left out.
    return ProviderBuilder(u"prCliSrvGenFact", Tables::CbteLiqServ(), u"CBTE_LIQ_SERV")
        .take({u"CBTE_LIQ_SERV_ID", u"CLI_SERV_ID", u"CLI_ID"})
        .computed(u"FACTURADO", u"CASE WHEN %1 THEN 'S' ELSE 'N' END"_qs.arg(ServiceInvoicedCondition(u"CBTE_LIQ_SERV")),
                  ftString, 1)
        .where(u"CBTE_LIQ_SERV.CBTE_ID = :CBTE_ID AND CBTE_LIQ_SERV.IMPORTE > 0")
        .param(u"CBTE_ID")
        // A client's rows come together: its services make one invoice.
        .keys({u"CLI_ID", u"CLI_SERV_ID", u"CBTE_LIQ_SERV_ID"})
        .readOnly()
        .build();
}

// The definition whose services a liquidation holds, with its description.
std::shared_ptr<const ProviderDecl> settlementList()
{
    // The subqueries read the definition from the lines, which is not the liquidation's own. MIN
    // reduces the lines to one value, the lowest if they differed, and gives null for a
    // liquidation without lines.
    return SettlementListBuilder(u"prCbtesLiqServicios")
        .computed(u"LIQ_SRV_CBTEDEF_ID",
                  u"(SELECT MIN(x.CBTEDEF_ID) FROM CBTE_LIQ_SERV x WHERE x.CBTE_ID = CBTE.CBTE_ID)", ftSmallint)
        .computed(u"LIQ_SRV_CBTE_DSCR",
                  u"(SELECT MIN(d.CBTE_DSCR) FROM CBTE_DEF d WHERE d.CBTEDEF_ID = (SELECT MIN(x.CBTEDEF_ID) "
                  "FROM CBTE_LIQ_SERV x WHERE x.CBTE_ID = CBTE.CBTE_ID))",
                  ftString, 50)
        .computed(u"CBTEGRP_ID", u"CBTE.CBTEGRP_ID", ftSmallint)
        .label(u"LIQ_SRV_CBTEDEF_ID", u"Cbtedef")
        .build();
}

// The definitions of client services, optionally of one voucher type.
std::shared_ptr<const ProviderDecl> serviceDefinitions()
{
    // A null, zero or negative CBTETIPO_ID turns the type filter off, while 3 would keep type 3
    // alone. EXISTS keeps a definition to one row however many services use it; a join would
    // repeat it.
    return ProviderBuilder(u"prCliCbteDef", Tables::CbteDef(), u"CBTE_DEF")
        .take({u"CBTEDEF_ID", u"CBTECLASIF_ID", u"CBTE_DSCR"})
        .join(u"LEFT JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID")
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .where(u"CBTE_DEF.BZO_ID = 1 AND EXISTS (SELECT 1 FROM CLI_SERVICIOS s WHERE s.CBTEDEF_ID = CBTE_DEF.CBTEDEF_ID) "
               "AND (COALESCE(:CBTETIPO_ID, 0) <= 0 OR CBTE_DEF.CBTETIPO_ID = :CBTETIPO_ID)")
        .param(u"CBTETIPO_ID")
        .readOnly()
        .build();
}

// The article categories of client services, narrowed by the requests'
// conditions on CLI_SERVICIOS.CBTEDEF_ID and ARTICULOS.ART_CATEG_ID.
std::shared_ptr<const ProviderDecl> serviceCategories()
{
    // The joins give a row per service, and the grouping folds them into one per category. The
    // conditions must act on the service's own column and not on the MIN: a category with services
    // of definitions 3 and 5 shows 3, so a search for 5 on the shown value would miss it.
    return ProviderBuilder(u"prArtCategServ", Tables::ArtCateg(), u"ART_CATEG")
        .take({u"ART_CATEG_ID", u"ART_CATEG"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_CATEG_ID = ART_CATEG.ART_CATEG_ID "
              "JOIN CLI_SERVICIOS CLI_SERVICIOS ON CLI_SERVICIOS.ART_ID = ARTICULOS.ART_ID")
        .computed(u"CBTEDEF_ID", u"MIN(CLI_SERVICIOS.CBTEDEF_ID)", ftInteger)
        .groupBy(u"ART_CATEG.ART_CATEG_ID, ART_CATEG.ART_CATEG")
        .filterOn(u"CBTEDEF_ID", u"CLI_SERVICIOS.CBTEDEF_ID")
        .filterOn(u"ART_CATEG_ID", u"ARTICULOS.ART_CATEG_ID")
        .readOnly()
        .build();
}

} // namespace ServiceSettlementProvidersDetail

void AddServiceSettlementProviders(ServerModule& rdmMDC)
{
    using namespace ServiceSettlementProvidersDetail;
    // The lines are registered together with the window they are edited from; the other two are
    // plain read-only sources. The taxes are not registered here because they travel as the detail
    // of the lines.
    rdmMDC.addMenuActionProvider(settlementLines(), SettlementWindow);
    rdmMDC.addProvider(pendingServices());
    rdmMDC.addProvider(articleTaxes());
}

void AddServiceSettlementQueries(ServerModule& rdmMDQ)
{
    using namespace ServiceSettlementProvidersDetail;
    rdmMDQ.addProvider(servicesToInvoice());
    rdmMDQ.addProvider(settlementList());
}

void AddServiceSettlementLookups(ServerModule& rdmMDL)
{
    using namespace ServiceSettlementProvidersDetail;
    rdmMDL.addProvider(serviceDefinitions());
    rdmMDL.addProvider(serviceCategories());
}

std::shared_ptr<const ProviderDecl> ServiceInvoicesProvider()
{
    // Both CLI_CBTE_ID and CLI_FACT_ID carry the voucher's own client, so for services the two
    // names hold the same value.
    return SettlementInvoicesBuilder(u"prCbteLiqSrvFact", u"JOIN CBTE_CBTE REL ON REL.CBTE_ID = CBTE.CBTE_ID ")
        .computed(u"CLI_CBTE_ID", u"CBTE.ID", ftInteger)
        .computed(u"CLI_FACT_ID", u"CBTE.ID", ftInteger)
        .take({u"FEC_MAIL"})
        .label(u"FEC_MAIL", u"Fec. Envío Mail")
        .label(u"MAIL", u"Email")
        .build();
}

// Shows the same lines as settlementLines but for viewing only: the shared columns are computed,
// there are no rules to run, and the taxes come as one total instead of a detail.
std::shared_ptr<const ProviderDecl> ServiceSettlementViewProvider()
{
    using namespace ServiceSettlementProvidersDetail;
    ProviderBuilder provider(u"prCbteLiqSrvView", Tables::CbteLiqServ(), u"CBTE_LIQ_SERV");
    provider.takeAll().join(
        shownJoins(u"CBTE_LIQ_SERV.CLI_ID", u"CBTE_LIQ_SERV.PER_REL_ID", u"CBTE_LIQ_SERV.ART_ID"));
    shownColumns([&](QStringView name, QStringView expression, TFieldType type, int size) {
        provider.computed(name, expression, type, size);
    });
    // Adding up the taxes in a subquery keeps a line with three taxes as one row. A line without
    // taxes gets null, not 0. The total holds four decimals, though its format shows two.
    return provider
        .computed(u"MONTO_IMPTOS",
                  u"(SELECT SUM(t.IMPORTE) FROM CBTE_LIQ_SERV_IMPTO t WHERE t.CBTE_LIQ_SERV_ID = "
                  "CBTE_LIQ_SERV.CBTE_LIQ_SERV_ID)",
                  ftBCD)
        .digits(u"MONTO_IMPTOS", 18, 4)
        .where(u"CBTE_LIQ_SERV.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"MONTO_IMPTOS", u"#,##0.00")
        .readOnly()
        .build();
}
