/*
 * Declares read-only datasets for loan, instalment, payment and settlement reports, as SQL
 * fragments put together through ProviderBuilder. Shared builders such as loans, instalments,
 * instalmentPayments and settlementRows fix the base table, its alias, the joins and the common
 * columns; each dataset then adds its own columns, filter and parameters. The pieces meet only as
 * text, so the aliases are a contract between them: renaming one in a join breaks the columns and
 * filters that read it. LoanReportProviders builds its declarations on each call, while
 * LoanIssueReportProvider builds one and shares it.
 */
#include "server/reports/LoanReportProviders.h"

#include "server/AmountSums.h"
#include "server/credit/InstalmentParts.h"
#include "server/credit/LoanInstalmentsOwe.h"
#include "server/credit/LoanAidSchema.h"
#include "server/credit/LoanProcesses.h"
#include "server/ProviderColumns.h"
#include "server/persons/PersonsSchema.h"
#include "server/reports/ChequeOfValueColumns.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VouchersSchema.h"

namespace LoanReportProvidersDetail {

// A loan voucher under alias, its definition under definition.
QString isLoan(const QString& alias, const QString& definition)
{
    // The voucher's own CBTETIPO_ID wins and the definition's counts only when that is null: a
    // voucher of type 5 under a definition of type 6 passes only if its PRC_ID is listed. The
    // outer parentheses hold the OR together when callers append AND conditions.
    return u"(%2.PRC_ID IN (%3) OR COALESCE(%1.CBTETIPO_ID, %2.CBTETIPO_ID) = 6)"_qs.arg(alias, definition, LoanProcessList());
}

// What live receipts issued after the date paid of each voucher, joined as PA.
// The date is bound in the join: the engine binds no mark of the select list.
QString paidAfterJoin(const QString& voucher, const QString& date)
{
    // Grouping by CBTE_CANCEL_ID leaves at most one row per voucher, so the join does not multiply
    // the outer rows. A voucher without later payments finds no row and PAGADO is null, which is
    // why callers wrap it in COALESCE. A receipt issued on the date itself is not counted as
    // later. The leading space matters, since the text is appended straight after other SQL.
    return u" LEFT JOIN (SELECT M.CBTE_CANCEL_ID, %1 AS PAGADO FROM CBTE_IMPUT M JOIN CBTES MA ON MA.CBTE_ID = "
           "M.CBTE_APLIC_ID WHERE M.CBTE_APLIC_ID <> M.CBTE_CANCEL_ID AND MA.CBTE_EST_ID <> 0 AND MA.FEC_EMISION > %3 "
           "GROUP BY M.CBTE_CANCEL_ID) PA ON PA.CBTE_CANCEL_ID = %2.CBTE_ID"_qs.arg(AmountSum(u"M.MONTO_IMPUT"_qs), voucher,
                                                                               date);
}

// The counterparty, line, agreement and group of the voucher under alias.
QString voucherJoins(const QString& alias)
{
    // Only the definition is an inner join; a voucher without state, client, person, line,
    // agreement or group keeps its row with nulls there. P hangs on CL, so CL has to come first.
    return u" JOIN CBTE_DEF D ON D.CBTEDEF_ID = %1.CBTEDEF_ID "
           "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = %1.CBTE_EST_ID "
           "LEFT JOIN CLIENTES CL ON CL.CLI_ID = %1.ID "
           "LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
           "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = %1.LN_CRED_ID "
           "LEFT JOIN CONVENIOS CONV ON CONV.CONV_ID = %1.CONV_CLI_ID "
           "LEFT JOIN CBTE_GRUPOS G ON G.CBTEGRP_ID = %1.CBTEGRP_ID"_qs.arg(alias);
}

// Needs voucherJoins for the same alias in the builder, since apart from CLI_ID the expressions
// read the aliases D, E, CL, P, LN, CONV and G declared there. It changes the builder it is given
// and returns that same one, so the caller's chain can go on.
ProviderBuilder& counterpartyColumns(ProviderBuilder& builder, const QString& alias)
{
    return builder.computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .computed(u"CLI_ID", alias + u".ID"_qs, ftInteger)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"NRO_DOC", u"P.NRO_DOC", ftLargeint)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 75)
        .computed(u"CONV_DSCR", u"CONV.CONV_DSCR", ftString, 50)
        .computed(u"GRP_DSCR", u"G.CBTE_GRUPO", ftString, 50);
}

// The loans with what their instalments owe (SALDO) under alias VW_CBTES.
ProviderBuilder loans(QStringView name)
{
    // The base alias is VW_CBTES because filters name the columns that way; isLoan and the
    // subqueries of the datasets built on this must be given the same alias.
    ProviderBuilder builder(name, Tables::Cbtes(), u"VW_CBTES");
    builder
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"CTA_ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC",
               u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"NRO_CBTE", u"IMPORTE", u"IMP_SOLICITADO",
               u"IMP_DOCUMENTADO", u"CUOTAS", u"PORC_INTERES", u"LN_CRED_ID", u"CONV_CLI_ID", u"CONV_PROV_ID",
               u"CBTEGRP_ID"})
        .join(voucherJoins(u"VW_CBTES"_qs));
    // SALDO is left out of the columns taken above and computed here from the instalments, with 0
    // when that amount is null. It is today's balance; the balance at a date is added by
    // loanBalancesAtDate.
    counterpartyColumns(builder, u"VW_CBTES"_qs)
        // The agreement the member pays the loan through.
        .computed(u"CONV_PER_ID", u"VW_CBTES.CONV_CLI_ID", ftInteger)
        .computed(u"SALDO", u"COALESCE(%1, 0)"_qs.arg(LoanInstalmentsOwe(u"VW_CBTES.CBTE_ID"_qs)), ftBCD)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"IMP_SOLICITADO", u"#,##0.00")
        .format(u"IMP_DOCUMENTADO", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00");
    return builder;
}

