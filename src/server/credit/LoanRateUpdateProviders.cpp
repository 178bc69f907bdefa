/*
 * Declares three read-only data sets for choosing the loans whose rate is to be brought up to
 * date: the lines of a rate classification, the rate tables attached to lines, and the loans of
 * one line. A declaration is assembled from a base table, joins, taken or computed columns, labels
 * and, where needed, a filter; no query is run here. The loan set includes the SQL text built by
 * instalments(), so the parameter and the aliases used in that text must agree with what the
 * provider declares and selects.
 */
#include "server/credit/LoanRateUpdateProviders.h"

#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/credit/InstalmentParts.h"
#include "server/credit/RateTablesSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace LoanRateUpdateProvidersDetail {

// The classification is the only filter. The other tables come in by LEFT JOIN, so a line without
// a category or a PUNIT_TASA_ID still appears, with those columns null. In CbteDefStr a null
// operand would make the whole concatenation null, hence the COALESCE: a definition called Loan
// without a classification reads "Loan - ".
std::shared_ptr<const ProviderDecl> lines()
{
    return ProviderBuilder(u"prLineasUpd", Tables::LineasCredito(), u"LINEA_CREDITO")
        .join(u"LEFT JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = LINEA_CREDITO.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID "
              "LEFT JOIN LINEAS_CATEG LINEAS_CATEG ON LINEAS_CATEG.LN_CATEG_ID = LINEA_CREDITO.LN_CATEG_ID "
              "LEFT JOIN TASAS_CLASIF TASAS_CLASIF ON TASAS_CLASIF.TASA_CLASIF_ID = LINEA_CREDITO.TASA_CLASIF_ID "
              "LEFT JOIN TASAS_INT PUNIT ON PUNIT.TASAS_INT_ID = LINEA_CREDITO.PUNIT_TASA_ID")
        .take({u"LN_CRED_ID", u"LN_COD", u"LN_DESCRIPCION", u"CBTEDEF_ID"})
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"CBTE_DSCR"})
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .show(Tables::LineasCateg(), u"LINEAS_CATEG", {u"LN_CATEGORIA"})
        .take({u"FEC_INI", u"FEC_FIN", u"CUOTA_MIN", u"CUOTA_MAX", u"CAP_SIST_CALC_ID", u"CAP_MIN", u"CAP_MAX",
               u"CAP_MAX_LINEA"})
        .show(Tables::TasasClasif(), u"TASAS_CLASIF", {u"TASA_CLASIF"})
        .take({u"SIS_CALCULO"})
        .computed(u"PUNIT_TASA_DSCR", u"PUNIT.DESCRIPCION", ftString, 50)
        .computed(u"CbteDefStr", u"CBTE_DEF.CBTE_DSCR || ' - ' || COALESCE(CBTES_CLASIF.CBTE_CLASIF, '')", ftString,
                  105)
        .clientOnly(u"SELEC", u"'N'", ftString, 1)
        .where(u"LINEA_CREDITO.TASA_CLASIF_ID = :TASA_CLASIF_ID")
        .param(u"TASA_CLASIF_ID", ftSmallint)
        .label(u"LN_COD", u"Código")
        .label(u"LN_DESCRIPCION", u"Línea")
        .label(u"LN_CATEGORIA", u"Categoría")
        .label(u"FEC_INI", u"Inicio")
        .label(u"FEC_FIN", u"Fin")
        .label(u"CUOTA_MIN", u"Cuota mín.")
        .label(u"CUOTA_MAX", u"Cuota máx.")
        .label(u"CAP_MIN", u"Capital mín.")
        .label(u"CAP_MAX", u"Capital máx.")
        .label(u"TASA_CLASIF", u"Tasas")
        .label(u"SIS_CALCULO", u"Sistema de cálculo")
        .label(u"CbteDefStr", u"Tipo de comprobante")
        .readOnly()
        .build();
}

