/*
 * Builds the SQL of the account statements, debt and payment lists, imputations and jobs as seven
 * read-only datasets. The pieces are shared: the join texts bring in fixed aliases (VW_CBTES, D,
 * T, K, CBTE_PARENT), and voucherColumns(), parentColumns() and the conditions rely on them, so a
 * dataset that uses a column helper must also add its joins. Balances at a date come from
 * paymentsUpTo(), which picks the payments, and paidBy(), which sums them. The monthly summary
 * instead adds signed vouchers, with dates compared as ISO text.
 */
#include "server/reports/StatementReportProviders.h"

#include "server/AmountSums.h"
#include "server/ProviderColumns.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VoucherTypeOf.h"
#include "server/vouchers/VouchersSchema.h"

namespace StatementReportProvidersDetail {

// The one kind of CBTE_CBTE relation that ParentJoins follows. There, MIN keeps a single loan for
// each instalment, so a voucher related to two loans still gives one row and its amounts are not
// repeated.
constexpr int InstalmentRelation = 2;

// A voucher as VW_CBTES with its definition D, type T, class K.
const QString VoucherType = VoucherTypeOf(u"VW_CBTES"_qs, u"D"_qs);
// Must stay below VoucherType: constants of one file are initialised in the order they are
// written. The type join is strict, so a voucher whose type is not found drops out, while a
// missing class only leaves CBTE_CLASIF null. The closing space matters, as callers append further
// joins directly.
const QString VoucherJoins = u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
                             "JOIN CBTE_TIPOS T ON T.CBTETIPO_ID = %1 "
                             "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "_qs.arg(VoucherType);

// The loan an instalment belongs to, as CBTE_PARENT with its definition PD.
const QString ParentJoins =
    u"LEFT JOIN (SELECT CBTE_REL_ID, MIN(CBTE_ID) AS CBTE_ID FROM CBTE_CBTE WHERE CBTEREL_CLASIF_ID = %1 "
    "GROUP BY CBTE_REL_ID) PR ON PR.CBTE_REL_ID = VW_CBTES.CBTE_ID "
    "LEFT JOIN CBTES CBTE_PARENT ON CBTE_PARENT.CBTE_ID = PR.CBTE_ID "
    "LEFT JOIN CBTE_DEF PD ON PD.CBTEDEF_ID = CBTE_PARENT.CBTEDEF_ID "
    "LEFT JOIN CBTES_CLASIF PK ON PK.CBTECLASIF_ID = PD.CBTECLASIF_ID "_qs.arg(InstalmentRelation);

// The entity's debts: a debit type, neither annulled nor rejected.
const QString EntityDebts = u"T.SIGNO = 1 AND VW_CBTES.CBTE_EST_ID NOT IN (0, 9) AND D.BZO_ID = :BZO_ID "
                            "AND VW_CBTES.ID = :ID"_qs;

// The payments that reached a debt (PI), live and issued by a date.
QString paymentsUpTo(const QString& alias, const QString& upTo)
{
    // Needs PI joined before it. State and date stand in the ON clause, not in WHERE, so a debt
    // without a matching payment keeps its row with the alias null, which is what paidBy() tests.
    // The alias lets one query apply two cut-off dates.
    return u"LEFT JOIN CBTES %1 ON %1.CBTE_ID = PI.CBTE_APLIC_ID AND %1.CBTE_EST_ID <> 0 AND %2 "_qs.arg(alias, upTo);
}

QString paidBy(const QString& alias)
{
    // An imputation counts only if its payment was found under the alias. With 300 paid before the
    // date and 200 after it, the sum is 300 + 0 = 300. COALESCE turns a null sum into 0, so that
    // IMPORTE less the result remains a number.
    return u"COALESCE("_qs + AmountSum(u"CASE WHEN %1.CBTE_ID IS NULL THEN 0 ELSE PI.MONTO_IMPUT END"_qs.arg(alias))
           + u", 0)"_qs;
}

ProviderBuilder& voucherColumns(ProviderBuilder& builder)
{
    // Adds to the builder it is given and returns the same one. The D and K columns come from
    // VoucherJoins, which the caller adds; CBTETIPO_ID is worked out by expression instead of
    // being taken from the table.
    return builder
        .take({u"CBTE_ID", u"CBTEDEF_ID"})
        .computed(u"CBTETIPO_ID", VoucherType, ftSmallint)
        .take({u"CBTE_EST_ID", u"ID", u"CTA_ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC", u"CBTE_PTOVTA", u"CBTE_NRO",
               u"CBTE_LETRA", u"IMPORTE"})
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .format(u"IMPORTE", u"#,##0.00");
}

ProviderBuilder& parentColumns(ProviderBuilder& builder)
{
    // Needs ParentJoins. A voucher that belongs to no loan gets -1 as CBTE_PARENT_ID and null in
    // the other columns.
    return builder.computed(u"CBTE_PARENT_ID", u"COALESCE(CBTE_PARENT.CBTE_ID, -1)", ftInteger)
        .computed(u"CBTE_PARENT_DSCR", u"PD.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_PARENT_CLASIF", u"PK.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_PARENT_PTOVTA", u"CBTE_PARENT.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_PARENT_NRO", u"CBTE_PARENT.CBTE_NRO", ftInteger)
        .computed(u"CBTE_PARENT_LETRA", u"CBTE_PARENT.CBTE_LETRA", ftString, 1)
        .computed(u"CUOTAS", u"CBTE_PARENT.CUOTAS", ftSmallint);
}

std::shared_ptr<const ProviderDecl> balancesByDueDate()
{
    ProviderBuilder builder(u"prCbtesSaldosFecVenc", Tables::Cbtes(), u"VW_CBTES");
    // A debt of 1000 due 10 March, with 300 paid on the 5th and 200 on the 20th, shows at 31 March
    // MONTO_IMPUT 500, SALDO 500 and SALDO_FEC 700; at 15 March, 300, 700 and 700. PQ and PV hang
    // from the same imputation by voucher id, so neither repeats the rows the other sums. The
    // grouping names an id for each table that gives plain columns, so a new one needs its id
    // there. Debts paid in full stay in the list.
    voucherColumns(builder)
        .join(VoucherJoins
              + u"LEFT JOIN CUENTAS CTA ON CTA.CTA_ID = VW_CBTES.CTA_ID "
                "LEFT JOIN CBTE_IMPUT PI ON PI.CBTE_CANCEL_ID = VW_CBTES.CBTE_ID "
                "AND PI.CBTE_APLIC_ID <> PI.CBTE_CANCEL_ID "_qs
              + paymentsUpTo(u"PQ"_qs, u"PQ.FEC_EMISION <= :FEC_QUERY"_qs)
              + paymentsUpTo(u"PV"_qs, u"PV.FEC_EMISION <= VW_CBTES.FEC_VENC AND PV.FEC_EMISION <= :FEC_QUERY"_qs))
        .computed(u"CTA_TIPO_ID", u"CTA.CTA_TIPO_ID", ftSmallint)
        .aggregate(u"MONTO_IMPUT", paidBy(u"PQ"_qs), ftBCD)
        .aggregate(u"SALDO", u"VW_CBTES.IMPORTE - "_qs + paidBy(u"PQ"_qs), ftBCD)
        .aggregate(u"SALDO_FINAL", u"VW_CBTES.IMPORTE - "_qs + paidBy(u"PQ"_qs), ftBCD)
        .aggregate(u"SALDO_FEC", u"VW_CBTES.IMPORTE - "_qs + paidBy(u"PV"_qs), ftBCD)
        .format(u"MONTO_IMPUT", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"SALDO_FINAL", u"#,##0.00")
        .format(u"SALDO_FEC", u"#,##0.00")
        .groupBy(u"VW_CBTES.CBTE_ID, D.CBTEDEF_ID, K.CBTECLASIF_ID, CTA.CTA_ID")
        .where(EntityDebts + u" AND VW_CBTES.FEC_VENC >= :FEC_INI AND VW_CBTES.FEC_VENC <= :FEC_FIN "
                             "AND VW_CBTES.FEC_EMISION <= :FEC_QUERY"_qs)
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .param(u"FEC_QUERY", ftDate);
    return builder.readOnly().build();
}

// The debts due in the period that still owe, each instalment with its loan.
std::shared_ptr<const ProviderDecl> toPay()
{
    ProviderBuilder builder(u"prCbtesCliPorPagar", Tables::Cbtes(), u"VW_CBTES");
    // SALDO is the balance stored in the voucher, as it stands now. That is why this list takes no
    // FEC_QUERY, unlike balancesByDueDate().
    voucherColumns(builder).take({u"SALDO"}).join(VoucherJoins + ParentJoins);
    return parentColumns(builder)
        .format(u"SALDO", u"#,##0.00")
        .where(EntityDebts + u" AND VW_CBTES.SALDO > 0 AND VW_CBTES.FEC_VENC >= :FEC_INI "
                             "AND VW_CBTES.FEC_VENC <= :FEC_FIN"_qs)
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

// One row per imputation of a live payment to a debt: the debt as
// VW_CBTES (with its loan), the payment as CBTE_APLIC.
ProviderBuilder imputations(QStringView name)
{
    ProviderBuilder builder(name, Tables::CbteImput(), u"CBTE_IMPUT");
    // The debt is joined under the alias VW_CBTES so that VoucherJoins and ParentJoins work
    // unchanged although the main table is CBTE_IMPUT. A debt of 1000 paid by 600 and 400 gives
    // two rows, each with IMPORTE 1000, so only MONTO_IMPUT can be added up. The joins do not
    // leave out annulled payments or self-imputations; each caller does so in its where().
    builder.take({u"CBTEIMPUT_ID", u"CBTE_APLIC_ID", u"MONTO_IMPUT", u"IMP_RGO", u"IMP_DTO"})
        .join(u"JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = CBTE_IMPUT.CBTE_CANCEL_ID "_qs + VoucherJoins + ParentJoins
              + u"JOIN CBTES CBTE_APLIC ON CBTE_APLIC.CBTE_ID = CBTE_IMPUT.CBTE_APLIC_ID "
                "JOIN CBTE_DEF AD ON AD.CBTEDEF_ID = CBTE_APLIC.CBTEDEF_ID"_qs)
        .computed(u"CBTE_ID", u"VW_CBTES.CBTE_ID", ftInteger)
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"ID", u"VW_CBTES.ID", ftInteger)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"FEC_VENC", u"VW_CBTES.FEC_VENC", ftDate)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"IMPORTE", u"VW_CBTES.IMPORTE", ftBCD)
        .computed(u"CBTE_APLIC_DSCR", u"AD.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_APLIC_FEC_EMISION", u"CBTE_APLIC.FEC_EMISION", ftDate)
        .computed(u"CBTE_APLIC_PTOVTA", u"CBTE_APLIC.CBTE_PTOVTA", ftInteger)
        .computed(u"CBTE_APLIC_NRO", u"CBTE_APLIC.CBTE_NRO", ftInteger)
        .computed(u"CBTE_APLIC_LETRA", u"CBTE_APLIC.CBTE_LETRA", ftString, 1)
        .computed(u"CBTE_APLIC_IMPORTE", u"CBTE_APLIC.IMPORTE", ftBCD)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"MONTO_IMPUT", u"#,##0.00");
    // The returned reference can be ignored, as the call changes this same builder.
    parentColumns(builder);
    return builder;
}