// Sets no condition on state or period and takes no parameter, so loans in any CBTE_EST_ID come
// out, unlike in the datasets below that leave out state 0.
std::shared_ptr<const ProviderDecl> issuedLoans()
{
    return loans(u"prAECEmitidas").where(isLoan(u"VW_CBTES"_qs, u"D"_qs)).readOnly().build();
}

// Live loans whose every live instalment is paid, the last payment by
// FEC_HASTA; CBTE_ID narrows to one loan.
std::shared_ptr<const ProviderDecl> loansPaidInFull()
{
    // Both fragments end inside a WHERE clause, so they can be put after different select lists
    // and extended with further AND conditions.
    const QString instalments = u"FROM CBTE_CBTE r JOIN CBTES i ON i.CBTE_ID = r.CBTE_ID WHERE r.CBTE_REL_ID = "
                                "VW_CBTES.CBTE_ID AND r.CBTEREL_CLASIF_ID = 2 AND i.CBTE_EST_ID NOT IN (0, 9)"_qs;
    // CBTE_CBTE leads from the loan to its instalments, and CBTE_IMPUT from each instalment to the
    // receipts applied to it. Imputations of a voucher to itself and receipts in state 0 do not
    // count as payments.
    const QString payments = u"FROM CBTE_CBTE r JOIN CBTE_IMPUT m ON m.CBTE_CANCEL_ID = r.CBTE_ID JOIN CBTES p ON "
                             "p.CBTE_ID = m.CBTE_APLIC_ID WHERE r.CBTE_REL_ID = VW_CBTES.CBTE_ID AND "
                             "r.CBTEREL_CLASIF_ID = 2 AND m.CBTE_APLIC_ID <> m.CBTE_CANCEL_ID AND p.CBTE_EST_ID <> 0"_qs;
    // The EXISTS is needed because NOT EXISTS alone also holds for a loan without live
    // instalments, which would then pass as paid. FEC_HASTA tests for the absence of later
    // payments: a loan last paid on 10 May is dropped for 30 April and kept for 10 May. A null
    // CBTE_ID or FEC_HASTA switches its condition off. FEC_PAGO is null when no payment is found.
    return loans(u"prPagoIntegro")
        .computed(u"FEC_PAGO", u"(SELECT MAX(p.FEC_EMISION) "_qs + payments + u")"_qs, ftDate)
        .where(isLoan(u"VW_CBTES"_qs, u"D"_qs)
               + u" AND VW_CBTES.CBTE_EST_ID <> 0 AND EXISTS (SELECT 1 %1) AND NOT EXISTS (SELECT 1 %1 AND i.SALDO > 0) "
                 "AND (CAST(:CBTE_ID AS INTEGER) IS NULL OR VW_CBTES.CBTE_ID = :CBTE_ID) "
                 "AND (CAST(:FEC_HASTA AS DATE) IS NULL OR NOT EXISTS (SELECT 1 %2 AND p.FEC_EMISION > :FEC_HASTA))"_qs
                     .arg(instalments, payments))
        .param(u"CBTE_ID")
        .param(u"FEC_HASTA", ftDate)
        .readOnly()
        .build();
}