// The join to TASAS_INT is an inner one, so a line's entry without its table drops out, while a
// missing type only leaves the type's columns null. CURRENT_PORC comes from the period with the
// latest FEC_INI, the higher TASAS_INT_DET_ID deciding between two that start on the same day, and
// is null for a table without periods. The key is declared by the alias LN_TASAINT_ID, so renaming
// that computed column means changing keys() too.
std::shared_ptr<const ProviderDecl> lineRates()
{
    return ProviderBuilder(u"prLineasUpdTasas", Tables::LineaTasas(), u"LINEA_TASAS")
        .join(u"JOIN TASAS_INT TASAS_INT ON TASAS_INT.TASAS_INT_ID = LINEA_TASAS.TASAS_INT_ID "
              "LEFT JOIN TASAS_TIPO TASASINT_TIPO ON TASASINT_TIPO.TASASINT_TIPO_ID = TASAS_INT.TASASINT_TIPO_ID")
        .computed(u"LN_TASAINT_ID", u"LINEA_TASAS.LN_TASA_ID", ftInteger)
        .take({u"LN_CRED_ID"})
        .computed(u"TASA_INT_ID", u"LINEA_TASAS.TASAS_INT_ID", ftSmallint)
        .take({u"DEFECTO"})
        .show(Tables::TasasInt(), u"TASAS_INT", {u"DESCRIPCION", u"TASASINT_TIPO_ID", u"NOTA"})
        .show(Tables::TasasTipo(), u"TASASINT_TIPO", {u"TASAS_TIPO", u"IS_FIXED"})
        .computed(u"CURRENT_PORC",
                  u"(SELECT d.PORC_TASA FROM TASAS_INT_DET d WHERE d.TASAS_INT_ID = LINEA_TASAS.TASAS_INT_ID "
                  "ORDER BY d.FEC_INI DESC, d.TASAS_INT_DET_ID DESC LIMIT 1)",
                  ftBCD)
        .label(u"DEFECTO", u"Predeterminada")
        .label(u"DESCRIPCION", u"Tasa")
        .label(u"TASAS_TIPO", u"Tipo")
        .label(u"NOTA", u"Nota")
        .label(u"CURRENT_PORC", u"Porcentaje actual")
        .format(u"CURRENT_PORC", u"0.0000 %")
        .keys({u"LN_TASAINT_ID"})
        .readOnly()
        .build();
}

// The instalments of each loan (vouchers of its set, relation 2), with what
// is still owed from the given number on.
QString instalments()
{
    // Two grouped subqueries, because joining the detail lines into the first would repeat each
    // instalment per line and inflate its counts and balance. CUOTAS and SALDO cover all live
    // instalments, CUOTAS_UPD and CAPITAL only those from CUOTA_NRO_INI on with a balance. For a
    // loan of 48 with 36 paid and a start at 40, CUOTAS is 48, CUOTAS_UPD is 9, and SALDO still
    // sums all 12 owed. The first join drops loans without instalments; the second is a LEFT JOIN,
    // so a loan owing no capital stays.
    return u"JOIN (SELECT r.CBTE_REL_ID AS LOAN_ID, COUNT(*) AS CUOTAS, "
           "SUM(CASE WHEN q.CBTE_NRO >= :CUOTA_NRO_INI AND q.SALDO > 0 THEN 1 ELSE 0 END) AS CUOTAS_UPD, "
           "SUM(q.SALDO) AS SALDO FROM CBTE_CBTE r JOIN CBTES q ON q.CBTE_ID = r.CBTE_ID "
           "WHERE r.CBTEREL_CLASIF_ID = 2 AND q.CBTE_EST_ID <> 0 GROUP BY r.CBTE_REL_ID) CUOTAS "
           "ON CUOTAS.LOAN_ID = CBTES.CBTE_ID "
           "LEFT JOIN (SELECT r.CBTE_REL_ID AS LOAN_ID, SUM(d.SALDO) AS CAPITAL FROM CBTE_CBTE r "
           "JOIN CBTES q ON q.CBTE_ID = r.CBTE_ID JOIN CBTE_DET d ON d.CBTE_ID = q.CBTE_ID AND %1 "
           "WHERE r.CBTEREL_CLASIF_ID = 2 AND q.CBTE_EST_ID <> 0 AND q.CBTE_NRO >= :CUOTA_NRO_INI AND q.SALDO > 0 "
           "GROUP BY r.CBTE_REL_ID) CAPITAL ON CAPITAL.LOAN_ID = CBTES.CBTE_ID "_qs.arg(
               LineIsPart(u"d"_qs, InstalmentPart::Capital));
}

} // namespace LoanRateUpdateProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> LoanRateUpdateLineProviders()
{
    using namespace LoanRateUpdateProvidersDetail;
    return {lines(), lineRates()};
}

