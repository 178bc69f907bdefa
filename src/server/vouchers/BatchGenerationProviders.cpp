/*
 * Declares read-only queries for the batch voucher generations and the browsers of fee vouchers:
 * the members to bill, their savings accounts, the vouchers already made, their lines and totals
 * by month. Each function assembles one provider from a base table, joins and computed columns,
 * and the two public functions at the end hand them out. MemberAccount and FeeVouchers are SQL
 * pieces shared between columns or providers, and they depend on fixed aliases: CLIENTES for the
 * first and CUOTA for the second. Renaming an alias in a provider therefore means changing the
 * shared piece as well.
 */
#include "server/vouchers/BatchGenerationProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/TableDecl.h"
#include "server/persons/ClientListProviders.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/QueryProviders.h"
#include "server/vouchers/VouchersSchema.h"

namespace BatchGenerationProvidersDetail {

// Must equal the FeeLine under which BatchGenerationDemo.cpp seeds the line's articles.
constexpr int FeeLine = -1;

// The member's active current account, the default one first.
const QString MemberAccount = u"(SELECT x.CTA_ID FROM CUENTAS x WHERE x.BZO_ID = 1 AND x.ID = CLIENTES.CLI_ID AND "
                              "x.CTA_TIPO_ID = 301 AND x.ACTIVA = 'S' ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 "
                              "END, x.CTA_ID LIMIT 1)"_qs;

std::shared_ptr<const ProviderDecl> members()
{
    // Extends the rows of ClientListRows with what billing a member needs. The account's id, state
    // and state name each repeat the MemberAccount subquery, and its ordering ends in CTA_ID, so
    // all three pick the same account. A member with two active accounts and no default gets the
    // one with the lower id; one with no active account stays in the list with the three columns
    // NULL.
    ProviderBuilder rows = ClientListRows(u"prCliGenCuotas");
    rows.computed(u"CONV_ID", u"CLIENTES.CONV_CLI_ID", ftInteger)
        .computed(u"CTA_ID", MemberAccount, ftInteger)
        .computed(u"CTA_ESTADO",
                  u"(SELECT e.CTA_ESTADO FROM CUENTAS x JOIN CTAS_ESTADOS e ON e.CTA_EST_ID = x.CTA_EST_ID WHERE "
                  "x.CTA_ID = "_qs + MemberAccount + u")"_qs,
                  ftString, 30)
        .computed(u"CTA_EST_ID", u"(SELECT x.CTA_EST_ID FROM CUENTAS x WHERE x.CTA_ID = "_qs + MemberAccount + u")"_qs,
                  ftSmallint)
        .computed(u"LN_DESCRIPCION",
                  u"(SELECT l.LN_DESCRIPCION FROM LINEAS_CREDITO l WHERE l.LN_CRED_ID = CLIENTES.LN_CRED_ID)", ftString,
                  75)
        .computed(u"IVA_CLASIF_ID", u"PERSONAS.IVA_CLASIF_ID", ftSmallint)
        .label(u"CTA_ID", u"CtaCteID")
        .label(u"CTA_ESTADO", u"Estado Cta.")
        .label(u"LN_DESCRIPCION", u"Línea")
        .where(u"CLIENTES.CLI_TIPO_ID = 2");
    // The builder is finished by the client list's own function rather than by build(), unlike the
    // other providers here.
    return ClientRowsProvider(rows);
}

std::shared_ptr<const ProviderDecl> savingsAccounts()
{
    // BZO_ID 1 restricts the rows to accounts owned by clients, which is what allows CUENTAS.ID to
    // be published as CLI_ID. Type 302 is the savings type that the demo rows give rates to.
    // Inactive accounts are not filtered out, unlike in MemberAccount. The two take calls are
    // split so that CLI_ID comes right after CTA_ID.
    return ProviderBuilder(u"prCliCtasGenCbtes", Tables::Cuentas(), u"CUENTAS")
        .take({u"CTA_ID"})
        .computed(u"CLI_ID", u"CUENTAS.ID", ftInteger)
        .take({u"NRO_CTA", u"CUENTA", u"CTA_EST_ID", u"OPERA_DESCUBIERTO", u"TASA_INT_ID", u"TASA_INT_DESCUBIERTO_ID"})
        .where(u"CUENTAS.BZO_ID = 1 AND CUENTAS.CTA_TIPO_ID = 302")
        .readOnly()
        .build();
}

// The members' fee (process 2) and service (process 83) vouchers.
const QString FeeVouchers = u"CUOTA.CBTEDEF_ID IN (SELECT d.CBTEDEF_ID FROM CBTE_DEF d WHERE d.PRC_ID IN (2, 83))"_qs;

std::shared_ptr<const ProviderDecl> fees()
{
    // The alias CUOTA is what FeeVouchers and VoucherPaymentDate are given to work with. Client
    // and state are inner joins, so a voucher lacking either drops out; the other lookups are left
    // joins and leave their columns NULL. The later join adds the person through CL and has to
    // follow the one that introduces CL. Vouchers of any state are listed, annulled ones included,
    // with CBTE_EST_ID there to tell them apart.
    return ProviderBuilder(u"prCliCuotas", Tables::Cbtes(), u"CUOTA")
        .join(u"JOIN CLIENTES CL ON CL.CLI_ID = CUOTA.ID "
              "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CUOTA.CBTE_EST_ID "
              "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CUOTA.CBTEDEF_ID "
              "LEFT JOIN COND_VTA COND ON COND.COND_VTA_ID = CUOTA.COND_VTA_ID "
              "LEFT JOIN F_PAGOS FP ON FP.F_PAGO_ID = COND.F_PAGO_ID "
              "LEFT JOIN PLANES PL ON PL.PLAN_ID = CL.PLAN_ID "
              "LEFT JOIN USUARIOS USR ON USR.USR_ID = CUOTA.USR_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "LEFT JOIN CBTE_GRUPOS GRP ON GRP.CBTEGRP_ID = CUOTA.CBTEGRP_ID")
        .take({u"CBTE_ID", u"FEC_IMPUT", u"FEC_EMISION", u"FEC_VENC"})
        .computed(u"FEC_PAGO", VoucherPaymentDate(u"CUOTA"_qs), ftDate)
        .take({u"IMPORTE", u"SALDO"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .computed(u"COND_VTA", u"COND.COND_VTA", ftString, 50)
        .computed(u"FORMA_PAGO", u"FP.F_PAGO", ftString, 50)
        .computed(u"ABREV", u"PL.ABREV", ftString, 5)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"FEC_ALTA", u"CBTETIPO_ID"})
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .take({u"CBTE_EST_ID", u"CBTEDEF_ID"})
        .computed(u"CLI_ID", u"CUOTA.ID", ftInteger)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 15)
        .computed(u"PRC_ID", u"DEF.PRC_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"TAL_ID", u"CONV_CLI_ID"})
        .computed(u"GRP_DSCR", u"GRP.CBTE_GRUPO", ftString, 50)
        .label(u"CBTE_DSCR", u"Comprobante")
        .label(u"CBTE_CLASIF", u"Clasificación")
        .label(u"GRP_DSCR", u"Grupo")
        .label(u"CBTE_ID", u"Cbte ID")
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"FEC_PAGO", u"Fec. Pago")
        .label(u"IMPORTE", u"Importe")
        .label(u"SALDO", u"Saldo")
        .label(u"CBTE_ESTADO", u"Estado")
        .label(u"COND_VTA", u"Cond. Vta.")
        .label(u"FORMA_PAGO", u"Forma de Pago")
        .label(u"ABREV", u"Categ.")
        .label(u"USR_NAME", u"Usuario")
        .label(u"FEC_ALTA", u"Fec. Alta")
        .join(u"LEFT JOIN PERSONAS PER ON PER.PER_ID = CL.PER_ID "
              "LEFT JOIN CONVENIOS CONV ON CONV.CONV_ID = CUOTA.CONV_CLI_ID")
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"CONV_CLI", u"CONV.CONV_DSCR", ftString, 100)
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"CONV_CLI", u"Convenio")
        // Told apart from the voucher's own number beside it.
        .label(u"COD_CLI", u"Cód.")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .where(FeeVouchers)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> feeLines()
{
    // One row per voucher line, with the voucher's data repeated on each. IMPORTE and SALDO belong
    // to the line, IMPORTE_CBTE and SALDO_CBTE to the voucher, so adding up the latter over rows
    // counts a voucher once per line: lines of 900 and 100 both show 1000. PRC_ID comes from the
    // definition and CBTE_PRC_ID from the voucher itself, and the two can differ. The voucher is
    // joined as CUOTA because FeeVouchers filters by that alias.
    return ProviderBuilder(u"prCliCuotasDet", Tables::CbteDet(), u"DET")
        .join(u"JOIN CBTES CUOTA ON CUOTA.CBTE_ID = DET.CBTE_ID "
              "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CUOTA.CBTEDEF_ID")
        .take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"IMPORTE", u"SALDO"})
        .computed(u"CLI_ID", u"CUOTA.ID", ftInteger)
        .computed(u"FEC_IMPUT", u"CUOTA.FEC_IMPUT", ftDate)
        .computed(u"CBTE_EST_ID", u"CUOTA.CBTE_EST_ID", ftSmallint)
        .computed(u"PRC_ID", u"DEF.PRC_ID", ftSmallint)
        .join(u"JOIN CLIENTES CL ON CL.CLI_ID = CUOTA.ID "
              "LEFT JOIN PERSONAS PER ON PER.PER_ID = CL.PER_ID "
              "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CUOTA.CBTE_EST_ID")
        // The services browser narrows by the voucher's own process, definition and dates.
        .computed(u"CBTE_PRC_ID", u"CUOTA.PRC_ID", ftSmallint)
        .computed(u"CBTEDEF_ID", u"CUOTA.CBTEDEF_ID", ftInteger)
        .computed(u"FEC_EMISION", u"CUOTA.FEC_EMISION", ftDate)
        .computed(u"FEC_ALTA", u"CUOTA.FEC_ALTA", ftDateTime)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .computed(u"CBTE_PTOVTA", u"CUOTA.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"CUOTA.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"CUOTA.CBTE_LETRA", ftString, 1)
        .computed(u"IMPORTE_CBTE", u"CUOTA.IMPORTE", ftCurrency)
        .computed(u"SALDO_CBTE", u"CUOTA.SALDO", ftCurrency)
        // What the voucher's viewer is chosen by, as on the vouchers' list.
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"CUOTA.CBTETIPO_ID", ftSmallint)
        .label(u"DESCRIPCION", u"Concepto")
        .label(u"COD_CLI", u"Cód.")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"CBTE_DSCR", u"Comprobante")
        .label(u"CBTE_ESTADO", u"Estado")
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .label(u"FEC_ALTA", u"Fec. Alta")
        .label(u"IMPORTE_CBTE", u"Importe Cbte.")
        .label(u"SALDO_CBTE", u"Saldo Cbte.")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"IMPORTE_CBTE", u"#,##0.00")
        .format(u"SALDO_CBTE", u"#,##0.00")
        .where(FeeVouchers)
        .readOnly()
        .build();
}