// What receipts imputed to loan instalments, under aliases R (the receipt),
// CANCEL (the instalment) and L (its loan).
ProviderBuilder instalmentPayments(QStringView name, const QString& receipt)
{
    // One row per imputation, not per receipt: a receipt that pays three instalments gives three
    // rows. The receipt's alias is a parameter because the datasets expose it under different
    // names, R and REC; it must not repeat an alias used in the join below.
    ProviderBuilder builder(name, Tables::CbteImput(), u"I");
    // The inner joins through LR and L drop imputations to vouchers that are not class 2
    // instalments of a loan. Among the columns, FEC_EMISION and FEC_IMPUT are the receipt's, while
    // CBTE_NRO, NRO_CBTE and FEC_VENC are the instalment's; the receipt's number is REC_NRO and
    // the loan's is AEC_NRO.
    builder.take({u"CBTEIMPUT_ID", u"CBTE_CANCEL_ID", u"CBTE_APLIC_ID", u"MONTO_IMPUT", u"IMP_DTO"})
        .join(u"JOIN CBTES %1 ON %1.CBTE_ID = I.CBTE_APLIC_ID JOIN CBTE_DEF RD ON RD.CBTEDEF_ID = %1.CBTEDEF_ID "
              "JOIN CBTES CANCEL ON CANCEL.CBTE_ID = I.CBTE_CANCEL_ID "
              "JOIN CBTE_CBTE LR ON LR.CBTE_ID = CANCEL.CBTE_ID AND LR.CBTEREL_CLASIF_ID = 2 "
              "JOIN CBTES L ON L.CBTE_ID = LR.CBTE_REL_ID "
              "LEFT JOIN CONVENIOS CONV ON CONV.CONV_ID = CANCEL.CONV_CLI_ID "
              "LEFT JOIN CLIENTES CL ON CL.CLI_ID = CANCEL.ID LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
              "LEFT JOIN CBTE_GRUPOS G ON G.CBTEGRP_ID = CANCEL.CBTEGRP_ID"_qs.arg(receipt))
        .computed(u"FEC_EMISION", receipt + u".FEC_EMISION"_qs, ftDate)
        .computed(u"FEC_IMPUT", receipt + u".FEC_IMPUT"_qs, ftDate)
        .computed(u"REC_DSCR", u"RD.CBTE_DSCR", ftString, 50)
        .computed(u"REC_PTOVTA", receipt + u".CBTE_PTOVTA"_qs, ftSmallint)
        .computed(u"REC_NRO", receipt + u".CBTE_NRO"_qs, ftInteger)
        .computed(u"CONV_CLI_ID", u"CANCEL.CONV_CLI_ID", ftInteger)
        .computed(u"CONV_DSCR", u"CONV.CONV_DSCR", ftString, 50)
        .computed(u"CBTEGRP_ID", u"CANCEL.CBTEGRP_ID", ftSmallint)
        .computed(u"GRP_DSCR", u"G.CBTE_GRUPO", ftString, 50)
        .computed(u"NRO_CBTE", u"CANCEL.NRO_CBTE", ftString, 20)
        .computed(u"CBTE_NRO", u"CANCEL.CBTE_NRO", ftInteger)
        .computed(u"FEC_VENC", u"CANCEL.FEC_VENC", ftDate)
        .computed(u"CLI_ID", u"CANCEL.ID", ftInteger)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"AEC_ID", u"L.CBTE_ID", ftInteger)
        .computed(u"AEC_NRO", u"L.CBTE_NRO", ftInteger)
        .format(u"MONTO_IMPUT", u"#,##0.00");
    return builder;
}

// Still holds a %1 for the receipt's alias, so each use has to fill it with arg before it is valid
// SQL. It must match the alias given to instalmentPayments.
const QString LivePayment = u"I.CBTE_APLIC_ID <> I.CBTE_CANCEL_ID AND %1.CBTE_EST_ID <> 0"_qs;

