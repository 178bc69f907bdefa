/*
 * Declares the data providers for processes, their sections and their logs. The section provider
 * is the one not marked read-only. The log list and the single log row share the visibleLogs
 * condition and the session parameter it reads, so a log left out of the list cannot be opened by
 * its id either.
 */
#include "server/files/ProcessProviders.h"

#include "server/CoreSchema.h"
#include "server/ProviderColumns.h"
#include "server/Session.h"
#include "server/TableDecl.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/treasury/ValueRulesSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace ProcessProvidersDetail {

// Bound by the server to 1 for a system administrator, who alone reads the
// logs of the transfer-files process.
constexpr char16_t AdminParam[] = u"SESSION_SYSADMIN";

// For the alias PRCLOGS this gives (PRCLOGS.PRC_ID <> 49 OR :SESSION_SYSADMIN = 1). The outer
// parentheses must stay: processLogRow puts the condition after an AND, and without them the OR
// would let an administrator's request for one log match all of them. A provider that uses this
// must also declare AdminParam with sessionGroupParam, or the parameter has no value.
QString visibleLogs(const QString& alias)
{
    return u"(%1.PRC_ID <> %2 OR :%3 = 1)"_qs.arg(alias).arg(TransferFilesProcess).arg(QString::fromUtf16(AdminParam));
}

std::shared_ptr<ProviderDecl> processes()
{
    ProviderBuilder provider(u"prProcesos", Tables::Procesos(), u"PROCESOS");
    return provider.take({u"PRC_ID", u"PROCESO", u"NOTA", u"FEC_UPD"})
        .searchable(u"PROCESO", u"Proceso")
        .param(u"BZO_ID", ftSmallint)
        .readOnly()
        .build();
}

// A process's sections. The kind's and the table's names come with the row
// for display only; the server writes the ids.
std::shared_ptr<ProviderDecl> processSections()
{
    // The process is an inner join, but the kind and the table are left joins, so a section whose
    // PRCSEC_ID or TBL_ID is NULL or matches nothing is still listed, without that name. The take
    // and DescribeWith calls alternate to keep each id next to its name.
    ProviderBuilder provider(u"prPrcSecDef", Tables::PrcSecDef(), u"PRCSECDEF");
    provider.take({u"PRCSECDEF_ID", u"PRC_ID"})
        .join(u"JOIN PROCESOS P ON P.PRC_ID = PRCSECDEF.PRC_ID "
              "LEFT JOIN PRC_SEC S ON S.PRCSEC_ID = PRCSECDEF.PRCSEC_ID "
              "LEFT JOIN TABLAS T ON T.TBL_ID = PRCSECDEF.TBL_ID");
    DescribeWith(provider, Tables::Procesos(), u"P", {u"PROCESO"});
    provider.take({u"PRCSEC_ID"});
    DescribeWith(provider, Tables::PrcSec(), u"S", {u"PRC_SECCION"});
    provider.take({u"TBL_ID"});
    DescribeWith(provider, Tables::Tablas(), u"T", {u"TABLA"});
    // The sections are read for one process at a time, given by PRC_ID.
    return provider.take({u"ID"})
        .where(u"PRCSECDEF.PRC_ID = :PRC_ID")
        .param(u"PRC_ID", ftSmallint)
        .build();
}

std::shared_ptr<ProviderDecl> processLogs()
{
    ProviderBuilder provider(u"prPrcLogs", Tables::PrcLogs(), u"PRCLOGS");
    // Left joins keep a log whose process, object or user has no matching row. Several logs can
    // carry the same FEC_HORA, so PRC_LOG_ID completes the key and tells them apart.
    provider.take({u"PRC_LOG_ID", u"PRC_ID", u"BZO_ID", u"ID", u"LOG_MSG", u"LOG_DESCRIPCION", u"USR_ID", u"FEC_HORA"})
        .join(u"LEFT JOIN PROCESOS PRC ON PRC.PRC_ID = PRCLOGS.PRC_ID "
              "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = PRCLOGS.BZO_ID "
              "LEFT JOIN USUARIOS U ON U.USR_ID = PRCLOGS.USR_ID")
        .computed(u"PROCESO", u"PRC.PROCESO", ftString, 80)
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 50)
        .searchable(u"PROCESO", u"Proceso")
        .searchable(u"LOG_DESCRIPCION", u"Descripción")
        // The browser asks for one period of FEC_HORA, which the date index serves.
        .keys({u"FEC_HORA", u"PRC_LOG_ID"})
        .where(visibleLogs(u"PRCLOGS"_qs))
        .sessionGroupParam(AdminParam, SysAdminGroup)
        .param(u"BZO_ID", ftSmallint)
        .readOnly();
    return provider.build();
}

std::shared_ptr<ProviderDecl> processLogRow()
{
    ProviderBuilder provider(u"prPrcLog", Tables::PrcLogs(), u"PRCLOGS");
    // Takes the whole row, with columns the list leaves out, such as IS_COMPRESSED.
    provider.takeAll()
        .join(u"LEFT JOIN PROCESOS PRC ON PRC.PRC_ID = PRCLOGS.PRC_ID "
              "LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = PRCLOGS.BZO_ID "
              "LEFT JOIN USUARIOS U ON U.USR_ID = PRCLOGS.USR_ID")
        .computed(u"PROCESO", u"PRC.PROCESO", ftString, 80)
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 50);
    // For a user outside SysAdminGroup, the id of a log of process 49 gives an empty result, the
    // same as an id that does not exist.
    return provider.where(u"PRCLOGS.PRC_LOG_ID = :PRC_LOG_ID AND "_qs + visibleLogs(u"PRCLOGS"_qs))
        .param(u"PRC_LOG_ID")
        .sessionGroupParam(AdminParam, SysAdminGroup)
        .readOnly()
        .build();
}

} // namespace ProcessProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ProcessProviders()
{
    using namespace ProcessProvidersDetail;
    return {processes(), processSections(), processLogs(), processLogRow()};
}