// The order gives the month number, position plus one, and the names become column names such as
// I_ENERO. monthlyTotals counts to 12 over this list, so it must keep its twelve entries in
// calendar order.
const char16_t* const Months[] = {u"ENERO", u"FEBRERO",   u"MARZO",   u"ABRIL",     u"MAYO",     u"JUNIO",
                                  u"JULIO", u"AGOSTO",    u"SEPTIEMBRE", u"OCTUBRE", u"NOVIEMBRE", u"DICIEMBRE"};

// One row per member with vouchers of the definition in the year: the amount
// and balance of each month's vouchers (by the billed month, FEC_IMPUT) and
// of the year, in one pass over the vouchers. Annulled vouchers count for
// nothing.
std::shared_ptr<const ProviderDecl> monthlyTotals()
{
    // Takes characters 6 and 7 of the date as text: 2026-03-15 gives '03', then 3. Going through
    // text and SUBSTR lets the same SQL run on SQLite and PostgreSQL.
    const QString month = u"CAST(SUBSTR(CAST(C.FEC_IMPUT AS VARCHAR(10)), 6, 2) AS INTEGER)"_qs;
    QStringList sums;
    // Adds 24 sums, an amount and a balance per month. For index 2 they are I_MARZO and S_MARZO,
    // which add C.IMPORTE and C.SALDO where the month is 3 and 0 elsewhere, so a month without
    // vouchers gives 0 and not NULL. The year is not compared: a range longer than twelve months
    // would add, say, both its Marches into one column.
    for (int index = 0; index < 12; ++index) {
        const QString name = QString::fromUtf16(Months[index]);
        for (const auto& [prefix, column] : {std::pair{u"I_", u"C.IMPORTE"}, std::pair{u"S_", u"C.SALDO"}})
            sums.append(u"%1 AS %2%3"_qs.arg(
                AmountSum(u"CASE WHEN %1 = %2 THEN %3 ELSE 0 END"_qs.arg(month).arg(index + 1).arg(QString::fromUtf16(column))),
                QString::fromUtf16(prefix), name));
    }
    // Summed over the same vouchers without the month test, so each total equals its twelve
    // monthly columns added together.
    sums.append(AmountSum(u"C.IMPORTE"_qs) + u" AS TOT_IMPORTE"_qs);
    sums.append(AmountSum(u"C.SALDO"_qs) + u" AS TOT_SALDO"_qs);
    ProviderBuilder rows(u"prCliCuotasPorMes", Tables::Clientes(), u"CL");
    // The vouchers are grouped by client inside the subquery, before any other join, so that no
    // join can multiply the amounts. For the same reason the address is narrowed to one default
    // row by MIN, and phone and mail are scalar subqueries. The inner join on T leaves out members
    // with no voucher in the range. In DOMICILIO, COALESCE keeps a missing street or number from
    // turning the whole text NULL, and TRIM drops the space left over.
    rows.join(u"JOIN (SELECT C.ID AS CLI_ID, %1 FROM CBTES C WHERE C.CBTEDEF_ID = :CBTEDEF_ID "
              "AND C.FEC_IMPUT >= :FEC_INI AND C.FEC_IMPUT <= :FEC_FIN AND C.CBTE_EST_ID <> 0 GROUP BY C.ID) T "
              "ON T.CLI_ID = CL.CLI_ID "
              "JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
              "LEFT JOIN PLANES PL ON PL.PLAN_ID = CL.PLAN_ID "
              "LEFT JOIN PER_DOM D ON D.PER_DOM_ID = (SELECT MIN(X.PER_DOM_ID) FROM PER_DOM X WHERE X.PER_ID = P.PER_ID "
              "AND X.DEFECTO = 'S') "
              "LEFT JOIN LOCALIDADES LOC ON LOC.LOC_ID = D.LOC_ID "
              "LEFT JOIN PROVINCIAS PCIA ON PCIA.PCIA_ID = LOC.PCIA_ID"_qs.arg(sums.join(u", "_qs)))
        .take({u"CLI_ID"})
        .computed(u"ABREV", u"PL.ABREV", ftString, 5)
        .computed(u"CATEGORIA", u"PL.NOMBRE", ftString, 50)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .take({u"COD_CLI"})
        .take({u"NOM_FANTASIA"})
        .take({u"FEC_ALTA", u"FEC_BAJA"})
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"DOMICILIO", u"TRIM(COALESCE(D.CALLE, '') || ' ' || COALESCE(D.NUMERO, ''))", ftString, 200)
        .computed(u"LOCALIDAD", u"LOC.LOCALIDAD", ftString, 70)
        .computed(u"PROVINCIA", u"PCIA.PROVINCIA", ftString, 50)
        .computed(u"NRO_TEL", u"(SELECT MIN(X.NRO_TEL) FROM PER_TEL X WHERE X.PER_ID = P.PER_ID)", ftString, 41)
        .computed(u"MAIL", u"(SELECT MIN(X.MAIL) FROM PER_MAIL X WHERE X.PER_ID = P.PER_ID)", ftString, 100);
    // Publishes the subquery's sums as columns. The names are put together from the same prefixes
    // and Months entries as the aliases above; a prefix changed in one loop must change in the
    // other, or T would have no such column.
    for (const char16_t* name : Months)
        for (const char16_t* prefix : {u"I_", u"S_"}) {
            const QString column = QString::fromUtf16(prefix) + QString::fromUtf16(name);
            rows.computed(column, u"T."_qs + column, ftCurrency).format(column, u"#,##0.00");
        }
    for (const char16_t* column : {u"TOT_IMPORTE", u"TOT_SALDO"})
        rows.computed(column, u"T."_qs + QString::fromUtf16(column), ftCurrency).format(column, u"#,##0.00");
    // The three parameters are used inside the joined subquery, so they limit the vouchers before
    // they are summed. Both ends of the date range are inclusive.
    return rows.label(u"COD_CLI", u"Cód.")
        .param(u"CBTEDEF_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDateTime)
        .readOnly()
        .build();
}

} // namespace BatchGenerationProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> BatchGenerationQueryProviders()
{
    using namespace BatchGenerationProvidersDetail;
    // The declarations are built anew on each call; a caller that needs them repeatedly should
    // keep the list.
    return {members(), savingsAccounts(), fees(), feeLines(), monthlyTotals()};
}

