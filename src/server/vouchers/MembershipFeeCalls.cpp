/*
 * Answers three session calls about a member's fees in the month of a given date: the first fee's
 * key, the same for a list of members, and the balance still owed. The handlers share
 * MemberFeesOfMonthSql and bind its marks in a fixed order, members first and then the month's two
 * limits from monthOf.
 */
#include "server/vouchers/MembershipFeeCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QSqlQuery>

namespace MembershipFeeCallsDetail {

constexpr int FeeProcess = 2;

// A run asks for one packet of members at a time; this bounds the statement.
constexpr int MaxMembersAsked = 1000;

// Goes to the first of the next month and back one day, so month lengths need no table: any day of
// February 2024 gives 2024-02-01 and 2024-02-29.
QVariantList monthOf(const Variant& date)
{
    if (date.isEmptyOrNull())
        throw Exception(u"Falta el período de la cuota."_qs);
    const TDateTime day = date.toDateTime();
    const TDateTime first = TDateTime::encodeDate(day.year(), day.month(), 1);
    const TDateTime last = first.addMonths(1).addDays(-1);
    return {SqlDialect::dateText(first), SqlDialect::dateText(last)};
}

QVariantList memberAndMonth(const VariantArray& arguments)
{
    return QVariantList{arguments[1].toInt()} + monthOf(arguments[2]);
}

Variant getCliCuotaCbteID(CallContext& context)
{
    const QVariant found =
        context.database.scalar(MemberFeesOfMonthSql(u"MIN(c.CBTE_ID)"_qs), memberAndMonth(context.arguments));
    return found.isNull() ? 0 : found.toInt();
}

// Adds up the balances of the month's fees: 5000 and 1500 give 6500. A result of 0 means the fees
// are paid, so -1 is kept for a month without any fee.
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

// The answer has one entry for each member asked, in the same order, and 0 where no fee was found.
Variant getCliCuotasCbteIDs(CallContext& context)
{
    const Variant& asked = context.arguments[1];
    if (!asked.isArray())
        throw Exception(u"Los socios de la consulta de cuotas no son una lista."_qs);
    if (asked.count() > MaxMembersAsked)
        throw Exception(u"Se consultaron las cuotas de %1 socios; el máximo es %2."_qs.arg(asked.count()).arg(MaxMembersAsked));
    VariantArray found(asked.count(), Variant(0));
    // Returns before the query is built, because an empty IN () is not valid SQL.
    if (asked.count() == 0)
        return Variant(found);
    // A member asked twice is bound once but answered at both places: for 7, 9, 7 the binds are 7
    // and 9, and the fee of 7 goes to positions 0 and 2.
    QHash<int, QList<int>> positions;
    QVariantList binds;
    QStringList marks;
    for (int i = 0; i < asked.count(); ++i) {
        const int cliId = asked[i].toInt();
        if (!positions.contains(cliId)) {
            binds.append(cliId);
            marks.append(u"?"_qs);
        }
        positions[cliId].append(i);
    }
    binds += monthOf(context.arguments[2]);
    const QString sql =
        MemberFeesOfMonthSql(u"c.ID, MIN(c.CBTE_ID)"_qs, u"c.ID IN (%1)"_qs.arg(marks.join(u", "_qs))) + u" GROUP BY c.ID"_qs;
    context.database.select(sql, binds, [&](const QSqlQuery& row) {
        for (int position : positions.value(row.value(0).toInt()))
            found[position] = row.value(1).toInt();
    });
    return Variant(found);
}

} // namespace MembershipFeeCallsDetail

void AddMembershipFeeCalls(ServerModule& module)
{
    using namespace MembershipFeeCallsDetail;
    module.addCall({5, u"GetCliCuotaCbteID"_qs, {u"SessionID"_qs, u"CliID"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, getCliCuotaCbteID});
    module.addCall({125, u"GetCliCuotasCbteIDs"_qs, {u"SessionID"_qs, u"CliIDs"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, getCliCuotasCbteIDs});
    module.addCall({11, u"GetCuotaSaldo"_qs, {u"SessionID"_qs, u"CliID"_qs, u"Fecha"_qs}, CallSession::FirstArgument,
                    -1, getCuotaSaldo});
}

// The fee definitions first: each then finds the member's month in the
// entity's index, however many fees the member has had.
QString MemberFeesOfMonthSql(const QString& columns, const QString& members)
{
    // The members' condition stands before the dates, which fixes the callers' bind order.
    // Vouchers in state 0 are left out.
    return u"SELECT %1 FROM CBTE_DEF d CROSS JOIN CBTES c WHERE d.PRC_ID = %2 AND c.CBTEDEF_ID = d.CBTEDEF_ID "
           "AND %3 AND c.FEC_IMPUT >= ? AND c.FEC_IMPUT <= ? AND c.CBTE_EST_ID <> 0"_qs.arg(columns)
        .arg(MembershipFeeCallsDetail::FeeProcess)
        .arg(members);
}