std::shared_ptr<const ProviderDecl> loanPayments()
{
    // Each end of the period is optional on its own and inclusive: FEC_INI 1 March with a null
    // FEC_FIN gives every live payment from 1 March on. The date compared is the receipt's issue
    // date, not FEC_IMPUT.
    return instalmentPayments(u"prAECPagos", u"R"_qs)
        .where(LivePayment.arg(u"R"_qs)
               + u" AND (CAST(:FEC_INI AS DATE) IS NULL OR R.FEC_EMISION >= :FEC_INI) "
                 "AND (CAST(:FEC_FIN AS DATE) IS NULL OR R.FEC_EMISION <= :FEC_FIN)"_qs)
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

// Payments for less than the instalment owed then, with the instalment's
// parts (surcharge, expenses, interest, capital) the client splits them
// into; DIAS_MORA is 1 when paid after the due date, else 0.
std::shared_ptr<const ProviderDecl> paymentsOnAccount()
{
    // Each part with its own taxes, so that what a payment splits over is
    // the whole instalment.
    const auto paid = [](InstalmentPart part) {
        // Gives the instalment's whole part, not the share this payment covered; a part without
        // amount becomes 0 rather than null.
        return u"COALESCE(%1, 0)"_qs.arg(InstalmentPartAmount(u"CANCEL.CBTE_ID"_qs, part, PartTaxes::Included));
    };
    // The balance kept on the imputation is what the payment is measured against, with the
    // instalment's full amount when it is null. For an instalment of 1000, a payment of 400 with a
    // null I.SALDO is listed (400 < 1000); a payment of 600 with I.SALDO 600 is not, because it
    // settles the rest. DIAS_MORA is also 0 when the instalment has no due date.
    return instalmentPayments(u"prAECPagosACta", u"REC"_qs)
        .computed(u"SALDO", u"COALESCE(I.SALDO, CANCEL.IMPORTE)", ftBCD)
        .computed(u"IMP_RGO", u"COALESCE(I.IMP_RGO, 0)", ftBCD)
        .computed(u"IMP_GASTO", paid(InstalmentPart::Expenses), ftBCD)
        .computed(u"IMP_INT", paid(InstalmentPart::Interest), ftBCD)
        .computed(u"IMP_CAP", paid(InstalmentPart::Capital), ftBCD)
        .computed(u"DIAS_MORA", u"CASE WHEN REC.FEC_EMISION > CANCEL.FEC_VENC THEN 1 ELSE 0 END", ftInteger)
        .where(LivePayment.arg(u"REC"_qs) + u" AND I.MONTO_IMPUT < COALESCE(I.SALDO, CANCEL.IMPORTE)"_qs)
        .format(u"SALDO", u"#,##0.00")
        .format(u"IMP_CAP", u"#,##0.00")
        .format(u"IMP_INT", u"#,##0.00")
        .readOnly()
        .build();
}

// The values a voucher moved (its cheque, its cash), by CBTE_ID.
std::shared_ptr<const ProviderDecl> loanValues()
{
    // One row per account movement, so a voucher that moved a cheque and cash gives two rows.
    ProviderBuilder provider(u"prValAECPI", Tables::CtasMov(), u"M");
    provider.take({u"CTA_MOV_ID", u"CBTE_ID", u"VAL_ID", u"CTAMOV_OPER_ID", u"FEC_MOV", u"IMPORTE"})
        .join(u"JOIN VALORES V ON V.VAL_ID = M.VAL_ID LEFT JOIN VAL_TIPOS VT ON VT.VAL_TIPO_ID = V.VAL_TIPO_ID")
        .computed(u"VAL_TIPO_ID", u"V.VAL_TIPO_ID", ftSmallint)
        .computed(u"VAL_TIPO", u"VT.VAL_TIPO", ftString, 50);
    // The CH alias read by FEC_CD and BENEF_CHQ is not in the join above; it depends on
    // ShowChequeOfValue, which is given the movement's value. A null CBTE_ID opens the filter to
    // the movements of every voucher, still without those in CTAMOV_EST_ID 0.
    return ShowChequeOfValue(provider, u"M.VAL_ID")
        .computed(u"FEC_CD", u"CH.FEC_CD", ftDate)
        .computed(u"BENEF_CHQ", u"CH.BENEF_CHQ", ftString, 170)
        .where(u"M.CTAMOV_EST_ID <> 0 AND M.CBTE_ID IS NOT NULL "
               "AND (CAST(:CBTE_ID AS INTEGER) IS NULL OR M.CBTE_ID = :CBTE_ID)")
        .param(u"CBTE_ID")
        .format(u"IMPORTE", u"#,##0.00")
        .readOnly()
        .build();
}

// Live instalments with their loan under CBTE_CBTE (CBTE_ID the loan, as the
// routines name it) and their capital, interest, expenses and taxes.
ProviderBuilder instalments(QStringView name)
{
    // The derived table swaps the names of the real one. In CBTE_CBTE itself, CBTE_ID is the
    // instalment and CBTE_REL_ID the loan; under this alias CBTE_ID is the loan and CUOTA_ID the
    // instalment. The state and relation class are not filtered here: each caller adds both
    // conditions, without which a voucher related under several classes would repeat.
    ProviderBuilder builder(name, Tables::Cbtes(), u"Q");
    builder
        .join(u"JOIN (SELECT r.CBTE_REL_ID AS CBTE_ID, r.CBTE_ID AS CUOTA_ID, r.CBTEREL_CLASIF_ID FROM CBTE_CBTE r) "
              "CBTE_CBTE ON CBTE_CBTE.CUOTA_ID = Q.CBTE_ID JOIN CBTES L ON L.CBTE_ID = CBTE_CBTE.CBTE_ID"_qs
              + voucherJoins(u"L"_qs))
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"FEC_EMISION", u"FEC_VENC", u"CBTE_PTOVTA", u"CBTE_NRO",
               u"CBTE_LETRA", u"NRO_CBTE", u"IMPORTE", u"SALDO"})
        .computed(u"AEC_ID", u"CBTE_CBTE.CBTE_ID", ftInteger)
        .computed(u"CBTEREL_CLASIF_ID", u"CBTE_CBTE.CBTEREL_CLASIF_ID", ftSmallint)
        .computed(u"AEC_NRO", u"L.CBTE_NRO", ftInteger)
        .computed(u"CUOTAS", u"L.CUOTAS", ftSmallint)
        .computed(u"CAPITAL", PlannedInstalmentPartAmount(u"Q.CBTE_ID"_qs, InstalmentPart::Capital), ftBCD)
        .computed(u"INTERES", PlannedInstalmentPartAmount(u"Q.CBTE_ID"_qs, InstalmentPart::Interest), ftBCD)
        .computed(u"GASTOS", PlannedInstalmentPartAmount(u"Q.CBTE_ID"_qs, InstalmentPart::Expenses), ftBCD)
        .computed(u"IMPUESTOS", PlannedInstalmentPartAmount(u"Q.CBTE_ID"_qs, InstalmentPart::Taxes), ftBCD)
        .computed(u"TOTAL", u"Q.IMPORTE", ftBCD);
    // The counterparty columns are read from the loan, L, not from the instalment. So CBTE_ESTADO
    // and CBTE_DSCR describe the loan, while CBTE_EST_ID and CBTEDEF_ID, taken above, are the
    // instalment's own and may not correspond to them.
    return counterpartyColumns(builder, u"L"_qs)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"CAPITAL", u"#,##0.00")
        .format(u"INTERES", u"#,##0.00")
        .format(u"GASTOS", u"#,##0.00")
        .format(u"IMPUESTOS", u"#,##0.00")
        .format(u"TOTAL", u"#,##0.00");
}

// The name is a parameter because the same dataset is published twice, as prAECCuotasDet and
// prCuotasDet.
std::shared_ptr<const ProviderDecl> loanInstalments(QStringView name)
{
    // Leaves out only state 0; instalments in state 9 stay, whereas overdueInstalments leaves both
    // out.
    return instalments(name).where(u"Q.CBTE_EST_ID <> 0 AND CBTE_CBTE.CBTEREL_CLASIF_ID = 2").readOnly().build();
}

std::shared_ptr<const ProviderDecl> couponBookInstalments()
{
    // The loan is required: a null CBTE_ID matches nothing. The relation class is optional and
    // falls back to 2, the class of ordinary instalments, so a caller passes it only to list
    // vouchers related in another way.
    return instalments(u"prCuotasChequeras")
        .where(u"Q.CBTE_EST_ID <> 0 AND CBTE_CBTE.CBTE_ID = :CBTE_ID "
               "AND CBTE_CBTE.CBTEREL_CLASIF_ID = COALESCE(CAST(:CBTEREL_CLASIF_ID AS INTEGER), 2)")
        .param(u"CBTE_ID")
        .param(u"CBTEREL_CLASIF_ID", ftSmallint)
        .readOnly()
        .build();
}