std::shared_ptr<const ProviderDecl> ClientFeeArticlesProvider()
{
    using namespace BatchGenerationProvidersDetail;
    // Lists the enabled articles of the fee line for one member. An article of class 7, the plan's
    // fee, needs the member to have a plan: with the demo rows, a member with a plan gets CSOCIAL
    // and FSOLID, one without gets FSOLID alone. An unknown CLI_ID is treated like a member
    // without a plan and still returns the other articles. NRO_ORDEN is a column here, not a sort
    // order, so rows come in no promised sequence. CANT is the constant 1.
    return ProviderBuilder(u"prCliLineaArt", Tables::LineaArt(), u"LA")
        .join(u"JOIN ARTICULOS ART ON ART.ART_ID = LA.ART_ID")
        .take({u"LN_ART_ID", u"ART_ID"})
        .computed(u"COD_ART", u"ART.COD_ART", ftString, 15)
        .computed(u"DESCRIPCION", u"ART.DESCRIPCION", ftString, 150)
        .computed(u"ART_CLASIF_ID", u"ART.ART_CLASIF_ID", ftSmallint)
        .computed(u"CANT", u"CAST(1 AS INTEGER)", ftInteger)
        .take({u"NRO_ORDEN"})
        .where(u"LA.LN_CRED_ID = %1 AND LA.ENABLED = 'S' AND (ART.ART_CLASIF_ID <> 7 OR EXISTS (SELECT 1 FROM "
               "CLIENTES c WHERE c.CLI_ID = :CLI_ID AND c.PLAN_ID IS NOT NULL))"_qs.arg(FeeLine))
        .param(u"CLI_ID")
        .readOnly()
        .build();
}
