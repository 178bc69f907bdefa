/*
 * Answers read-only questions about loans: the list of loans, the list of their instalments with
 * balances as of a date, and a packet that sorts the owing loans by days in arrears. The two lists
 * are declared as SQL through the provider builder, while the packet runs two queries of its own
 * and does the grouping and the arrears in code. The instalment list and the packet share the
 * fragments that say which loans stand in the books and what was owed at a past date, so both
 * rebuild a balance alike: today's balance with the later payments added back.
 */
#include "server/credit/LoanQueryProviders.h"

#include "common/Exceptions.h"
#include "common/FinancialMath.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/AmountSums.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/accounting/LedgerQueries.h"
#include "server/credit/InstalmentParts.h"
#include "server/credit/LoanInstalmentsOwe.h"
#include "server/credit/LoanProcesses.h"
#include "server/vouchers/VoucherTypeOf.h"
#include "server/vouchers/VouchersSchema.h"

#include <QHash>
#include <QSqlQuery>

#include <map>

namespace LoanQueryProvidersDetail {

// Spliced as text into each IN (...) below, so one list decides for all three queries which
// vouchers are loans.
const QString LoanProcesses = LoanProcessList();
// Goes right after a state column, as in Q.CBTE_EST_ID NOT IN (0, 9). A null state fails it too,
// since SQL gives null there and not true.
const QString Live = u"NOT IN (0, 9)"_qs;

// A loan owes only once it stands in the books: neither annulled nor
// rejected, nor still waiting for its approval.
QString loanOwes(const QString& loan) { return LedgerQueries::CountsInBooksCondition(loan); }

// What live vouchers issued after a date paid of each instalment, joined as
// PA. The date is a join's parameter: the engine binds the marks of joins
// and where, never those of the select list.
QString paidAfterJoin(const QString& instalment, const QString& date)
{
    // Grouped by the cancelled voucher, so an instalment with several later payments still yields
    // one row; joining CBTE_IMPUT directly would repeat it. The LEFT JOIN keeps instalments
    // without later payments, with PAGADO null. The comparison is strict: a payment issued on the
    // date itself counts as made by then. The closing space lets the next join or WHERE follow
    // directly.
    return u"LEFT JOIN (SELECT M.CBTE_CANCEL_ID, %1 AS PAGADO FROM CBTE_IMPUT M JOIN CBTES MA ON MA.CBTE_ID = "
           "M.CBTE_APLIC_ID WHERE MA.CBTE_EST_ID <> 0 AND MA.FEC_EMISION > %3 GROUP BY M.CBTE_CANCEL_ID) PA "
           "ON PA.CBTE_CANCEL_ID = %2.CBTE_ID "_qs.arg(AmountSum(u"M.MONTO_IMPUT"_qs), instalment, date);
}

// What an instalment owed at the date of its paidAfterJoin: its balance now
// plus what was paid of it after then.
QString owedAt(const QString& instalment)
{
    // With 300 owed now and 200 paid after the date, 500 was owed then. COALESCE covers the
    // instalment nobody paid afterwards, whose PAGADO is null and would make the whole sum null.
    // The outer parentheses matter to callers that subtract this expression.
    return u"(%1.SALDO + COALESCE(PA.PAGADO, 0))"_qs.arg(instalment);
}

// One computed column as a row of a table, so that long column lists can be written as braces; the
// expression is a QString because many are put together at run time.
struct Column
{
    const char16_t* name;
    QString expression;
    TFieldType type;
    // Stays 0 for types without a length; the text columns give theirs.
    int size = 0;
};

// Adds the columns in the order given, on the builder passed in, so calls to it can alternate with
// take() and keep the intended column order.
ProviderBuilder& computedColumns(ProviderBuilder& builder, std::initializer_list<Column> columns)
{
    for (const Column& c : columns)
        builder.computed(c.name, c.expression, c.type, c.size);
    return builder;
}

// The loan's joins under alias L (the loan) for its definition, line, client and agreements.
QString loanJoins(const QString& loan)
{
    // Only the definition is an inner join; a loan without line, agreement, group or client stays
    // in the result with nulls. The aliases D, K, E, LN, CC, CP, G, CL and P are fixed, so a query
    // can splice this in once and must name its own tables otherwise, as the instalment list does
    // with QD and QE.
    return u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = %1.CBTEDEF_ID "
           "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
           "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = %1.CBTE_EST_ID "
           "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = %1.LN_CRED_ID "
           "LEFT JOIN CONVENIOS CC ON CC.CONV_ID = %1.CONV_CLI_ID "
           "LEFT JOIN CONVENIOS CP ON CP.CONV_ID = %1.CONV_PROV_ID "
           "LEFT JOIN CBTE_GRUPOS G ON G.CBTEGRP_ID = %1.CBTEGRP_ID "
           "LEFT JOIN CLIENTES CL ON CL.CLI_ID = %1.ID "
           "LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "_qs.arg(loan);
}

} // namespace LoanQueryProvidersDetail