// Null, 0 and negative values all mean every agreement; only a value above 0 narrows. It tests the
// loan's agreement through alias L, so it fits only datasets built on instalments.
// LoanIssueReportProvider reads 0 differently, as vouchers without an agreement.
const QString OfAgreement =
    u"(COALESCE(CAST(:CONV_CLI_ID AS INTEGER), 0) <= 0 OR L.CONV_CLI_ID = :CONV_CLI_ID)"_qs;

// Instalments due before FECHA that still owed then (SALDO_FECHA).
std::shared_ptr<const ProviderDecl> overdueInstalments()
{
    // FECHA is needed: with a null date the comparisons hold for no row and the dataset is empty.
    ProviderBuilder builder = instalments(u"prCuotasVencidas");
    // The balance at FECHA is worked out backwards, from today's SALDO plus what later receipts
    // paid. With SALDO 40 and 60 paid afterwards, SALDO_FECHA is 100; an instalment settled since
    // then has SALDO 0 but still shows what it owed. The filter therefore repeats the whole sum
    // and must not test Q.SALDO alone. An instalment due on FECHA itself is not yet overdue.
    return builder.join(paidAfterJoin(u"Q"_qs, u":FECHA"_qs))
        .computed(u"SALDO_FECHA", u"(Q.SALDO + COALESCE(PA.PAGADO, 0))", ftBCD)
        .where(u"Q.CBTE_EST_ID NOT IN (0, 9) AND L.CBTE_EST_ID NOT IN (0, 9) AND CBTE_CBTE.CBTEREL_CLASIF_ID = 2 "
               "AND Q.FEC_EMISION <= :FECHA AND Q.FEC_VENC < :FECHA AND Q.SALDO + COALESCE(PA.PAGADO, 0) > 0 AND "_qs
               + OfAgreement)
        .param(u"FECHA", ftDate)
        .param(u"CONV_CLI_ID")
        .format(u"SALDO_FECHA", u"#,##0.00")
        .readOnly()
        .build();
}

// What each loan's live instalments owed at :FECHA, joined as O by AEC_ID.
QString owedAtDateJoin()
{
    // The text stops after "O.AEC_ID = ", and the caller must append the loan's id expression.
    // Payments are summed per instalment inside PA before the outer sum per loan, so several
    // receipts for one instalment do not count its SALDO twice. With 100 owed on an instalment due
    // before FECHA and 50 on one due later, SALDO_FECHA is 150 and VENCIDO_FECHA 100. Being an
    // inner join, it drops loans without live instalments issued by FECHA.
    return u" JOIN (SELECT r.CBTE_REL_ID AS AEC_ID, %1 AS SALDO_FECHA, %2 AS VENCIDO_FECHA FROM CBTE_CBTE r "
           "JOIN CBTES Q ON Q.CBTE_ID = r.CBTE_ID%3 WHERE r.CBTEREL_CLASIF_ID = 2 AND Q.CBTE_EST_ID NOT IN (0, 9) "
           "AND Q.FEC_EMISION <= :FECHA GROUP BY r.CBTE_REL_ID) O ON O.AEC_ID = "_qs.arg(
               AmountSum(u"Q.SALDO + COALESCE(PA.PAGADO, 0)"_qs),
               AmountSum(u"CASE WHEN Q.FEC_VENC < :FECHA THEN Q.SALDO + COALESCE(PA.PAGADO, 0) ELSE 0 END"_qs),
               paidAfterJoin(u"Q"_qs, u":FECHA"_qs));
}

std::shared_ptr<const ProviderDecl> loanBalancesAtDate()
{
    // Each row carries two balances: SALDO from loans, as of today, and SALDO_FECHA, rebuilt for
    // FECHA. The filter uses the second, so a loan paid off after FECHA is still listed. The
    // agreement condition is written out rather than taken from OfAgreement, because the loan is
    // VW_CBTES here and there is no L.
    return loans(u"prAECSaldosFec")
        .join(owedAtDateJoin() + u"VW_CBTES.CBTE_ID"_qs)
        .computed(u"SALDO_FECHA", u"O.SALDO_FECHA", ftBCD)
        .computed(u"VENCIDO_FECHA", u"O.VENCIDO_FECHA", ftBCD)
        .where(isLoan(u"VW_CBTES"_qs, u"D"_qs)
               + u" AND VW_CBTES.CBTE_EST_ID NOT IN (0, 9) AND VW_CBTES.FEC_EMISION <= :FECHA AND O.SALDO_FECHA > 0 AND "
                 "(COALESCE(CAST(:CONV_CLI_ID AS INTEGER), 0) <= 0 OR VW_CBTES.CONV_CLI_ID = :CONV_CLI_ID)"_qs)
        .param(u"FECHA", ftDate)
        .param(u"CONV_CLI_ID")
        .format(u"SALDO_FECHA", u"#,##0.00")
        .format(u"VENCIDO_FECHA", u"#,##0.00")
        .readOnly()
        .build();
}