// The type's IS_FIXED decides whether a loan's table is variable, and the table's own flag counts
// only when the type gives none; with both null the comparison fails and the loan is left out. An
// instalment counts as owed as soon as its balance is above zero, so a partly paid one is included
// in CUOTAS_UPD and CAPITAL.
std::shared_ptr<const ProviderDecl> LoansForRateUpdateProvider()
{
    using namespace LoanRateUpdateProvidersDetail;
    // RATE is joined by the id of a single period, the last one starting on or before FECHA, so a
    // loan is not repeated per period. With periods of 60 from 2023-01-01 and 52 from 2026-11-01,
    // the date 2026-10-31 gives 60, the next day 52, and a date in 2022 leaves CURRENT_PORC null.
    // AJUSTE is grouped by voucher for the same reason, and is null for a loan never updated.
    // SALDO is taken from the instalments and not from the loan's own column. In COMPROBANTE the
    // space belongs to the optional letter, so both vanish together.
    return ProviderBuilder(u"prCreditoForUpd", Tables::Cbtes(), u"CBTES")
        .join(u"JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = CBTES.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID "
              "JOIN TASAS_INT TASAS_INT ON TASAS_INT.TASAS_INT_ID = CBTES.TASA_INT_ID "
              "LEFT JOIN TASAS_TIPO TASAS_TIPO ON TASAS_TIPO.TASASINT_TIPO_ID = TASAS_INT.TASASINT_TIPO_ID "
              "LEFT JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = CBTES.ID "
              "LEFT JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID "
              "LEFT JOIN TASAS_INT_DET RATE ON RATE.TASAS_INT_DET_ID = (SELECT d.TASAS_INT_DET_ID FROM TASAS_INT_DET d "
              "WHERE d.TASAS_INT_ID = CBTES.TASA_INT_ID AND d.FEC_INI <= :FECHA "
              "ORDER BY d.FEC_INI DESC, d.TASAS_INT_DET_ID DESC LIMIT 1) "
              "LEFT JOIN (SELECT CBTE_ID, MAX(FECHA) AS FECHA FROM CRED_TASA_UPD GROUP BY CBTE_ID) AJUSTE "
              "ON AJUSTE.CBTE_ID = CBTES.CBTE_ID")
        .join(instalments())
        .take({u"CBTEDEF_ID", u"CBTE_ID"})
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"BZO_ID", u"CBTECLASIF_ID"})
        .take({u"CBTETIPO_ID"})
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"CBTE_DSCR"})
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .take({u"FEC_EMISION", u"FEC_VENC", u"LN_CRED_ID", u"TASA_INT_ID", u"IMPORTE"})
        .computed(u"SALDO", u"CUOTAS.SALDO", ftBCD)
        .computed(u"CUOTAS", u"CUOTAS.CUOTAS", ftInteger)
        .computed(u"CUOTAS_UPD", u"CUOTAS.CUOTAS_UPD", ftInteger)
        .computed(u"CURRENT_PORC", u"RATE.PORC_TASA", ftBCD)
        .computed(u"TASA_SERV_DSCR", u"TASAS_INT.DESCRIPCION", ftString, 50)
        .computed(u"CAPITAL", u"COALESCE(CAPITAL.CAPITAL, 0)", ftBCD)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"NRO_CBTE"})
        .show(Tables::Clientes(), u"CLIENTES", {u"COD_CLI"})
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC"})
        .computed(u"FEC_ULT_AJUSTE", u"AJUSTE.FECHA", ftDate)
        .computed(u"COMPROBANTE",
                  u"CBTE_DEF.CBTE_DSCR || ' ' || CAST(CBTES.CBTE_PTOVTA AS VARCHAR(5)) || '-' || "
                  "CAST(CBTES.CBTE_NRO AS VARCHAR(10)) || COALESCE(' ' || CBTES.CBTE_LETRA, '')",
                  ftString, 100)
        .clientOnly(u"SELEC", u"'N'", ftString, 1)
        .where(u"CBTES.LN_CRED_ID = :LINEA_ID AND CBTES.CBTE_EST_ID <> 0 AND CUOTAS.CUOTAS_UPD > 0 "
               "AND COALESCE(TASAS_TIPO.IS_FIXED, TASAS_INT.IS_FIXED) = 'N'")
        .param(u"LINEA_ID", ftSmallint)
        .param(u"FECHA", ftDate)
        .param(u"CUOTA_NRO_INI")
        .label(u"COMPROBANTE", u"Comprobante")
        .label(u"FEC_EMISION", u"Emisión")
        .label(u"COD_CLI", u"Código")
        .label(u"RZ_SOC", u"Razón social")
        .label(u"IMPORTE", u"Importe")
        .label(u"SALDO", u"Saldo")
        .label(u"CAPITAL", u"Capital adeudado")
        .label(u"CUOTAS", u"Cuotas")
        .label(u"CUOTAS_UPD", u"Cuotas a actualizar")
        .label(u"TASA_SERV_DSCR", u"Tasa")
        .label(u"CURRENT_PORC", u"Porcentaje a la fecha")
        .label(u"FEC_ULT_AJUSTE", u"Último ajuste")
        .label(u"SELEC", u"Sel.")
        .format(u"CURRENT_PORC", u"0.0000 %")
        .readOnly()
        .build();
}