// Builds the loans list over CBTES as C. The inner join to the derived table VW_CBTES does two
// jobs: it keeps only vouchers of the loan processes, and it gives the window's conditions the
// names they filter by, among them a SALDO that is computed and not a stored column of the loan.
std::shared_ptr<const ProviderDecl> LoansQueryProvider()
{
    using namespace LoanQueryProvidersDetail;
    ProviderBuilder builder(u"prCbteAEC", Tables::Cbtes(), u"C");
    // The balance is summed per loan inside the derived table, so that a condition can compare
    // VW_CBTES.SALDO like a plain column. COALESCE turns a loan with no sum into 0; without it a
    // condition such as SALDO = 0 would miss that loan.
    builder.join(u"JOIN (SELECT X.CBTE_ID, X.FEC_EMISION, X.CBTE_EST_ID, XD.CBTECLASIF_ID, X.LN_CRED_ID, X.CONV_CLI_ID, "
                 "X.CONV_PROV_ID, %1 AS SALDO FROM CBTES X JOIN CBTE_DEF XD ON XD.CBTEDEF_ID = X.CBTEDEF_ID "
                 "WHERE XD.PRC_ID IN (%2)) VW_CBTES ON VW_CBTES.CBTE_ID = C.CBTE_ID "_qs.arg(
                     u"COALESCE(%1, 0)"_qs.arg(LoanInstalmentsOwe(u"X.CBTE_ID"_qs)),
                                                                                       LoanProcesses)
                 + loanJoins(u"C"_qs))
        .take({u"CBTE_ID"});
    // Values that also exist in VW_CBTES are read from there, the same source the window's
    // conditions use.
    computedColumns(builder, {
        {u"BZO_ID", u"D.BZO_ID"_qs, ftSmallint},
        {u"FEC_EMISION", u"VW_CBTES.FEC_EMISION"_qs, ftDate},
        // The voucher's own type before its definition's: the viewer opens by it.
        {u"CBTETIPO_ID", VoucherTypeOf(u"C"_qs, u"D"_qs), ftSmallint},
        {u"COD_CBTE", u"CAST(D.CBTEDEF_ID AS VARCHAR(10))"_qs, ftString, 10},
        {u"CBTE_DSCR", u"D.CBTE_DSCR"_qs, ftString, 50},
        {u"CBTE_CLASIF", u"K.CBTE_CLASIF"_qs, ftString, 50},
        {u"CBTECLASIF_ID", u"VW_CBTES.CBTECLASIF_ID"_qs, ftSmallint},
        {u"CBTE_EST_ID", u"VW_CBTES.CBTE_EST_ID"_qs, ftSmallint},
        {u"CBTE_ESTADO", u"E.CBTE_ESTADO"_qs, ftString, 30},
    });
    builder.take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"FEC_VENC", u"PORC_INTERES"});
    computedColumns(builder, {
        {u"CONV_CLI_ID", u"VW_CBTES.CONV_CLI_ID"_qs, ftInteger},
        {u"CONV_CLI", u"CC.CONV_DSCR"_qs, ftString, 50},
        {u"CONV_PROV_ID", u"VW_CBTES.CONV_PROV_ID"_qs, ftInteger},
        {u"CONV_PROV", u"CP.CONV_DSCR"_qs, ftString, 50},
        {u"COD_CLI", u"CL.COD_CLI"_qs, ftString, 15},
        {u"RZ_SOC", u"P.RZ_SOC"_qs, ftString, 170},
        {u"NOMBRE", u"P.NOMBRES"_qs, ftString, 60},
    });
    builder.take({u"IMP_SOLICITADO", u"IMP_DOCUMENTADO"});
    // These amounts are derived from the loan's planned instalments and not read from columns of
    // C, hence computed columns between the stored ones.
    computedColumns(builder, {
        // A financed concept is documented capital, as the loan's plan shows it.
        {u"TASA_SERVICIO", PlannedInstalmentPartAmount(u"C.CBTE_ID"_qs, InstalmentPart::Interest), ftBCD},
        {u"GASTOS", PlannedInstalmentPartAmount(u"C.CBTE_ID"_qs, InstalmentPart::Expenses), ftBCD},
        {u"IMPUESTOS", PlannedInstalmentPartAmount(u"C.CBTE_ID"_qs, InstalmentPart::Taxes), ftBCD},
    });
    builder.take({u"IMPORTE"})
        .computed(u"SALDO", u"VW_CBTES.SALDO", ftBCD)
        .take({u"CUOTAS", u"NRO_CBTE"});
    computedColumns(builder, {
        {u"LN_CRED_ID", u"VW_CBTES.LN_CRED_ID"_qs, ftSmallint},
        {u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION"_qs, ftString, 75},
        {u"LN_COD", u"LN.LN_COD"_qs, ftString, 5},
    });
    // The columns cast from NULL have no source here but keep their name, type and length in the
    // packet. The personal and fund names come from scalar subqueries, which leave the row in
    // place when nothing matches. In the condition a null BZO_ID means 1, and a null CBTETIPO_ID
    // compares the definition's type with itself and so filters nothing, except definitions whose
    // type is null. The filter looks at the definition's type, while the CBTETIPO_ID column shows
    // the voucher's own first.
    builder.take({u"CBTEDEF_ID"})
        .computed(u"NOM_FANTASIA",
                  u"(SELECT SP.RZ_SOC FROM PERSONAL S JOIN PERSONAS SP ON SP.PER_ID = S.PER_ID "
                  "WHERE S.PERSONAL_ID = C.PERSONAL_ID)",
                  ftString, 170)
        .take({u"CBTEGRP_ID"})
        .computed(u"GRP_DSCR", u"G.CBTE_GRUPO", ftString, 50)
        .take({u"TAL_ID"})
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"COD_EXT", u"CAST(NULL AS VARCHAR(30))", ftString, 30)
        .take({u"FONDO_CLASIF_ID"})
        .computed(u"FONDO_CLASIF",
                  u"(SELECT F.DESCRIPCION FROM FONDO_CLASIF F WHERE F.FONDO_CLASIF_ID = C.FONDO_CLASIF_ID)", ftString, 75)
        .computed(u"IS_ANULADO", u"CASE WHEN C.CBTE_EST_ID = 0 THEN 'S' ELSE 'N' END", ftString, 1)
        .computed(u"MOTIVO_RECHAZO", u"CAST(NULL AS VARCHAR(255))", ftString, 255)
        .computed(u"FEC_CONFIRM", u"CAST(NULL AS DATE)", ftDate)
        .computed(u"USR_CONFIRM_ID", u"CAST(NULL AS INTEGER)", ftInteger)
        .computed(u"CANAL", u"(SELECT CN.DESCRIPCION FROM CANALES CN WHERE CN.CANAL_ID = C.CANAL_ID)", ftString, 50)
        .computed(u"DOMICILIO", u"CAST(NULL AS VARCHAR(100))", ftString, 100)
        .computed(u"LOCALIDAD", u"CAST(NULL AS VARCHAR(70))", ftString, 70)
        .computed(u"SUCURSAL_CLI", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .where(u"D.BZO_ID = COALESCE(:BZO_ID, 1) AND COALESCE(:CBTETIPO_ID, D.CBTETIPO_ID) = D.CBTETIPO_ID")
        .param(u"BZO_ID", ftSmallint)
        .param(u"CBTETIPO_ID", ftSmallint)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"IMP_SOLICITADO", u"#,##0.00")
        .format(u"IMP_DOCUMENTADO", u"#,##0.00")
        .label(u"COD_CLI", u"Nro. Soc.")
        .label(u"IMP_SOLICITADO", u"Imp. Solicitado")
        .label(u"IMP_DOCUMENTADO", u"Imp. Documentado")
        .label(u"IMPORTE", u"Tot. Financiado")
        .label(u"NOM_FANTASIA", u"Personal")
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"COD_CLI", u"Nro. Soc.")
        .searchable(u"CBTE_NRO", u"Número")
        .readOnly();
    return builder.build();
}

