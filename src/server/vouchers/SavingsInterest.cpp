#include "server/vouchers/SavingsInterest.h"

#include "common/Exceptions.h"
#include "common/ToolBox.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"

#include <QSqlQuery>

namespace SavingsInterestDetail {

constexpr int OverdraftDefinition = 73;

TDateTime dateArgument(const Variant& value, const QString& what)
{
    if (value.isEmptyOrNull())
        throw Exception(u"Falta %1."_qs.arg(what));
    return value.toDateTime().datePart();
}

// The day the interest starts counting from.
TDateTime periodStart(Database& database, int CbteDefID, int CtaID)
{
    const QVariant last = database.scalar(
        u"SELECT MAX(FEC_IMPUT) FROM CBTES WHERE CTA_ID = ? AND CBTEDEF_ID = ? AND CBTE_EST_ID <> 0"_qs,
        {CtaID, CbteDefID});
    if (!last.isNull() && !last.toString().isEmpty())
        return SqlDialect::parseDateTimeText(last.toString(), u"FEC_IMPUT"_qs).datePart().addDays(1);
    const QVariant opened = database.scalar(u"SELECT FEC_INI FROM CUENTAS WHERE CTA_ID = ?"_qs, {CtaID});
    if (opened.isNull())
        throw Exception(u"La cuenta %1 no existe."_qs.arg(CtaID));
    return SqlDialect::parseDateTimeText(opened.toString(), u"FEC_INI"_qs).datePart();
}

Variant calcCtaEstimulo(CallContext& context)
{
    const VariantArray& arguments = context.arguments;
    const TDateTime date = dateArgument(arguments[2], u"la fecha del interés"_qs);
    return SavingsInterest(context.database, arguments[4].toInt(), arguments[1].toInt(), date,
                           arguments[3].toCurrency());
}

Variant findCtaCbteEnFecha(CallContext& context)
{
    const VariantArray& arguments = context.arguments;
    const QString day = SqlDialect::dateText(dateArgument(arguments[3], u"la fecha del comprobante"_qs));
    const QVariant found = context.database.scalar(
        u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CTA_ID = ? AND CBTEDEF_ID = ? AND FEC_IMPUT = ? AND CBTE_EST_ID <> 0"_qs,
        {arguments[2].toInt(), arguments[1].toInt(), day});
    return found.isNull() ? 0 : found.toInt();
}

} // namespace SavingsInterestDetail

Currency SavingsInterest(Database& database, int CbteDefID, int CtaID, TDateTime Fecha, Currency Tasa)
{
    using namespace SavingsInterestDetail;
    const TDateTime start = periodStart(database, CbteDefID, CtaID);
    const TDateTime end = Fecha.datePart();
    if (end < start)
        return Currency();
    const SqlDialect& dialect = database.dialect();
    // Balances are summed here, in Currency, movement by movement: the
    // opening balance first, then each day's closing balance.
    Currency balance;
    Currency balanceDays;
    TDateTime day = start;
    const bool overdraft = CbteDefID == OverdraftDefinition;
    const auto countUntil = [&](TDateTime last) {
        for (; day <= last && day <= end; day = day.addDays(1)) {
            if (overdraft ? balance < Currency() : balance > Currency())
                balanceDays += overdraft ? -balance : balance;
        }
    };
    database.select(u"SELECT FEC_MOV, CTAMOV_OPER_ID, %1 FROM CTASMOV WHERE CTA_ID = ? AND FEC_MOV <= ? AND "
                    "CTAMOV_EST_ID NOT IN (0, 4) ORDER BY FEC_MOV, CTA_MOV_ID"_qs.arg(
                        dialect.selectExpression(u"IMPORTE"_qs, ftBCD)),
                    {CtaID, SqlDialect::dateText(end)}, [&](const QSqlQuery& row) {
                        const TDateTime moved =
                            SqlDialect::parseDateTimeText(row.value(0).toString(), u"FEC_MOV"_qs).datePart();
                        // The days before this movement close on the balance before it.
                        countUntil(moved.addDays(-1));
                        const Currency amount = dialect.fromSqlValue(row.value(2), ftBCD, u"IMPORTE"_qs).toCurrency();
                        balance += row.value(1).toInt() == 2 ? -amount : amount;
                    });
    countUntil(end);
    return RoundDecimals(2, balanceDays * Tasa / 36500);
}

void AddSavingsInterestCalls(ServerModule& module)
{
    using namespace SavingsInterestDetail;
    module.addCall({14, u"CalcCtaEstimulo"_qs, {u"SessionID"_qs, u"CtaID"_qs, u"Fecha"_qs, u"Tasa"_qs, u"CbteDefID"_qs},
                    CallSession::FirstArgument, -1, calcCtaEstimulo});
    module.addCall({58, u"FindCtaCbteEnFecha"_qs, {u"SessionID"_qs, u"CbteDefID"_qs, u"CtaID"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, findCtaCbteEnFecha});
}