std::shared_ptr<const ProviderDecl> paid()
{
    // The period applies to the payment's issue date, not to the debt's due date: a debt due in
    // January and paid on 3 March belongs to March.
    return imputations(u"prCbtesCliPagados")
        .where(u"CBTE_IMPUT.CBTE_APLIC_ID <> CBTE_IMPUT.CBTE_CANCEL_ID AND CBTE_APLIC.CBTE_EST_ID <> 0 "
               "AND D.BZO_ID = :BZO_ID AND VW_CBTES.ID = :ID "
               "AND CBTE_APLIC.FEC_EMISION >= :FEC_INI AND CBTE_APLIC.FEC_EMISION <= :FEC_FIN")
        .param(u"BZO_ID", ftSmallint)
        .param(u"ID")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> generatedImputations()
{
    // Takes no parameters, so without a condition from the caller it covers the imputations of
    // every entity.
    return imputations(u"prGenImputCbtes")
        .where(u"CBTE_IMPUT.CBTE_APLIC_ID <> CBTE_IMPUT.CBTE_CANCEL_ID AND CBTE_APLIC.CBTE_EST_ID <> 0")
        .readOnly()
        .build();
}

// A date column's ISO text ("YYYY-MM-DD"): dates are kept and bound as such,
// so the month of FEC_INI compares by its first seven characters.
QString isoText(const QString& column)
{
    return u"CAST(%1 AS VARCHAR(10))"_qs.arg(column);
}

QString inMonthOf(const QString& column, const QString& firstDay)
{
    // Year and month are compared together: 2024-03-15 matches 2024-03-01 but not 2023-03-01. Only
    // the column is cast here, so firstDay must already be ISO text.
    return u"SUBSTR(%1, 1, 7) = SUBSTR(%2, 1, 7)"_qs.arg(isoText(column), firstDay);
}

// The member's live vouchers as MV (type MT): debts add, payments subtract.
// The select list takes no parameters: FEC_INI and SPERIODO come as Q.
std::shared_ptr<const ProviderDecl> summary()
{
    // A debt of 1000 (SIGNO 1) counts as 1000 and a payment of 400 (SIGNO -1) as -400.
    const QString signed_ = u"MT.SIGNO * MV.IMPORTE"_qs;
    // ISO dates sort as text in date order, so < works on them. FEC_INI must be the first day of
    // its month: with 10 March, a voucher of 5 March would count both as earlier and as the
    // month's.
    const QString before = isoText(u"MV.FEC_EMISION"_qs) + u" < Q.FEC_INI"_qs;
    const QString month = inMonthOf(u"MV.FEC_EMISION"_qs, u"Q.FEC_INI"_qs);
    // For a member without vouchers the condition is null, so the CASE falls to 0 and the totals
    // are 0, not null.
    const auto sumWhen = [](const QString& condition, const QString& amount) {
        return u"COALESCE("_qs + AmountSum(u"CASE WHEN %1 THEN %2 ELSE 0 END"_qs.arg(condition, amount)) + u", 0)"_qs;
    };
    // With earlier debts of 1000 and payments of 400, then 500 and 300 in the month, SALDO_ANT is
    // 600, DEBITOS 500, CREDITOS 300 and SALDO 800. Vouchers after the month count in none of
    // them. Q is a single row, so joining it ON 1 = 1 adds no rows. The voucher conditions sit
    // inside MV: placed in the outer WHERE, they would drop a member who has no vouchers.
    return ProviderBuilder(u"prResumenCta", Tables::Clientes(), u"CLI")
        .take({u"CLI_ID", u"COD_CLI", u"PER_ID"})
        .join(u"JOIN (SELECT CAST(:FEC_INI AS VARCHAR(10)) AS FEC_INI, CAST(:SPERIODO AS VARCHAR(60)) AS PERIODO) Q "
              "ON 1 = 1 JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID "
              "LEFT JOIN (SELECT v.ID, v.IMPORTE, v.FEC_EMISION, %1 AS CBTETIPO_ID FROM CBTES v "
              "JOIN CBTE_DEF vd ON vd.CBTEDEF_ID = v.CBTEDEF_ID WHERE vd.BZO_ID = 1 AND v.CBTE_EST_ID NOT IN (0, 9)) MV "
              "ON MV.ID = CLI.CLI_ID "
              "LEFT JOIN CBTE_TIPOS MT ON MT.CBTETIPO_ID = MV.CBTETIPO_ID"_qs.arg(VoucherTypeOf(u"v"_qs, u"vd"_qs)))
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"CUIT", u"PER.CUIT", ftString, 11)
        .computed(u"PERIODO", u"Q.PERIODO", ftString, 60)
        .aggregate(u"SALDO_ANT", sumWhen(before, signed_), ftBCD)
        .aggregate(u"DEBITOS", sumWhen(month + u" AND MT.SIGNO = 1"_qs, u"MV.IMPORTE"_qs), ftBCD)
        .aggregate(u"CREDITOS", sumWhen(month + u" AND MT.SIGNO = -1"_qs, u"MV.IMPORTE"_qs), ftBCD)
        .aggregate(u"SALDO", sumWhen(u"("_qs + before + u") OR ("_qs + month + u')', signed_), ftBCD)
        .format(u"SALDO_ANT", u"#,##0.00")
        .format(u"DEBITOS", u"#,##0.00")
        .format(u"CREDITOS", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .groupBy(u"CLI.CLI_ID, PER.PER_ID, Q.FEC_INI, Q.PERIODO")
        .where(u"CLI.CLI_ID = :CLI_ID")
        .param(u"CLI_ID")
        .param(u"FEC_INI", ftDate)
        .param(u"SPERIODO", ftString)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> summaryLines()
{
    ProviderBuilder builder(u"prResumenCtaDet", Tables::Cbtes(), u"VW_CBTES");
    // The conditions on business object, state and month match those of summary(), so DEBE adds up
    // to its DEBITOS and HABER to its CREDITOS; change them together. Types with SIGNO 0 are left
    // out, since they would print a line with both columns at 0.
    return voucherColumns(builder)
        .join(VoucherJoins)
        .computed(u"DEBE", u"CASE WHEN T.SIGNO = 1 THEN VW_CBTES.IMPORTE ELSE 0 END", ftBCD)
        .computed(u"HABER", u"CASE WHEN T.SIGNO = -1 THEN VW_CBTES.IMPORTE ELSE 0 END", ftBCD)
        .format(u"DEBE", u"#,##0.00")
        .format(u"HABER", u"#,##0.00")
        .where(u"D.BZO_ID = 1 AND VW_CBTES.ID = :CLI_ID AND VW_CBTES.CBTE_EST_ID NOT IN (0, 9) AND T.SIGNO <> 0 AND "_qs
               + inMonthOf(u"VW_CBTES.FEC_EMISION"_qs, isoText(u":FEC_INI"_qs)))
        .param(u"CLI_ID")
        .param(u"FEC_INI", ftDate)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> jobs()
{
    // Both joins are left joins, so a job without a company, or whose company has no person
    // record, is still listed with RZ_SOC null. The name comes from the company's own row in
    // PERSONAS, not from the worker's.
    return ProviderBuilder(u"prPerTrab", Tables::PerTrab(), u"PER_TRAB")
        .takeAll()
        .join(u"LEFT JOIN EMPRESAS E ON E.EMP_ID = PER_TRAB.EMP_ID LEFT JOIN PERSONAS EP ON EP.PER_ID = E.PER_ID")
        .computed(u"RZ_SOC", u"EP.RZ_SOC", ftString, 170)
        .where(u"PER_TRAB.PER_ID = :PER_ID")
        .param(u"PER_ID")
        .readOnly()
        .build();
}

} // namespace StatementReportProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> StatementReportProviders()
{
    using namespace StatementReportProvidersDetail;
    // Every dataset of this module must be named here to reach the caller; the declarations are
    // built again on each call.
    return {balancesByDueDate(), toPay(), paid(), generatedImputations(), summary(), summaryLines(), jobs()};
}
