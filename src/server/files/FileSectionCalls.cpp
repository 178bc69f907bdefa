/*
 * Turns a stored query's id and the caller's values into a packet of rows. Each section call takes
 * its values by argument position, binds them by name and passes them to sectionRows, which loads
 * the SQL through storedQuery and runs it in a ReadOnlyRunner with MaxSectionRows as its limit.
 * GetConvIDByCbte stands apart: it runs a fixed lookup on the voucher and no stored query.
 */
#include "server/files/FileSectionCalls.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ReadOnlyRunner.h"
#include "server/ServerModule.h"
#include "server/core/RecordSetQuery.h"

#include <QHash>
#include <QVariant>

namespace FileSectionCallsDetail {

QString storedQuery(Database& database, int queryId)
{
    const QVariant sql = database.scalar(u"SELECT QRY_SQL FROM QUERYS WHERE QRY_ID = ?"_qs, {queryId});
    // An invalid result is reported as a query not found and a blank text as a query without text,
    // so a wrong id can be told from an empty query.
    if (!sql.isValid())
        throw Exception(u"No se encontró la consulta %1 de la sección del archivo."_qs.arg(queryId));
    if (sql.toString().trimmed().isEmpty())
        throw Exception(u"La consulta %1 de la sección del archivo no tiene texto."_qs.arg(queryId));
    return sql.toString();
}

Variant date(const Variant& value)
{
    // An empty or null argument is bound as null and never reaches toDateTime.
    return value.isEmptyOrNull() ? Variant::null() : Variant(value.toDateTime());
}

Variant sectionRows(CallContext& context, const QHash<QString, Variant>& parameters)
{
    // In the section calls the query id is argument 1 and the values to bind start at argument 2.
    const QString sql = storedQuery(context.database, context.arguments.at(1).toInt());
    ReadOnlyRunner runner(context.database);
    return Variant(ReadOnlyRowsPacket(runner.select(sql, parameters, FileSectionCalls::MaxSectionRows)));
}

} // namespace FileSectionCallsDetail

namespace FileSectionCalls {

using namespace FileSectionCallsDetail;

Variant GetArchSecDataCbte(CallContext& context)
{
    return sectionRows(context, {{u"CBTE_ID"_qs, context.arguments.at(2).toInt64()}});
}

Variant GetConvIDByCbte(CallContext& context)
{
    // CONV_CLI_ID wins when both columns are filled: 7 and 9 give 7, NULL and 9 give 9. With both
    // NULL the result is null and the caller gets -1.
    const QVariant agreement = context.database.scalar(
        u"SELECT COALESCE(CONV_CLI_ID, CONV_PROV_ID) FROM CBTES WHERE CBTE_ID = ?"_qs,
        {context.arguments.at(1).toInt64()});
    return agreement.isNull() ? -1 : agreement.toInt();
}

Variant GetArchSecDataPeriodo(CallContext& context)
{
    return sectionRows(context,
                       {{u"FEC_INI"_qs, date(context.arguments.at(2))}, {u"FEC_FIN"_qs, date(context.arguments.at(3))}});
}

Variant GetArchSecDataCta(CallContext& context)
{
    return sectionRows(context, {{u"CTA_ID"_qs, context.arguments.at(2).toInt()},
                                 {u"FEC_INI"_qs, date(context.arguments.at(3))},
                                 {u"FEC_FIN"_qs, date(context.arguments.at(4))}});
}

Variant GetArchSecDataCbteDef(CallContext& context)
{
    return sectionRows(context, {{u"CBTEDEF_ID"_qs, context.arguments.at(2).toInt()},
                                 {u"FEC_INI"_qs, date(context.arguments.at(3))},
                                 {u"FEC_FIN"_qs, date(context.arguments.at(4))}});
}

} // namespace FileSectionCalls