// Per credit line, the live loans issued by FECHA and what they owed then.
std::shared_ptr<const ProviderDecl> loanSummary()
{
    // The totals are made in the derived table S, one row per line, and only then joined to the
    // line. In its text %5 is followed directly by C.CBTE_ID, which completes the open comparison
    // of owedAtDateJoin. O has one row per loan, so COUNT(*) counts loans. Loans that owed nothing
    // at FECHA still count in CANTIDAD and IMPORTE, unlike in loanBalancesAtDate; lines without
    // loans do not appear.
    return ProviderBuilder(u"prAEC_Resumen", Tables::LineasCredito(), u"LN")
        .take({u"LN_CRED_ID", u"LN_DESCRIPCION"})
        .join(u"JOIN (SELECT C.LN_CRED_ID, COUNT(*) AS CANTIDAD, %1 AS IMPORTE, %2 AS IMP_SOLICITADO, %3 AS SALDO_FECHA, "
              "%4 AS VENCIDO_FECHA FROM CBTES C JOIN CBTE_DEF CD ON CD.CBTEDEF_ID = C.CBTEDEF_ID%5C.CBTE_ID WHERE %6 AND "
              "C.CBTE_EST_ID NOT IN (0, 9) AND C.FEC_EMISION <= :FECHA GROUP BY C.LN_CRED_ID) S "
              "ON S.LN_CRED_ID = LN.LN_CRED_ID"_qs.arg(AmountSum(u"C.IMPORTE"_qs), AmountSum(u"C.IMP_SOLICITADO"_qs),
                                                      AmountSum(u"O.SALDO_FECHA"_qs), AmountSum(u"O.VENCIDO_FECHA"_qs),
                                                      owedAtDateJoin(), isLoan(u"C"_qs, u"CD"_qs)))
        .computed(u"CANTIDAD", u"S.CANTIDAD", ftInteger)
        .computed(u"IMPORTE", u"S.IMPORTE", ftBCD)
        .computed(u"IMP_SOLICITADO", u"S.IMP_SOLICITADO", ftBCD)
        .computed(u"SALDO_FECHA", u"S.SALDO_FECHA", ftBCD)
        .computed(u"VENCIDO_FECHA", u"S.VENCIDO_FECHA", ftBCD)
        .param(u"FECHA", ftDate)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"IMP_SOLICITADO", u"#,##0.00")
        .format(u"SALDO_FECHA", u"#,##0.00")
        .format(u"VENCIDO_FECHA", u"#,##0.00")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> loanGuarantees()
{
    // The person is reached through the guarantee's own PER_ID, not through the loan's client, and
    // IMPORTE and FEC_VENC are likewise the guarantee's. A guarantee without group or person keeps
    // its row. CBTE_ID is required, as null matches nothing.
    return ProviderBuilder(u"prCbteCliFianzas", Tables::CbteGtias(), u"CG")
        .take({u"CBTE_GTIA_ID", u"CBTE_ID", u"CLI_FZA_ID", u"FZA_NOTAS"})
        .join(u"JOIN CLI_FIANZAS F ON F.CLI_FZA_ID = CG.CLI_FZA_ID LEFT JOIN FZA_GRUPOS FG ON FG.FZA_GRP_ID = "
              "F.FZA_GRP_ID LEFT JOIN PERSONAS P ON P.PER_ID = F.PER_ID")
        .computed(u"FZA_GRP_ID", u"F.FZA_GRP_ID", ftSmallint)
        .computed(u"FZA_GRUPO", u"FG.FZA_GRUPO", ftString, 50)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"NRO_DOC", u"P.NRO_DOC", ftLargeint)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"NRO_FZA", u"F.NRO_FZA", ftInteger)
        .computed(u"IMPORTE", u"F.IMPORTE", ftBCD)
        .computed(u"FEC_VENC", u"F.FEC_VENC", ftDate)
        .computed(u"VEH_MARCA", u"F.VEH_MARCA", ftString, 40)
        .computed(u"VEH_MODELO", u"F.VEH_MODELO", ftString, 40)
        .computed(u"VEH_DOMINIO", u"F.VEH_DOMINIO", ftString, 10)
        .where(u"CG.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// The default accounts of the person's client records.
std::shared_ptr<const ProviderDecl> defaultAccounts()
{
    // Filters by person rather than by client, so a person with several client records gets the
    // default accounts of each; CLI_ID and COD_CLI tell them apart.
    return ProviderBuilder(u"prCliCtaDef", Tables::Cuentas(), u"CU")
        .take({u"CTA_ID", u"ID", u"CTA_TIPO_ID", u"NRO_CTA", u"COD_CTA", u"CUENTA"})
        .join(u"JOIN CLIENTES CL ON CL.CLI_ID = CU.ID LEFT JOIN CTAS_TIPOS CT ON CT.CTA_TIPO_ID = CU.CTA_TIPO_ID")
        .computed(u"CLI_ID", u"CL.CLI_ID", ftInteger)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 15)
        .computed(u"CTA_TIPO", u"CT.CTA_TIPO", ftString, 50)
        .where(u"CU.BZO_ID = 1 AND CU.DEFECTO = 'S' AND CL.PER_ID = :PER_ID")
        .param(u"PER_ID")
        .readOnly()
        .build();
}

