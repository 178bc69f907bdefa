/*
 * Builds read-only SQL-backed lists for fixed-term deposits: a credit line's rates, the accounts,
 * an account's certificates with their vouchers and imputations, an empty statement layout, and
 * the grouped lines still owed. An account's CTA_ID from the second list is the parameter that
 * opens the third, whose rows the client reworks into the statement layout. The account and
 * certificate queries share one test of a live voucher, so a certificate that counts in an
 * account's balance passes the same state test when listed. Nothing is kept between calls; each
 * function builds a fresh declaration.
 */
#include "server/credit/FixedTermProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/credit/InstalmentParts.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VoucherTypeOf.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/CreditLinesSchema.h"

// The inner join to TASAS_INT supplies the description and percentage, so an offered rate whose
// table row is absent drops out of the list. DEFECTO is sent as stored and does not filter: the
// default rate comes back among the others and the caller must look for it. A null LN_CRED_ID
// matches no line and gives no rows.
std::shared_ptr<const ProviderDecl> LineRateTablesProvider()
{
    return ProviderBuilder(u"prLineaTasasInt", Tables::LineaTasas(), u"LINEA_TASAS")
        .join(u"JOIN TASAS_INT TASAS_INT ON TASAS_INT.TASAS_INT_ID = LINEA_TASAS.TASAS_INT_ID")
        .take({u"LN_TASA_ID", u"LN_CRED_ID", u"TASAS_INT_ID"})
        .computed(u"DESCRIPCION", u"TASAS_INT.DESCRIPCION", ftString, 50)
        .computed(u"PORC_INTERES", u"TASAS_INT.PORC_INTERES", ftBCD)
        .take({u"DEFECTO"})
        .where(u"LINEA_TASAS.LN_CRED_ID = :LN_CRED_ID")
        .param(u"LN_CRED_ID")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"PORC_INTERES", u"Interés")
        .format(u"PORC_INTERES", u"#,##0.00")
        .readOnly()
        .build();
}

namespace FixedTermProvidersDetail {

// Live: neither annulled (0) nor rejected (9).
const QString Live = u"%1.CBTE_EST_ID NOT IN (0, 9)"_qs;

// One row of a column table for computedColumns. The strings are bare pointers, so they must
// outlive the call, as literals do; expressions assembled by a function, such as ImpCapital's, go
// straight to the builder instead.
struct Column
{
    const char16_t* name;
    const char16_t* expression;
    TFieldType type;
    // Given for text columns; numbers and dates leave it at 0.
    int size = 0;
};

// Adds the columns to the caller's builder in list order and returns that same builder, so callers
// may ignore the result. The list is read before the call ends and is not kept.
ProviderBuilder& computedColumns(ProviderBuilder& builder, std::initializer_list<Column> columns)
{
    for (const Column& c : columns)
        builder.computed(c.name, c.expression, c.type, c.size);
    return builder;
}

} // namespace FixedTermProvidersDetail

