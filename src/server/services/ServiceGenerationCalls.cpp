/*
 * Tells whether a member's service period is already billed, whether a credit is still owed, and
 * which services are in force on a date. A number of days becomes months in ServicePeriodMonths,
 * and ServiceVoucherInPeriod turns those months into a window of dates to search.
 * MemberServicePeriodMonths gets the same count from the stored service instead of from a caller.
 * Both voucher searches leave out state 0.
 */
#include "server/services/ServiceGenerationCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace ServiceGenerationCallsDetail {

// A missing or blank date raises an error, so no search runs on a default date. The index counts
// the session as argument 0: the date is 5 in call 56 and 2 in call 74.
TDateTime dateArgument(const VariantArray& arguments, int index)
{
    if (index >= arguments.size() || arguments[index].isEmptyOrNull())
        throw Exception(u"Falta el período del comprobante."_qs);
    return arguments[index].toDateTime();
}

TDateTime firstOfMonth(TDateTime date) { return TDateTime::encodeDate(date.year(), date.month(), 1); }

// A service's billing period, as the generator reads it from its first
// service and the save's rule from the stored member's.
const QString PeriodJoinSql = u"LEFT JOIN PERIODOS P ON P.PERIODO_ID = S.PERIODO_ID"_qs;
// A service without a period, or with one that has no days, counts as 30 days, which makes one
// month.
const QString ServiceDaysSql = u"COALESCE(P.DIAS, 30)"_qs;

// Blank days are passed on as 0, which ServicePeriodMonths still turns into one month.
Variant findCbteEnPeriodo(CallContext& context)
{
    const VariantArray& arguments = context.arguments;
    const double days = arguments[4].isEmptyOrNull() ? 0 : arguments[4].toDouble();
    return int(ServiceVoucherInPeriod(context.database, arguments[1].toInt(), arguments[2].toInt(),
                                      ServicePeriodMonths(days), dateArgument(arguments, 5)));
}

Variant hasCreditosVigentes(CallContext& context)
{
    // The limit is the last day of the date's month: for 10 March it is 31 March, so a credit
    // issued on the 20th counts too. SALDO is the balance as stored now, not as it stood in that
    // month.
    const TDateTime month = firstOfMonth(dateArgument(context.arguments, 2));
    const QVariant found = context.database.scalar(
        u"SELECT COUNT(*) FROM CBTES WHERE ID = ? AND LN_CRED_ID >= 1 AND CBTE_EST_ID <> 0 AND FEC_EMISION <= ? "
        "AND SALDO > 0"_qs,
        {context.arguments[1].toInt(), SqlDialect::dateText(month.addMonths(1).addDays(-1))});
    return found.toInt() > 0;
}

} // namespace ServiceGenerationCallsDetail

// Rounding to the nearest month takes 30 days to 1, 60 to 2 and 365 to 12. The floor of 1 covers 0
// and short periods: 15 days would round to 0.
int ServicePeriodMonths(double days) { return std::max(1, int(std::lround(days / 30.5))); }

qint64 ServiceVoucherInPeriod(Database& database, int CliID, int CbteDefID, int months, TDateTime date,
                              qint64 except)
{
    using namespace ServiceGenerationCallsDetail;
    const TDateTime month = firstOfMonth(date);
    // The window ends with the date's month and reaches back: 15 April with 2 months gives 1 March
    // to 30 April. The floor is repeated for callers that pass their own count, since 0 months
    // would start the window after its end and find nothing.
    const TDateTime from = month.addMonths(1 - std::max(1, months));
    const TDateTime to = month.addMonths(1).addDays(-1);
    const QVariant found = database.scalar(
        u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND ID = ? AND FEC_IMPUT >= ? AND FEC_IMPUT <= ? "
        "AND CBTE_EST_ID <> 0 AND CBTE_ID <> ?"_qs,
        {CbteDefID, CliID, SqlDialect::dateText(from), SqlDialect::dateText(to), except});
    // MAX over no rows is null, which becomes the 0 that means none.
    return found.isNull() ? 0 : found.toLongLong();
}

// When several services are in force the lowest CLI_SERV_ID decides. Null here means that no
// service was found, because a missing period already reads as 30 days; it becomes 0 and then one
// month.
int MemberServicePeriodMonths(Database& database, int CliID, int CbteDefID, TDateTime date)
{
    using namespace ServiceGenerationCallsDetail;
    const QString day = SqlDialect::dateText(date);
    const QVariant days = database.scalar(
        u"SELECT %1 FROM CLI_SERVICIOS S %2 WHERE S.CLI_ID = ? AND S.CBTEDEF_ID = ? AND S.FEC_INI <= ? "
        "AND S.FEC_FIN >= ? ORDER BY S.CLI_SERV_ID LIMIT 1"_qs.arg(ServiceDaysSql, PeriodJoinSql),
        {CliID, CbteDefID, day, day});
    return ServicePeriodMonths(days.isNull() ? 0 : days.toDouble());
}

void AddServiceGenerationCalls(ServerModule& module)
{
    using namespace ServiceGenerationCallsDetail;
    module.addCall({56, u"FindCliCbteEnPeriodo"_qs,
                    {u"SessionID"_qs, u"CliID"_qs, u"CbteDefID"_qs, u"Valor"_qs, u"Dias"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, findCbteEnPeriodo});
    module.addCall({74, u"HasCliCreditosVigentes"_qs, {u"SessionID"_qs, u"CliID"_qs, u"Fecha"_qs},
                    CallSession::FirstArgument, -1, hasCreditosVigentes});
}

std::shared_ptr<const ProviderDecl> ServicesInForceProvider()
{
    using namespace ServiceGenerationCallsDetail;
    // The alias must stay S and the period's P, as the shared SQL pieces name them. Both date
    // limits are inclusive, and a service with a null FEC_FIN does not match.
    return ProviderBuilder(u"tbCliServicios", Tables::CliServicios(), u"S")
        .join(u"JOIN ARTICULOS A ON A.ART_ID = S.ART_ID "_qs + PeriodJoinSql)
        .take({u"CLI_SERV_ID", u"CLI_ID", u"CBTEDEF_ID", u"CONV_ID", u"PERIODO_ID"})
        .computed(u"DIAS", ServiceDaysSql, ftSmallint)
        .take({u"VENC_DIA_CUSTOM", u"EXT_FUNC_ID", u"IMPORTE", u"PORC_DTO", u"ART_ID"})
        .computed(u"COD_ART", u"A.COD_ART", ftString, 15)
        .computed(u"TEXTO", u"COALESCE(NULLIF(S.TEXTO, ''), A.DESCRIPCION)", ftString, 350)
        .computed(u"ART_CLASIF_ID", u"A.ART_CLASIF_ID", ftSmallint)
        .take({u"FEC_INI", u"FEC_FIN"})
        .where(u"S.CLI_ID = :CLI_ID AND S.CBTEDEF_ID = :CBTEDEF_ID AND S.FEC_INI <= :FECHA AND S.FEC_FIN >= :FECHA")
        .param(u"CLI_ID")
        .param(u"CBTEDEF_ID")
        .param(u"FECHA", ftDate)
        .readOnly()
        .build();
}
