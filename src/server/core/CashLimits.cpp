/*
 * Answers three calls about named cash limits: whether one is active, its value at a date, and the
 * day's total on an account. Arguments are checked by limitName and dateArgument before any query
 * runs, and bad ones raise an exception. Amounts pass through the SQL dialect on their way in from
 * the database and are handled as Currency.
 */
#include "server/core/CashLimits.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"

#include <QSqlQuery>

namespace CashLimitsDetail {

QString limitName(const Variant& argument)
{
    const QString name = argument.toString().trimmed();
    if (name.isEmpty())
        throw Exception(u"Falta el nombre del límite."_qs);
    return name;
}

// Drops the time of day, so that comparisons are made by whole days.
QString dateArgument(const Variant& argument)
{
    if (argument.type() != VarType::DateTime)
        throw Exception(u"La fecha del límite no es válida."_qs);
    return SqlDialect::dateText(argument.toDateTime().datePart());
}

} // namespace CashLimitsDetail

// Periods are not looked at here, so a limit can be active and still have no value at a given
// date.
Variant CashLimits::IsLimiteActivo(CallContext& context)
{
    const QString name = CashLimitsDetail::limitName(context.arguments[1]);
    return context.database
               .scalar(u"SELECT COUNT(*) FROM LIMITES l JOIN LIMITES_DET d ON d.LIMITE_ID = l.LIMITE_ID "
                       "WHERE l.LIMITE = ? AND l.ACTIVO = 'S' AND (d.USR_ID = ? OR d.USR_ID IS NULL)"_qs,
                       {name, context.user->userId})
               .toInt()
           > 0;
}

Variant CashLimits::GetLimiteValor(CallContext& context)
{
    using namespace CashLimitsDetail;
    const QString name = limitName(context.arguments[1]);
    const QString date = dateArgument(context.arguments[2]);
    const SqlDialect& dialect = context.database.dialect();
    Variant value = Variant::null();
    // The user's own row comes first, then the latest period.
    context.database.select(
        u"SELECT %1 FROM LIMITES l JOIN LIMITES_DET d ON d.LIMITE_ID = l.LIMITE_ID "
        "WHERE l.LIMITE = ? AND (d.USR_ID = ? OR d.USR_ID IS NULL) AND d.FEC_INI <= ? AND d.FEC_FIN >= ? "
        "ORDER BY CASE WHEN d.USR_ID IS NULL THEN 1 ELSE 0 END, d.FEC_INI DESC, d.LIMITE_DET_ID DESC"_qs.arg(
            dialect.selectExpression(u"d.VALOR"_qs, ftCurrency)),
        {name, context.user->userId, date, date}, [&](const QSqlQuery& row) {
            // Only the first row counts, so the ORDER BY decides: a user's own row starting in
            // January wins over a general one starting in March.
            if (value.isNull())
                value = Variant(dialect.fromSqlValue(row.value(0), ftCurrency, u"VALOR"_qs).toCurrency());
        });
    return value;
}

// Amounts are added up here, exactly, never by SQL SUM.
Variant CashLimits::GetLimiteAcumDia(CallContext& context)
{
    using namespace CashLimitsDetail;
    // Called only for its check; the total does not depend on the limit's name.
    limitName(context.arguments[1]);
    const int process = context.arguments[2].toInt();
    const int account = context.arguments[3].toInt();
    const QString date = dateArgument(context.arguments[4]);
    // The sum starts from the amount being entered: 100 entered over vouchers of 250 and 50 gives
    // 400, and with no vouchers the result is 100.
    Currency total = AmountOrZero(context.arguments[5]);
    const SqlDialect& dialect = context.database.dialect();
    context.database.select(u"SELECT %1 FROM CBTES WHERE PRC_ID = ? AND CTA_ID = ? AND FEC_EMISION = ? "
                            "AND CBTE_EST_ID <> 0"_qs.arg(dialect.selectExpression(u"IMPORTE"_qs, ftBCD)),
                            {process, account, date}, [&](const QSqlQuery& row) {
                                total += dialect.fromSqlValue(row.value(0), ftBCD, u"IMPORTE"_qs).toCurrency();
                            });
    return total;
}
