/*
 * Answers three withholding lookups from positional arguments, read from index 1 on: the scale
 * bracket for a base at a date, and two totals of a party over a period. Both totals run through
 * periodSum and differ only in the column they add up. Dates are checked and cut to the day before
 * a query runs, and amounts pass through the dialect in both directions as Currency.
 */
#include "server/fiscal/WithholdingCalls.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/accounting/LedgerQueries.h"

#include <QSqlQuery>

namespace WithholdingCallsDetail {

TDateTime dateArgument(const Variant& argument, const QString& name)
{
    // A date of zero or below counts as missing too, so it is refused by name instead of being
    // searched as a real day.
    if (argument.isEmptyOrNull() || argument.toDateTime().value() <= 0)
        throw Exception(u"Falta la %1."_qs.arg(name));
    return argument.toDateTime().datePart();
}

// Summed in Currency, row by row, as every total of the server, over the
// orders that count in the books: a pending or rejected one paid nothing.
Currency periodSum(CallContext& context, const QString& column)
{
    const VariantArray& args = context.arguments;
    const SqlDialect& dialect = context.database.dialect();
    const TDateTime first = dateArgument(args[4], u"fecha de inicio del período"_qs);
    const TDateTime last = dateArgument(args[5], u"fecha de fin del período"_qs);
    Currency total;
    // The column name is spliced into the text, so it must come from code, as both callers do; the
    // rest is bound. BETWEEN takes in both the first and the last day.
    context.database.select(
        u"SELECT %1 FROM CBTE_RETENCIONES r JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID "
        "WHERE r.BZO_ID = ? AND r.ID = ? AND r.RET_ID = ? AND c.FEC_EMISION BETWEEN ? AND ? AND %2"_qs
            .arg(dialect.selectExpression(u"r."_qs + column, ftCurrency), LedgerQueries::CountsInBooksCondition(u"c"_qs)),
        {args[1].toInt(), args[2].toInt(), args[3].toInt(), SqlDialect::dateText(first), SqlDialect::dateText(last)},
        [&](const QSqlQuery& row) { total += dialect.fromSqlValue(row.value(0), ftCurrency, column).toCurrency(); });
    return total;
}

} // namespace WithholdingCallsDetail

Variant WithholdingCalls::GetRetEscalaData(CallContext& context)
{
    using namespace WithholdingCallsDetail;
    const VariantArray& args = context.arguments;
    const SqlDialect& dialect = context.database.dialect();
    const TDateTime date = dateArgument(args[2], u"fecha de la escala"_qs);
    const Currency base = AmountOrZero(args[3]);
    // Stays Null when the query returns no row, since the callback then never runs.
    Variant bracket = Variant::null();
    // Both limits are inclusive, so the order decides. With brackets 0 to 1000 and 1000 to 5000, a
    // base of 1000 matches both and IMP_DESDE DESC picks the second. Before that, FEC_INI DESC
    // prefers the scale that started last when periods overlap, and the row id settles what is
    // still tied.
    context.database.select(
        u"SELECT %1, %2, %3 FROM RET_ESCALA_DET d JOIN RET_ESCALAS e ON e.RET_ESCALA_ID = d.RET_ESCALA_ID "
        "WHERE e.RET_TIPO_ID = ? AND e.FEC_INI <= ? AND e.FEC_FIN >= ? AND d.IMP_DESDE <= ? AND d.IMP_HASTA >= ? "
        "ORDER BY e.FEC_INI DESC, d.IMP_DESDE DESC, d.RET_ESC_DET_ID LIMIT 1"_qs
            .arg(dialect.selectExpression(u"d.MONTO_RET"_qs, ftCurrency),
                 dialect.selectExpression(u"d.PORC_ADIC"_qs, ftCurrency),
                 dialect.selectExpression(u"d.MONTO_EXCED"_qs, ftCurrency)),
        {args[1].toInt(), SqlDialect::dateText(date), SqlDialect::dateText(date),
         dialect.toSqlValue(base, ftCurrency, u"BaseImponible"_qs), dialect.toSqlValue(base, ftCurrency, u"BaseImponible"_qs)},
        [&](const QSqlQuery& row) {
            bracket = Variant::arrayOf({dialect.fromSqlValue(row.value(0), ftCurrency, u"MONTO_RET"_qs),
                                        dialect.fromSqlValue(row.value(1), ftCurrency, u"PORC_ADIC"_qs),
                                        dialect.fromSqlValue(row.value(2), ftCurrency, u"MONTO_EXCED"_qs)});
        });
    return bracket;
}

Variant WithholdingCalls::GetRetAntPeriodo(CallContext& context)
{
    return WithholdingCallsDetail::periodSum(context, u"IMPORTE_RET"_qs);
}

Variant WithholdingCalls::GetRetPagosPeriodo(CallContext& context)
{
    return WithholdingCallsDetail::periodSum(context, u"PAGOS_SUJ_RET"_qs);
}
