#include "server/vouchers/CreditLineCalls.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"

#include <QSqlQuery>
#include <QStringList>

namespace CreditLineCallsDetail {

void add(ServerModule& module, int number, const char16_t* name, QStringList arguments,
         std::function<Variant(CallContext&)> method)
{
    arguments.prepend(u"SessionID"_qs);
    module.addCall({number, QString::fromUtf16(name), arguments, CallSession::FirstArgument, -1, std::move(method)});
}

// A date the arithmetic needs; an empty or zero date is refused rather than
// read as 1899-12-30.
QString dateArgument(const CallContext& context, int index)
{
    const Variant& value = context.arguments.at(index);
    if (value.isEmptyOrNull() || value.toDateTime().value() <= 0)
        throw Exception(u"Falta la fecha."_qs);
    return SqlDialect::dateText(value.toDateTime());
}

// The period of a table in force at a date: the latest one started by then
// whose end, when it has one, is not before it.
const QString InForce = u"d.FEC_INI <= ? AND (d.FEC_FIN IS NULL OR d.FEC_FIN >= ?)"_qs;

// A date no period covers although one ended before it and another starts
// after it: a gap in the table, which no rate may be read from.
bool fallsBetweenPeriods(Database& database, int table, const QString& day)
{
    return database.scalar(u"SELECT COUNT(*) FROM TASAS_INT_DET d WHERE d.TASAS_INT_ID = ? AND d.FEC_FIN < ?"_qs,
                           {table, day})
                   .toInt()
               > 0
           && database.scalar(u"SELECT COUNT(*) FROM TASAS_INT_DET d WHERE d.TASAS_INT_ID = ? AND d.FEC_INI > ?"_qs,
                              {table, day})
                      .toInt()
                  > 0
           && database.scalar(u"SELECT COUNT(*) FROM TASAS_INT_DET d WHERE d.TASAS_INT_ID = ? AND %1"_qs.arg(InForce),
                              {table, day, day})
                      .toInt()
                  == 0;
}

Variant isLineUsed(CallContext& context) { return IsCreditLineUsed(context.database, context.arguments.at(1).toInt()); }

Variant rateAtDate(CallContext& context)
{
    dateArgument(context, 2); // refuses an empty date
    return CreditRateAt(context.database, context.arguments.at(1).toInt(), context.arguments.at(2).toDateTime());
}

// The line's default table first, then the others in the order they were
// given to it; the first with a period in force answers.
Variant lineRateRow(CallContext& context)
{
    const int line = context.arguments.at(1).toInt();
    const QString day = dateArgument(context, 2);
    const QVariant row = context.database.scalar(
        u"SELECT d.TASAS_INT_DET_ID FROM LINEA_TASAS l JOIN TASAS_INT_DET d ON d.TASAS_INT_ID = l.TASAS_INT_ID "
        "WHERE l.LN_CRED_ID = ? AND %1 ORDER BY CASE WHEN l.DEFECTO = 'S' THEN 0 ELSE 1 END, l.LN_TASA_ID, "
        "d.FEC_INI DESC, d.TASAS_INT_DET_ID DESC LIMIT 1"_qs
            .arg(InForce),
        {line, day, day});
    return row.isValid() && !row.isNull() ? row.toInt() : -1;
}

} // namespace CreditLineCallsDetail

Currency CreditRateAt(Database& database, int table, TDateTime date)
{
    using namespace CreditLineCallsDetail;
    const QString day = SqlDialect::dateText(date);
    if (database.scalar(u"SELECT COUNT(*) FROM TASAS_INT WHERE TASAS_INT_ID = ?"_qs, {table}).toInt() == 0)
        throw Exception(u"La tasa de interés %1 no existe."_qs.arg(table));
    Currency rate;
    database.select(u"SELECT d.PORC_TASA FROM TASAS_INT_DET d WHERE d.TASAS_INT_ID = ? AND %1 "
                            "ORDER BY d.FEC_INI DESC, d.TASAS_INT_DET_ID DESC LIMIT 1"_qs.arg(InForce),
                            {table, day, day}, [&](const QSqlQuery& row) {
                                rate = database.dialect()
                                           .fromSqlValue(row.value(0), ftBCD, u"PORC_TASA"_qs)
                                           .toCurrency();
                            });
    if (rate.isZero() && fallsBetweenPeriods(database, table, day))
        throw Exception(u"La tasa de interés %1 no tiene un porcentaje vigente al %2: la fecha cae entre dos de sus "
                        "períodos."_qs.arg(table).arg(DateToStr(date)));
    return rate;
}

bool IsCreditLineUsed(Database& database, int line)
{
    return database.scalar(u"SELECT COUNT(*) FROM CBTES WHERE LN_CRED_ID = ?"_qs, {line}).toInt() > 0;
}

void AddCreditLineCalls(ServerModule& module)
{
    using namespace CreditLineCallsDetail;
    add(module, 27, u"IsLineaCreditoUsada", {u"LnCredID"_qs}, isLineUsed);
    add(module, 87, u"GetTasaInt", {u"TasaIntID"_qs, u"Fecha"_qs}, rateAtDate);
    add(module, 98, u"GetLineaTasaIntDetID", {u"LnCredID"_qs, u"Fecha"_qs}, lineRateRow);
}