// Lists instalments as rows (Q), each reached from its loan (C) through CBTE_CBTE, and rebuilds
// what each owed at FEC_CONS. Instalment columns come from Q, QD and QE, loan columns from C and
// the aliases of loanJoins; mixing them up would still be valid SQL, so check the alias when
// adding a column.
std::shared_ptr<const ProviderDecl> LoanInstalmentBalancesProvider()
{
    using namespace LoanQueryProvidersDetail;
    ProviderBuilder builder(u"prCuotasAECSaldos", Tables::Cbtes(), u"Q");
    // The relation row points from the instalment (CBTE_ID) to the loan (CBTE_REL_ID). Both joins
    // are inner, so a voucher that is not an instalment of a loan never appears.
    builder.join(u"JOIN CBTE_CBTE QR ON QR.CBTE_ID = Q.CBTE_ID AND QR.CBTEREL_CLASIF_ID = 2 "
                 "JOIN CBTES C ON C.CBTE_ID = QR.CBTE_REL_ID "
                 "JOIN CBTE_DEF QD ON QD.CBTEDEF_ID = Q.CBTEDEF_ID "
                 "LEFT JOIN CBTE_ESTADOS QE ON QE.CBTE_EST_ID = Q.CBTE_EST_ID "_qs
                 + paidAfterJoin(u"Q"_qs, u":FEC_CONS"_qs) + loanJoins(u"C"_qs))
        .take({u"CBTE_ID"});
    computedColumns(builder, {{u"BZO_ID", u"QD.BZO_ID"_qs, ftSmallint}});
    builder.take({u"CBTEDEF_ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC"});
    // IMPUTFECHA and Saldo_Fecha always add up to IMPORTE. For an instalment of 1000 that owes 300
    // now, with 200 paid after FEC_CONS, Saldo_Fecha is 500 and IMPUTFECHA 500. Without the
    // parentheses owedAt puts round its sum, the subtraction would give 1000 - 300 + 200 = 900.
    // SALDO_ACTUAL remains today's 300.
    computedColumns(builder, {
        {u"CBTETIPO_ID", VoucherTypeOf(u"Q"_qs, u"QD"_qs), ftSmallint},
        {u"COD_CBTE", u"CAST(QD.CBTEDEF_ID AS VARCHAR(10))"_qs, ftString, 10},
        {u"CBTE_DSCR", u"QD.CBTE_DSCR"_qs, ftString, 50},
        {u"CBTE_CLASIF", u"K.CBTE_CLASIF"_qs, ftString, 50},
        {u"CBTE_EST_ID", u"Q.CBTE_EST_ID"_qs, ftSmallint},
        {u"CBTE_ESTADO", u"QE.CBTE_ESTADO"_qs, ftString, 30},
        {u"CBTE_PTOVTA", u"Q.CBTE_PTOVTA"_qs, ftSmallint},
        {u"CBTE_NRO", u"Q.CBTE_NRO"_qs, ftInteger},
        {u"CBTE_LETRA", u"Q.CBTE_LETRA"_qs, ftString, 1},
        {u"CLI_ID", u"C.ID"_qs, ftInteger},
        {u"RZ_SOC", u"P.RZ_SOC"_qs, ftString, 170},
        {u"PORC_INTERES", u"C.PORC_INTERES"_qs, ftBCD},
        {u"CONV_CLI_ID", u"C.CONV_CLI_ID"_qs, ftInteger},
        {u"CONV_CLI", u"CC.CONV_DSCR"_qs, ftString, 50},
        {u"CONV_PROV_ID", u"C.CONV_PROV_ID"_qs, ftInteger},
        {u"CONV_PROV", u"CP.CONV_DSCR"_qs, ftString, 50},
        {u"IMP_SOLICITADO", u"C.IMP_SOLICITADO"_qs, ftBCD},
        {u"IMP_DOCUMENTADO", u"C.IMP_DOCUMENTADO"_qs, ftBCD},
        {u"CAPITAL", PlannedInstalmentPartAmount(u"Q.CBTE_ID"_qs, InstalmentPart::Capital), ftBCD},
        {u"TASA_SERVICIO", PlannedInstalmentPartAmount(u"Q.CBTE_ID"_qs, InstalmentPart::Interest), ftBCD},
        {u"GASTOS", PlannedInstalmentPartAmount(u"Q.CBTE_ID"_qs, InstalmentPart::Expenses), ftBCD},
        {u"IMPUESTOS", PlannedInstalmentPartAmount(u"Q.CBTE_ID"_qs, InstalmentPart::Taxes), ftBCD},
        {u"CUOTAS", u"C.CUOTAS"_qs, ftSmallint},
        {u"NRO_CBTE", u"C.NRO_CBTE"_qs, ftString, 30},
        {u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION"_qs, ftString, 75},
        {u"LN_COD", u"LN.LN_COD"_qs, ftString, 5},
        {u"CBTEGRP_ID", u"C.CBTEGRP_ID"_qs, ftSmallint},
        {u"GRP_DSCR", u"G.CBTE_GRUPO"_qs, ftString, 50},
        {u"IMPORTE", u"Q.IMPORTE"_qs, ftBCD},
        {u"SALDO_ACTUAL", u"Q.SALDO"_qs, ftBCD},
        {u"IMPUTFECHA", u"Q.IMPORTE - "_qs + owedAt(u"Q"_qs), ftBCD},
        {u"Saldo_Fecha", owedAt(u"Q"_qs), ftBCD},
        {u"NOM_FANTASIA", u"(SELECT SP.RZ_SOC FROM PERSONAL S JOIN PERSONAS SP ON SP.PER_ID = S.PER_ID "
                          "WHERE S.PERSONAL_ID = C.PERSONAL_ID)"_qs,
         ftString, 170},
        {u"CLASIF_AEC", u"K.CBTE_CLASIF"_qs, ftString, 50},
        {u"TIPO_FINANCIACION", u"LN.SIS_CALCULO"_qs, ftString, 30},
    });
    return builder
        .where(u"%4 AND Q.CBTE_EST_ID %1 AND D.PRC_ID IN (%2) AND D.BZO_ID = COALESCE(:BZO_ID, 1) "
               "AND COALESCE(:CBTETIPO_ID, D.CBTETIPO_ID) = D.CBTETIPO_ID "
               "AND Q.FEC_EMISION <= :FEC_CONS AND Q.FEC_VENC <= :HASTA "
               "AND (Q.FEC_VENC >= :DESDE OR Q.FEC_VENC < :FEC_CONS) "
               "AND (COALESCE(:TODOS, 1) = 1 OR %3 > 0)"_qs.arg(Live, LoanProcesses, owedAt(u"Q"_qs), loanOwes(u"C"_qs)))
        .param(u"FEC_CONS", ftDate)
        .param(u"BZO_ID", ftSmallint)
        .param(u"CBTETIPO_ID", ftSmallint)
        .param(u"DESDE", ftDate)
        .param(u"HASTA", ftDate)
        .callerDataParam(u"TODOS", ftBoolean)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO_ACTUAL", u"#,##0.00")
        .format(u"IMPUTFECHA", u"#,##0.00")
        .format(u"Saldo_Fecha", u"#,##0.00")
        .label(u"IMPUTFECHA", u"Monto Imput.")
        .label(u"Saldo_Fecha", u"Saldo a fecha")
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}

namespace LoanQueryProvidersDetail {

const QString Sid = u"SessionID"_qs;

// Describes one packet field. Amounts get 19 digits with 4 decimals, so callers need not repeat
// it, and size matters only for text.
FieldDesc field(const QString& name, TFieldType type, int size = 0)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    desc.size = size;
    if (type == ftBCD) {
        desc.precision = 19;
        desc.scale = 4;
    }
    return desc;
}

// Drops the time of day, so that the later comparisons with due dates work on whole days; a
// missing date is refused with its description in the message.
TDateTime dateArgument(const Variant& value, const QString& what)
{
    if (value.isEmptyOrNull())
        throw Exception(u"Falta %1."_qs.arg(what));
    return value.toDateTime().datePart();
}

// Reads a threshold from PARAM_SYS. A missing row, a text that is not a whole number, zero and
// negatives all give the fallback: "45" yields 45, "0" or "abc" yields the default.
int daysParameter(Database& database, const QString& name, int fallback)
{
    const QVariant stored = database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = ?"_qs, {name});
    bool ok = false;
    const int days = stored.toString().trimmed().toInt(&ok);
    return ok && days > 0 ? days : fallback;
}

// An instalment as it stood at the consultation date, not as it stands now.
struct Instalment
{
    TDateTime due;
    Currency owedAtDate;
    Currency imputedAtDate;
    // Zero date when nothing had been paid by then.
    TDateTime lastPayment;
};

// Works in two passes: first the live instalments of all loans, gathered per loan with their
// balance at the date, then the loans themselves, each measured against its own instalments.
// Arguments start at 1 because 0 is the session. Both passes use the same loan conditions;
// changing only one would drop loans or gather instalments for nothing.
Variant GetAecEstados(CallContext& context)
{
    Database& database = context.database;
    const SqlDialect& dialect = database.dialect();
    const VariantArray& arguments = context.arguments;
    // Checked before the reads below, which go up to index 3.
    if (arguments.size() < 4)
        throw Exception(u"GetAecEstados espera la fecha de consulta y el rango de vencimientos."_qs);
    const TDateTime fecCons = dateArgument(arguments[1], u"la fecha de consulta"_qs);
    const TDateTime hasta = dateArgument(arguments[3], u"el fin del rango de vencimientos"_qs);
    // Days in arrears from which each state starts; below the first, state 0.
    const int bands[] = {daysParameter(database, u"AEC_DiasEstadoA"_qs, 31),
                         daysParameter(database, u"AEC_DiasEstadoB"_qs, 91),
                         daysParameter(database, u"AEC_DiasEstadoC"_qs, 181),
                         daysParameter(database, u"AEC_DiasEstadoD"_qs, 366)};
    const QString day = SqlDialect::dateText(fecCons);

    // Keyed by the loan's id, so the second pass finds a loan's instalments without a query per
    // loan.
    std::map<qint64, QList<Instalment>> instalments;
    // The three marks take the same day, so their order in the text does not matter. The subquery
    // takes payments up to that day and the join those after it, so no payment falls in both or in
    // neither.
    database.select(u"SELECT R.CBTE_REL_ID, I.FEC_VENC, I.IMPORTE, %1, (SELECT MAX(MA.FEC_EMISION) FROM CBTE_IMPUT M "
                    "JOIN CBTES MA ON MA.CBTE_ID = M.CBTE_APLIC_ID WHERE M.CBTE_CANCEL_ID = I.CBTE_ID AND "
                    "MA.CBTE_EST_ID <> 0 AND MA.FEC_EMISION <= ?) FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID "
                    "JOIN CBTES C ON C.CBTE_ID = R.CBTE_REL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID %4"
                    "WHERE R.CBTEREL_CLASIF_ID = 2 AND D.PRC_ID IN (%2) AND %5 AND I.CBTE_EST_ID %3 "
                    "AND I.FEC_EMISION <= ? ORDER BY R.CBTE_REL_ID, I.FEC_VENC, I.CBTE_ID"_qs.arg(
                        owedAt(u"I"_qs), LoanProcesses, Live, paidAfterJoin(u"I"_qs, u"?"_qs), loanOwes(u"C"_qs)),
                    {day, day, day}, [&](const QSqlQuery& row) {
                        Instalment item;
                        item.due = dialect.fromSqlValue(row.value(1), ftDate, u"FEC_VENC"_qs).toDateTime();
                        const Currency amount = StoredAmount(dialect, row.value(2), u"IMPORTE"_qs);
                        item.owedAtDate = StoredAmount(dialect, row.value(3), u"SALDO"_qs);
                        // What had been paid by the date: an amount of 1000 with 400 owed then
                        // gives 600.
                        item.imputedAtDate = amount - item.owedAtDate;
                        const Variant paid = dialect.fromSqlValue(row.value(4), ftDate, u"FEC_PAGO"_qs);
                        item.lastPayment = paid.isEmptyOrNull() ? TDateTime() : paid.toDateTime();
                        instalments[row.value(0).toLongLong()].append(item);
                    });

    // The fill below addresses these fields by position, from 0 to 26. Inserting or moving one
    // means renumbering every set call, including the five state columns, which must stay together
    // from 18 on.
    const FieldDescs fields{
        field(u"CBTE_ID"_qs, ftInteger),         field(u"FEC_EMISION"_qs, ftDate),
        field(u"CBTE_DSCR"_qs, ftString, 50),     field(u"CBTE_PTOVTA"_qs, ftSmallint),
        field(u"CBTE_NRO"_qs, ftInteger),        field(u"CBTE_LETRA"_qs, ftString, 1),
        field(u"CBTE_EST_ID"_qs, ftSmallint),    field(u"BZO_ID"_qs, ftSmallint),
        field(u"CBTETIPO_ID"_qs, ftSmallint),    field(u"CBTEDEF_ID"_qs, ftSmallint),
        field(u"COD_CLI"_qs, ftString, 15),       field(u"RZ_SOC"_qs, ftString, 170),
        field(u"LN_DESCRIPCION"_qs, ftString, 75), field(u"IMPORTE"_qs, ftBCD),
        field(u"SALDO_ACTUAL"_qs, ftBCD),        field(u"TOT_CAP_AEC"_qs, ftBCD),
        field(u"TOT_IMPUT_CAP_AEC"_qs, ftBCD),   field(u"DIAS_MORA"_qs, ftInteger),
        field(u"AEC_EST_0"_qs, ftBCD),           field(u"AEC_EST_A"_qs, ftBCD),
        field(u"AEC_EST_B"_qs, ftBCD),           field(u"AEC_EST_C"_qs, ftBCD),
        field(u"AEC_EST_D"_qs, ftBCD),           field(u"CAPITAL_VENCIDO"_qs, ftBCD),
        field(u"TIPO_FINANC"_qs, ftString, 30),   field(u"SALDO_CAPITAL"_qs, ftBCD),
        field(u"FEC_PAGO"_qs, ftDate)};
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fields), -1, -1, {}});
    // A reference into the packet's list of levels: appending another level while it is in use
    // could leave it pointing at moved storage.
    RecordStore& store = packet.levels[0].store;
    // Columns 0 to 12 stand in the same positions as the packet's fields, which the two loops over
    // column numbers rely on. From 13 on they part: 14 goes to field 15, and 15 to field 24.
    database.select(u"SELECT C.CBTE_ID, C.FEC_EMISION, D.CBTE_DSCR, C.CBTE_PTOVTA, C.CBTE_NRO, C.CBTE_LETRA, "
                    "C.CBTE_EST_ID, D.BZO_ID, %3, C.CBTEDEF_ID, CL.COD_CLI, P.RZ_SOC, LN.LN_DESCRIPCION, "
                    "C.IMPORTE, C.IMP_DOCUMENTADO, LN.SIS_CALCULO FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = "
                    "C.CBTEDEF_ID LEFT JOIN CLIENTES CL ON CL.CLI_ID = C.ID LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
                    "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = C.LN_CRED_ID WHERE D.PRC_ID IN (%1) "
                    "AND %2 AND C.FEC_EMISION <= ? ORDER BY C.CBTE_ID"_qs.arg(LoanProcesses, loanOwes(u"C"_qs),
                                                                            VoucherTypeOf(u"C"_qs, u"D"_qs)),
                    {day}, [&](const QSqlQuery& row) {
                        const auto found = instalments.find(row.value(0).toLongLong());
                        // A loan with no live instalment issued by the date has nothing to measure
                        // and is left out.
                        if (found == instalments.end())
                            return;
                        Currency owed, overdue, imputed;
                        TDateTime oldestUnpaid, lastPayment;
                        for (const Instalment& item : found->second) {
                            // Payments are gathered before the test for a debt below, so fully
                            // paid instalments still count in the total paid and in the last
                            // payment date.
                            imputed += item.imputedAtDate;
                            if (item.lastPayment > lastPayment)
                                lastPayment = item.lastPayment;
                            // A zero balance owes nothing, and a negative one is skipped as well,
                            // so it does not reduce what other instalments owe.
                            if (item.owedAtDate <= Currency())
                                continue;
                            owed += item.owedAtDate;
                            // A zero date means none found yet; without that test no due date
                            // would ever be earlier than it.
                            if (oldestUnpaid.value() == 0 || item.due < oldestUnpaid)
                                oldestUnpaid = item.due;
                            // Strictly before: an instalment due on the consultation date is owed
                            // but not overdue.
                            if (item.due < fecCons)
                                overdue += item.owedAtDate;
                        }
                        // Only the oldest unpaid due date is held against the end of the range. A
                        // loan whose oldest debt falls inside it is listed with all it owes, later
                        // instalments included.
                        if (owed <= Currency() || oldestUnpaid > hasta)
                            return;
                        // Zero when the oldest debt is not yet past due, so that a future due date
                        // cannot give negative days.
                        const int arrears = oldestUnpaid < fecCons ? DaysBetweenDates(fecCons, oldestUnpaid) : 0;
                        int state = 0;
                        // Counts the thresholds reached. Due 1 January and consulted 15 February
                        // is 45 days; with the defaults 31, 91, 181 and 366 that passes only the
                        // first, giving state 1 and the column AEC_EST_A. The bound of 4 keeps the
                        // index inside bands. The walk stops at the first threshold not reached,
                        // so the parameters must ascend: with A at 60 and B at 40, 50 days stays
                        // in state 0.
                        while (state < 4 && arrears >= bands[state])
                            ++state;
                        const RecordStore::RowId out = store.appendRow();
                        store.setInt(out, 0, row.value(0).toLongLong());
                        store.setDateTime(out, 1, dialect.fromSqlValue(row.value(1), ftDate, u"FEC_EMISION"_qs).toDateTime());
                        for (int column : {2, 5, 10, 11, 12})
                            store.setValue(out, column, Variant(row.value(column).toString()));
                        // A null number comes out as 0 here, since that is what QVariant converts
                        // it to.
                        for (int column : {3, 4, 6, 7, 8, 9})
                            store.setInt(out, column, row.value(column).toLongLong());
                        store.setCurrency(out, 13, StoredAmount(dialect, row.value(13), u"IMPORTE"_qs));
                        store.setCurrency(out, 14, owed);
                        store.setCurrency(out, 15, StoredAmount(dialect, row.value(14), u"IMP_DOCUMENTADO"_qs));
                        store.setCurrency(out, 16, imputed);
                        store.setInt(out, 17, arrears);
                        // The whole debt goes to one column and the other four get zero, not null,
                        // so the five columns of a row add up to owed.
                        for (int band = 0; band <= 4; ++band)
                            store.setCurrency(out, 18 + band, band == state ? owed : Currency());
                        store.setCurrency(out, 23, overdue);
                        store.setValue(out, 24, Variant(row.value(15).toString()));
                        store.setCurrency(out, 25, owed);
                        // Without a payment by the date the field is null, not the zero date.
                        if (lastPayment.value() > 0)
                            store.setDateTime(out, 26, lastPayment);
                        else
                            store.setNull(out, 26);
                    });
    return encodePacket(packet);
}

} // namespace LoanQueryProvidersDetail

// Registers GetAecEstados under number 4. The order of the names is the order in which the
// function reads its arguments, so a new one belongs at the end.
void AddLoanStateCall(ServerModule& module)
{
    using namespace LoanQueryProvidersDetail;
    module.addCall({4, u"GetAecEstados"_qs, {Sid, u"FecCons"_qs, u"Desde"_qs, u"Hasta"_qs}, CallSession::FirstArgument,
                    -1, GetAecEstados});
}