// SALDO is worked out per account by a subquery over its live vouchers of process 23, and COALESCE
// turns the null of an account without any into 0. Both texts go into one arg call, so a % inside
// the first is not taken for a placeholder. The BZO_ID = 1 test stands in the join, not in WHERE:
// an account of another BZO_ID stays listed, with COD_CLI and RZ_SOC null, rather than being
// matched to a client who happens to share its ID number.
std::shared_ptr<const ProviderDecl> FixedTermAccountsProvider()
{
    using namespace FixedTermProvidersDetail;
    ProviderBuilder builder(u"prCliCtasPF", Tables::Cuentas(), u"CUENTAS");
    builder.take({u"CTA_ID", u"COD_CTA", u"NRO_CTA", u"CUENTA", u"CTA_TIPO_ID"})
        .computed(u"CTA_TIPO", u"CT.CTA_TIPO", ftString, 50)
        .computed(u"CTA_ESTADO", u"CE.CTA_ESTADO", ftString, 30)
        .computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"SALDO",
                  u"(SELECT COALESCE(%1, 0) FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                  "WHERE C.CTA_ID = CUENTAS.CTA_ID AND D.PRC_ID = 23 AND %2)"_qs.arg(AmountSum(u"C.SALDO"_qs),
                                                                                     Live.arg(u"C"_qs)),
                  ftBCD)
        .take({u"CTA_EST_ID"})
        .computed(u"FEC_BAJA", u"CUENTAS.FEC_FIN", ftDate)
        .join(u"LEFT JOIN CTAS_TIPOS CT ON CT.CTA_TIPO_ID = CUENTAS.CTA_TIPO_ID "
              "LEFT JOIN CTAS_ESTADOS CE ON CE.CTA_EST_ID = CUENTAS.CTA_EST_ID "
              "LEFT JOIN CLIENTES CLI ON CUENTAS.BZO_ID = 1 AND CLI.CLI_ID = CUENTAS.ID "
              "LEFT JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID")
        .where(u"CUENTAS.CTA_TIPO_ID = COALESCE(:CTA_TIPO_ID, %1)"_qs.arg(FixedTermAccountType))
        .param(u"CTA_TIPO_ID", ftSmallint)
        .label(u"CTA_ID", u"Id.")
        .label(u"COD_CTA", u"Cód. Cta.")
        .label(u"NRO_CTA", u"Nº Cuenta")
        .label(u"CUENTA", u"Cuenta")
        .label(u"CTA_TIPO", u"Tipo de Cta.")
        .label(u"CTA_ESTADO", u"Estado")
        .label(u"COD_CLI", u"Cód. Cli.")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"SALDO", u"Saldo")
        .format(u"SALDO", u"#,##0.00")
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"COD_CLI", u"Cód. Cli.")
        .searchable(u"NRO_CTA", u"Nº Cuenta")
        .searchable(u"CUENTA", u"Cuenta")
        .readOnly();
    return builder.build();
}

