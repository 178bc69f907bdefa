/*
 * Answers a module call that returns the fee of a category on a given day, read from the PLANESDET
 * range that holds it.
 */
#include "server/core/PlanCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"

#include <QSqlQuery>

namespace PlanCallsDetail {

Variant GetCliPlanImporte(CallContext& context)
{
    // Arguments follow the registered order: session, plan, date. A missing date raises an error,
    // so it cannot be mistaken for a fee of zero.
    const Variant& date = context.arguments[2];
    if (date.isEmptyOrNull())
        throw Exception(u"Falta la fecha del importe de la categoría."_qs);
    const QString day = SqlDialect::dateText(date.toDateTime());
    const SqlDialect& dialect = context.database.dialect();
    // Zero is the answer when no range holds the day.
    Variant amount = Variant(Currency());
    // Ranges of a category do not overlap; should they, the latest start wins.
    context.database.select(
        u"SELECT %1 FROM PLANESDET WHERE PLAN_ID = ? AND FEC_INI <= ? AND FEC_FIN >= ? ORDER BY FEC_INI DESC, "
        "PLAN_DET_ID DESC"_qs.arg(dialect.selectExpression(u"IMPORTE"_qs, ftBCD)),
        {context.arguments[1].toInt(), day, day}, [&](const QSqlQuery& row) {
            // The query has no row limit, so rows after the first are ignored; taking them would
            // replace the latest start with an older one.
            if (row.at() == 0)
                amount = dialect.fromSqlValue(row.value(0), ftBCD, u"IMPORTE"_qs);
        });
    return amount;
}

} // namespace PlanCallsDetail

void AddPlanCalls(ServerModule& module)
{
    module.addCall({12, u"GetCliPlanImporte"_qs, {u"SessionID"_qs, u"PlanID"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, PlanCallsDetail::GetCliPlanImporte});
}