// A settlement's rows under CBTE_LIQ (the settlement CBTE_ID, the member's
// code COD_EXT and name RZ_SOC) with the settled voucher under VW_CBTES.
ProviderBuilder settlementRows(QStringView name)
{
    // The base table goes by LQ so that the name CBTE_LIQ is free for the derived table below,
    // which adds the member's code and name. Conditions on CBTE_LIQ.COD_EXT or CBTE_LIQ.RZ_SOC
    // then work as if they were columns of the settlement table.
    ProviderBuilder builder(name, Tables::CbteLiq(), u"LQ");
    // The code and name recorded with the voucher in CBTE_DATOS come first, and those of its
    // client and person only fill in nulls. COD_CLI is read from the client in either case, so it
    // can differ from COD_EXT. CBTE_ID is the settlement, while CBTE_VW_ID is the settled voucher,
    // the same one as CBTE_CANCEL_ID.
    builder
        .take({u"CBTE_LIQ_ID", u"CBTE_CANCEL_ID", u"SALDO_CBTE", u"IMP_DTO", u"IMP_RGO", u"IMPORTE", u"MONTO_IMPUT",
               u"CBTE_IMPUT_ID", u"NRO_CUOTA", u"COD_EXT_CBTE", u"FEC_DEBITO", u"EST_DEBITO"})
        .join(u"JOIN (SELECT x.CBTE_LIQ_ID, x.CBTE_ID, COALESCE(xd.COD_EXT, xc.COD_CLI) AS COD_EXT, "
              "COALESCE(xd.RZ_SOC, xp.RZ_SOC) AS RZ_SOC FROM CBTE_LIQ x JOIN CBTES xv ON xv.CBTE_ID = x.CBTE_CANCEL_ID "
              "LEFT JOIN CBTE_DATOS xd ON xd.CBTE_ID = xv.CBTE_ID LEFT JOIN CLIENTES xc ON xc.CLI_ID = xv.ID "
              "LEFT JOIN PERSONAS xp ON xp.PER_ID = xc.PER_ID) CBTE_LIQ ON CBTE_LIQ.CBTE_LIQ_ID = LQ.CBTE_LIQ_ID "
              "JOIN CBTES VW_CBTES ON VW_CBTES.CBTE_ID = LQ.CBTE_CANCEL_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "LEFT JOIN CLIENTES CL ON CL.CLI_ID = VW_CBTES.ID "
              "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = VW_CBTES.LN_CRED_ID "
              "LEFT JOIN CONVENIOS CP ON CP.CONV_ID = VW_CBTES.CONV_PROV_ID")
        .computed(u"CBTE_ID", u"CBTE_LIQ.CBTE_ID", ftInteger)
        .computed(u"COD_EXT", u"CBTE_LIQ.COD_EXT", ftString, 30)
        .computed(u"RZ_SOC", u"CBTE_LIQ.RZ_SOC", ftString, 170)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 15)
        .computed(u"CBTE_VW_ID", u"VW_CBTES.CBTE_ID", ftInteger)
        .computed(u"FEC_EMISION", u"VW_CBTES.FEC_EMISION", ftDate)
        .computed(u"FEC_VENC", u"VW_CBTES.FEC_VENC", ftDate)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"VW_CBTES.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"VW_CBTES.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"VW_CBTES.CBTE_LETRA", ftString, 1)
        .computed(u"LN_CRED_ID", u"VW_CBTES.LN_CRED_ID", ftSmallint)
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 75)
        .computed(u"CONV_PROV_ID", u"VW_CBTES.CONV_PROV_ID", ftInteger)
        .computed(u"CONV_PROV", u"CP.CONV_DSCR", ftString, 50)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"MONTO_IMPUT", u"#,##0.00")
        .format(u"SALDO_CBTE", u"#,##0.00");
    return builder;
}

std::shared_ptr<const ProviderDecl> settlementDetail()
{
    // A null CBTE_ID returns the rows of every settlement, including those that imputed nothing.
    return settlementRows(u"prRepCbteLiq")
        .where(u"(CAST(:CBTE_ID AS INTEGER) IS NULL OR LQ.CBTE_ID = :CBTE_ID)")
        .param(u"CBTE_ID")
        .param(u"CBTEREL_CLASIF_ID", ftSmallint)
        .readOnly()
        .build();
}

// The rows of a settlement that imputed an amount to their voucher.
std::shared_ptr<const ProviderDecl> settlementImputations()
{
    // Here the settlement is required, and a null one gives no rows. A null MONTO_IMPUT counts as
    // 0 and is left out; a negative one stays.
    return settlementRows(u"prCbteLiqImput")
        .where(u"LQ.CBTE_ID = :CBTE_LIQ_CBTE_ID AND COALESCE(LQ.MONTO_IMPUT, 0) <> 0")
        .param(u"CBTE_LIQ_CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> voucherLines()
{
    // Not limited to loans: with a null CBTE_ID the lines of every voucher come out. The base
    // alias must remain the CBTEDET passed to InstalmentPartOfLine.
    return ProviderBuilder(u"prCbteDetFull", Tables::CbteDet(), u"CBTEDET")
        .take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"PR_NETO", u"PR_FINAL",
               u"IMPORTE", u"SALDO", u"ART_CLASIF_ID"})
        // A loan's capital, interest or expenses, as the credit rules read them.
        .computed(u"PARTE", InstalmentPartOfLine(u"CBTEDET"_qs), ftString, 10)
        .where(u"(CAST(:CBTE_ID AS INTEGER) IS NULL OR CBTEDET.CBTE_ID = :CBTE_ID)")
        .param(u"CBTE_ID")
        .format(u"IMPORTE", u"#,##0.00")
        .readOnly()
        .build();
}

} // namespace LoanReportProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> LoanReportProviders()
{
    using namespace LoanReportProvidersDetail;
    // A dataset declared above is handed out only if it is listed here, and the names must stay
    // distinct to tell them apart. LoanIssueReportProvider is not in the list, because the
    // GetRepAECEmision call asks for it directly.
    return {issuedLoans(),
            loansPaidInFull(),
            loanPayments(),
            paymentsOnAccount(),
            loanValues(),
            loanInstalments(u"prAECCuotasDet"),
            loanInstalments(u"prCuotasDet"),
            couponBookInstalments(),
            overdueInstalments(),
            loanBalancesAtDate(),
            loanSummary(),
            loanGuarantees(),
            defaultAccounts(),
            settlementDetail(),
            settlementImputations(),
            voucherLines()};
}

