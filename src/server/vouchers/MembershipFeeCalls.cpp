#include "server/vouchers/MembershipFeeCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"

#include <QDate>
#include <QSqlQuery>

namespace MembershipFeeCallsDetail {

constexpr int FeeProcess = 2;

QVariantList memberAndMonth(const VariantArray& arguments)
{
    if (arguments[2].isEmptyOrNull())
        throw Exception(u"Falta el período de la cuota."_qs);
    const TDateTime date = arguments[2].toDateTime();
    const TDateTime first = TDateTime::encodeDate(date.year(), date.month(), 1);
    const TDateTime last = first.addMonths(1).addDays(-1);
    return {arguments[1].toInt(), SqlDialect::dateText(first), SqlDialect::dateText(last)};
}

Variant getCliCuotaCbteID(CallContext& context)
{
    const QVariant found =
        context.database.scalar(MemberFeesOfMonthSql(u"MIN(c.CBTE_ID)"_qs), memberAndMonth(context.arguments));
    return found.isNull() ? 0 : found.toInt();
}

Variant getCuotaSaldo(CallContext& context)
{
    const SqlDialect& dialect = context.database.dialect();
    bool any = false;
    Currency owed;
    context.database.select(MemberFeesOfMonthSql(dialect.selectExpression(u"c.SALDO"_qs, ftBCD)),
                            memberAndMonth(context.arguments), [&](const QSqlQuery& row) {
                                any = true;
                                owed += dialect.fromSqlValue(row.value(0), ftBCD, u"SALDO"_qs).toCurrency();
                            });
    return any ? owed : Currency::fromInt(-1);
}

} // namespace MembershipFeeCallsDetail

void AddMembershipFeeCalls(ServerModule& module)
{
    using namespace MembershipFeeCallsDetail;
    module.addCall({5, u"GetCliCuotaCbteID"_qs, {u"SessionID"_qs, u"CliID"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, getCliCuotaCbteID});
    module.addCall({11, u"GetCuotaSaldo"_qs, {u"SessionID"_qs, u"CliID"_qs, u"Fecha"_qs}, CallSession::FirstArgument,
                    -1, getCuotaSaldo});
}

// The fee definitions first: each then finds the member's month in the
// entity's index, however many fees the member has had.
QString MemberFeesOfMonthSql(const QString& columns)
{
    return u"SELECT %1 FROM CBTE_DEF d CROSS JOIN CBTES c WHERE d.PRC_ID = %2 AND c.CBTEDEF_ID = d.CBTEDEF_ID "
           "AND c.ID = ? AND c.FEC_IMPUT >= ? AND c.FEC_IMPUT <= ? AND c.CBTE_EST_ID <> 0"_qs.arg(columns)
        .arg(MembershipFeeCallsDetail::FeeProcess);
}