// The row is a voucher (VC) of a certificate (P), repeated for each of its live imputations (I). A
// certificate with four vouchers, one of them having two imputations, gives 1 + 1 + 1 + 2 = 5
// rows, all carrying the same CBTEPARENT_ values. Totals must therefore count a certificate once
// per CBTEPARENT_ID and a voucher once per CBTE_ID, never once per row.
std::shared_ptr<const ProviderDecl> CertificateBalancesProvider()
{
    using namespace FixedTermProvidersDetail;
    ProviderBuilder builder(u"prCertSaldos", Tables::Cbtes(), u"VC");
    // CBTE_CBTE leads from the voucher to its certificate through relations of class 2. An
    // imputation is dropped when the voucher on either side of it is annulled; that test belongs
    // to the LEFT JOIN, because in WHERE it would also remove a voucher whose sole imputation was
    // annulled. Here such a voucher stays, with its CBTEIMPUT_ and CBTEAPLIC_ columns null.
    builder
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = VC.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = VC.CBTE_EST_ID "
              "LEFT JOIN LINEAS_CREDITO L ON L.LN_CRED_ID = VC.LN_CRED_ID "
              "JOIN CBTE_CBTE R ON R.CBTE_ID = VC.CBTE_ID AND R.CBTEREL_CLASIF_ID = 2 "
              "JOIN CBTES P ON P.CBTE_ID = R.CBTE_REL_ID "
              "JOIN CBTE_DEF PD ON PD.CBTEDEF_ID = P.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF PK ON PK.CBTECLASIF_ID = PD.CBTECLASIF_ID "
              "LEFT JOIN CBTE_IMPUT I ON I.CBTE_CANCEL_ID = VC.CBTE_ID AND NOT EXISTS (SELECT 1 FROM CBTES X "
              "WHERE X.CBTE_ID IN (I.CBTE_ID, I.CBTE_APLIC_ID) AND X.CBTE_EST_ID = 0) "
              "LEFT JOIN CBTES A ON A.CBTE_ID = I.CBTE_APLIC_ID "
              "LEFT JOIN CBTE_DEF AD ON AD.CBTEDEF_ID = A.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF AK ON AK.CBTECLASIF_ID = AD.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS AE ON AE.CBTE_EST_ID = A.CBTE_EST_ID")
        .take({u"CBTE_ID"})
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", VoucherTypeOf(u"VC"_qs, u"D"_qs), ftSmallint)
        .take({u"CBTEDEF_ID"});
    computedColumns(builder, {{u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50},
                              {u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50}});
    builder.take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"NRO_CBTE", u"FEC_EMISION", u"FEC_VENC", u"CBTE_EST_ID"})
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .take({u"IMPORTE", u"LN_CRED_ID"});
    // Four balances travel in one row: CBTECANCEL_SALDO is the voucher's, SALDO the imputation's,
    // CBTEAPLIC_SALDO the imputing voucher's and CBTEPARENT_SALDO the certificate's. The SALDO
    // parameter is compared with the last, not with the column of its own name.
    computedColumns(builder, {
        {u"LN_DESCRIPCION", u"L.LN_DESCRIPCION", ftString, 75},
        {u"CBTECANCEL_SALDO", u"VC.SALDO", ftBCD},
        {u"CBTEIMPUT_ID", u"I.CBTEIMPUT_ID", ftInteger},
        {u"CBTEIMPUT_CBTE_ID", u"I.CBTE_ID", ftInteger},
        {u"CBTE_APLIC_ID", u"I.CBTE_APLIC_ID", ftInteger},
        {u"CBTE_CANCEL_ID", u"I.CBTE_CANCEL_ID", ftInteger},
        {u"SALDO", u"I.SALDO", ftBCD},
        {u"IMP_RGO", u"I.IMP_RGO", ftBCD},
        {u"IMP_DTO", u"I.IMP_DTO", ftBCD},
        {u"MONTO_IMPUT", u"I.MONTO_IMPUT", ftBCD},
        {u"CBTEAPLIC_CBTE_ID", u"A.CBTE_ID", ftInteger},
        {u"CBTEAPLIC_BZO_ID", u"AD.BZO_ID", ftSmallint},
        {u"CBTEAPLIC_CBTEDEF_ID", u"A.CBTEDEF_ID", ftSmallint},
        {u"CBTEAPLIC_CBTETIPO_ID", u"COALESCE(A.CBTETIPO_ID, AD.CBTETIPO_ID)", ftSmallint},
        {u"CBTEAPLIC_DSCR", u"AD.CBTE_DSCR", ftString, 50},
        {u"CBTEAPLIC_CLASIF", u"AK.CBTE_CLASIF", ftString, 50},
        {u"CBTEAPLIC_PTOVTA", u"A.CBTE_PTOVTA", ftSmallint},
        {u"CBTEAPLIC_NRO", u"A.CBTE_NRO", ftInteger},
        {u"CBTEAPLIC_LETRA", u"A.CBTE_LETRA", ftString, 1},
        {u"CBTEAPLIC_FEC_EMISION", u"A.FEC_EMISION", ftDate},
        {u"CBTEAPLIC_FEC_VENC", u"A.FEC_VENC", ftDate},
        {u"CBTEAPLIC_CBTE_EST_ID", u"A.CBTE_EST_ID", ftSmallint},
        {u"CBTEAPLIC_CBTE_ESTADO", u"AE.CBTE_ESTADO", ftString, 30},
        {u"CBTEAPLIC_SALDO", u"A.SALDO", ftBCD},
        {u"CBTEAPLIC_NRO_CBTE", u"A.NRO_CBTE", ftString, 30},
        {u"CBTEPARENT_ID", u"P.CBTE_ID", ftInteger},
        {u"CBTEPARENT_CBTEDEF_ID", u"P.CBTEDEF_ID", ftSmallint},
        {u"CBTEPARENT_DSCR", u"PD.CBTE_DSCR", ftString, 50},
        {u"CBTEPARENT_CLASIF", u"PK.CBTE_CLASIF", ftString, 50},
        {u"CBTEPARENT_PTOVTA", u"P.CBTE_PTOVTA", ftSmallint},
        {u"CBTEPARENT_NRO", u"P.CBTE_NRO", ftInteger},
        {u"CBTEPARENT_LETRA", u"P.CBTE_LETRA", ftString, 1},
        {u"CBTEPARENT_FEC_EMISION", u"P.FEC_EMISION", ftDate},
        {u"CBTEPARENT_FEC_VENC", u"P.FEC_VENC", ftDate},
        {u"CBTEPARENT_PORC_INTERES", u"P.PORC_INTERES", ftBCD},
        {u"CBTEPARENT_IMPORTE", u"P.IMPORTE", ftBCD},
        {u"CBTEPARENT_SALDO", u"P.SALDO", ftBCD},
    });
    // The certificate must be live, while its vouchers need only not be annulled, so a rejected
    // one (9) still shows. Both dates are inclusive, and a null date gives no rows. The balance
    // test is strict: with SALDO null or 0, a certificate owing 0.00 is left out and one owing
    // 0.01 is listed. AND binds before OR, so a null or zero CBTEDEF_ID selects by process 23, and
    // another value selects that definition whatever its process.
    builder.computed(u"ImpCapital", VoucherLinesAmount(u"P.CBTE_ID"_qs, InstalmentPart::Capital), ftBCD)
        .computed(u"ImpEstimulo", VoucherLinesAmount(u"P.CBTE_ID"_qs, InstalmentPart::Interest), ftBCD)
        .where(u"P.CTA_ID = :CTA_ID AND %1 AND VC.CBTE_EST_ID <> 0 AND P.FEC_EMISION >= :FEC_INI "
               "AND P.FEC_EMISION <= :FEC_FIN AND P.SALDO > COALESCE(:SALDO, 0) "
               "AND (COALESCE(:CBTEDEF_ID, 0) = 0 AND PD.PRC_ID = 23 OR P.CBTEDEF_ID = :CBTEDEF_ID)"_qs.arg(
                   Live.arg(u"P"_qs)))
        .param(u"CBTEDEF_ID", ftSmallint)
        .param(u"CTA_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .param(u"SALDO", ftBCD)
        // A voucher's imputations follow it, within its certificate.
        .keys({u"CBTEPARENT_ID", u"CBTE_ID", u"CBTEIMPUT_ID"})
        .readOnly();
    return builder.build();
}