std::shared_ptr<const ProviderDecl> LoanIssueReportProvider()
{
    using namespace LoanReportProvidersDetail;
    // Built on the first call and shared by later ones; the initialisation of a function's static
    // runs once even when threads arrive together.
    static const std::shared_ptr<const ProviderDecl> provider = [] {
        // One expression serves both kinds: when LoanInstalmentsOwe gives null, the voucher's own
        // SALDO is used. In loans the fallback is 0 instead, as only loans are read there.
        const QString owes = u"COALESCE(%1, VW_CBTES.SALDO)"_qs.arg(LoanInstalmentsOwe(u"VW_CBTES.CBTE_ID"_qs));
        // An EXISTS rather than a join, so that an instalment with more than one class 2 relation
        // is still listed once.
        const QString isInstalment = u"EXISTS (SELECT 1 FROM CBTE_CBTE r WHERE r.CBTE_ID = VW_CBTES.CBTE_ID AND "
                                     "r.CBTEREL_CLASIF_ID = 2)"_qs;
        // A rejected loan was never issued: it is listed only when its state is asked for.
        ProviderBuilder builder(u"GetRepAECEmision", Tables::Cbtes(), u"VW_CBTES");
        builder
            .take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"FEC_EMISION", u"FEC_VENC", u"CBTE_PTOVTA", u"CBTE_NRO",
                   u"CBTE_LETRA", u"NRO_CBTE", u"IMPORTE", u"IMP_SOLICITADO", u"CUOTAS", u"CONV_CLI_ID", u"CBTEGRP_ID"})
            .join(voucherJoins(u"VW_CBTES"_qs));
        // Null or negative CBTE_EST_ID lists all states but the rejected one, while 0 or more is
        // matched exactly. CONV_CLI_ID -1 or null takes every voucher, 0 only those without
        // agreement, and 7 only agreement 7. SALDOS other than 1 or 2 does not filter; a negative
        // balance meets neither 1 (above 0) nor 2 (exactly 0). The balance expression is repeated
        // in the filter, so a change to owes affects both the column and the selection.
        return counterpartyColumns(builder, u"VW_CBTES"_qs)
            .computed(u"SALDO", owes, ftBCD)
            .where(u"((:KIND = 6 AND %1) OR (:KIND = 31 AND %2)) "
                   "AND (CAST(:FEC_DESDE AS DATE) IS NULL OR VW_CBTES.FEC_EMISION >= :FEC_DESDE) "
                   "AND (CAST(:FEC_HASTA AS DATE) IS NULL OR VW_CBTES.FEC_EMISION <= :FEC_HASTA) "
                   "AND ((COALESCE(CAST(:CBTE_EST_ID AS INTEGER), -1) < 0 AND VW_CBTES.CBTE_EST_ID <> %4) "
                   "OR VW_CBTES.CBTE_EST_ID = :CBTE_EST_ID) "
                   "AND (COALESCE(CAST(:CBTEGRP_ID AS INTEGER), -1) < 0 OR VW_CBTES.CBTEGRP_ID = :CBTEGRP_ID) "
                   "AND (COALESCE(CAST(:CONV_CLI_ID AS INTEGER), -1) < 0 "
                   "OR (CAST(:CONV_CLI_ID AS INTEGER) = 0 AND VW_CBTES.CONV_CLI_ID IS NULL) "
                   "OR VW_CBTES.CONV_CLI_ID = :CONV_CLI_ID) "
                   "AND (COALESCE(CAST(:SALDOS AS INTEGER), 0) NOT IN (1, 2) "
                   "OR (CAST(:SALDOS AS INTEGER) = 1 AND %3 > 0) OR (CAST(:SALDOS AS INTEGER) = 2 AND %3 = 0))"_qs
                       .arg(isLoan(u"VW_CBTES"_qs, u"D"_qs), isInstalment, owes,
                            QString::number(RejectedVoucherState)))
            .param(u"KIND", ftSmallint)
            .param(u"FEC_DESDE", ftDate)
            .param(u"FEC_HASTA", ftDate)
            .param(u"CBTE_EST_ID", ftSmallint)
            .param(u"CBTEGRP_ID", ftSmallint)
            .param(u"SALDOS", ftSmallint)
            .param(u"CONV_CLI_ID")
            .format(u"IMPORTE", u"#,##0.00")
            .format(u"SALDO", u"#,##0.00")
            .readOnly()
            .build();
    }();
    return provider;
}