// The declared names, types and sizes are the whole point here: the expressions merely borrow a
// CBTES column that fits, such as NRO_CBTE for descriptions or IMPORTE for DEBITO and CREDITO.
// They are not the meaning of the fields, whose values the client fills in.
std::shared_ptr<const ProviderDecl> CertificateStatementProvider()
{
    using namespace FixedTermProvidersDetail;
    ProviderBuilder builder(u"prCertSaldosAux", Tables::Cbtes(), u"C");
    builder.computed(u"CBTESALDOSAUX_ID", u"C.CBTE_ID", ftInteger).computed(u"CBTE_TIPO_AUX", u"C.CBTE_EST_ID", ftSmallint);
    computedColumns(builder, {
        {u"CBTEIMPUT_CBTE_ID", u"C.CBTE_ID", ftInteger},
        {u"CBTE_CANCEL_ID", u"C.CBTE_ID", ftInteger},
        {u"CBTE_ID", u"C.CBTE_ID", ftInteger},
        {u"CBTE_EST_ID", u"C.CBTE_EST_ID", ftSmallint},
        {u"CBTE_ESTADO", u"C.NRO_CBTE", ftString, 30},
        {u"BZO_ID", u"C.CBTE_EST_ID", ftSmallint},
        {u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint},
        {u"CBTETIPO_ID", u"C.CBTETIPO_ID", ftSmallint},
        {u"CBTE_DSCR", u"C.NRO_CBTE", ftString, 50},
        {u"CBTE_CLASIF", u"C.NRO_CBTE", ftString, 50},
        {u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint},
        {u"CBTE_NRO", u"C.CBTE_NRO", ftInteger},
        {u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1},
        {u"FEC_EMISION", u"C.FEC_EMISION", ftDate},
        {u"FEC_IMPUT", u"C.FEC_IMPUT", ftDate},
        {u"FEC_VENC", u"C.FEC_VENC", ftDate},
        {u"NRO_CBTE", u"C.NRO_CBTE", ftString, 30},
        {u"IMPORTE", u"C.IMPORTE", ftBCD},
        {u"CBTEPARENT_ID", u"C.CBTE_ID", ftInteger},
        {u"CBTEPARENT_CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint},
        {u"CBTEPARENT_DSCR", u"C.NRO_CBTE", ftString, 50},
        {u"CBTEPARENT_CLASIF", u"C.NRO_CBTE", ftString, 50},
        {u"CBTEPARENT_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint},
        {u"CBTEPARENT_NRO", u"C.CBTE_NRO", ftInteger},
        {u"CBTEPARENT_LETRA", u"C.CBTE_LETRA", ftString, 1},
        {u"CBTEPARENT_FEC_EMISION", u"C.FEC_EMISION", ftDate},
        {u"CBTEPARENT_FEC_VENC", u"C.FEC_VENC", ftDate},
        {u"CBTEPARENT_SALDO", u"C.SALDO", ftBCD},
        {u"CBTEPARENT_IMPORTE", u"C.IMPORTE", ftBCD},
        {u"CBTEPARENT_PORC_INTERES", u"C.PORC_INTERES", ftBCD},
        {u"CBTEPARENT_IMP_ESTIMULO", u"C.IMPORTE", ftBCD},
        {u"CBTEPARENT_IMP_CAPITAL", u"C.IMPORTE", ftBCD},
        {u"CBTEPARENT_NROCERT_AUX", u"C.CBTE_LETRA", ftString, 5},
        {u"PORC_DR", u"C.PORC_INTERES", ftBCD},
        {u"MONTO_DR", u"C.IMPORTE", ftBCD},
        {u"IMP_RGO", u"C.IMPORTE", ftBCD},
        {u"IMP_DTO", u"C.IMPORTE", ftBCD},
        {u"DEBITO", u"C.IMPORTE", ftBCD},
        {u"CREDITO", u"C.IMPORTE", ftBCD},
        {u"SALDO_CBTE", u"C.SALDO", ftBCD},
        {u"SALDO", u"C.SALDO", ftBCD},
        {u"LN_CRED_ID", u"C.LN_CRED_ID", ftSmallint},
        {u"LN_DESCRIPCION", u"C.NRO_CBTE", ftString, 75},
    });
    // Two decimals and grouped thousands, so 0.5 reads 0.50.
    for (const char16_t* name : {u"DEBITO", u"CREDITO", u"SALDO", u"IMPORTE"})
        builder.format(name, u"#,##0.00");
    builder.label(u"DEBITO", u"Ingresos").label(u"CREDITO", u"Egresos").label(u"SALDO", u"Saldo");
    // The false condition keeps the borrowed expressions from ever reaching a row; without it,
    // vouchers would appear with voucher numbers as descriptions.
    return builder.where(u"1 = 0").keys({u"CBTESALDOSAUX_ID"}).readOnly().build();
}

// Three lines of one article owing 150.00 each give CANT 3 and IMPORTE 150.00, that is 450.00; if
// one owed 140.00 it would form a second row. IMPORTE is thus the amount per unit, not the row's
// total. The ids are the lowest in the group and merely represent it. A condition on CBTE_ID is
// moved to the raw column, as an aggregate cannot stand in WHERE, and so picks the vouchers before
// grouping. The keys repeat the grouping columns, which makes them unique per row.
std::shared_ptr<const ProviderDecl> VoucherLineGroupsProvider()
{
    // One row per article and owed amount: several vouchers' equal lines
    // (a certificate's monthly interest) become one line of so many units,
    // whose units times the amount give back exactly what they owe.
    return ProviderBuilder(u"prCbtesDetGrup", Tables::CbteDet(), u"CBTEDET")
        .computed(u"ART_ID", u"CBTEDET.ART_ID", ftInteger)
        .computed(u"CBTEDET_ID", u"MIN(CBTEDET.CBTEDET_ID)", ftInteger)
        .computed(u"CBTE_ID", u"MIN(CBTEDET.CBTE_ID)", ftInteger)
        .filterOn(u"CBTE_ID", u"CBTEDET.CBTE_ID")
        .computed(u"COD_ART", u"CBTEDET.COD_ART", ftString, 15)
        .computed(u"DESCRIPCION", u"CBTEDET.DESCRIPCION", ftString, 150)
        .computed(u"ART_CLASIF_ID", u"CBTEDET.ART_CLASIF_ID", ftSmallint)
        .computed(u"CANT", u"COUNT(*)", ftBCD)
        .computed(u"PR_NETO", u"CBTEDET.SALDO", ftBCD)
        .computed(u"IMPORTE", u"CBTEDET.SALDO", ftBCD)
        .where(u"CBTEDET.SALDO > 0")
        .groupBy(u"CBTEDET.ART_ID, CBTEDET.COD_ART, CBTEDET.DESCRIPCION, CBTEDET.ART_CLASIF_ID, CBTEDET.SALDO")
        .unfilterable({u"CBTEDET_ID", u"CANT"})
        .keys({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_CLASIF_ID", u"IMPORTE"})
        .readOnly()
        .build();
}
