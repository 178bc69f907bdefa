#include "server/core/UserAdminRules.h"

#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ReadOnlyRunner.h"
#include "server/Session.h"
#include "server/core/RecordSetQuery.h"

namespace UserAdminRules {

bool StoredUserInGroup(Database& database, int userId, int group)
{
    const QVariant groups = database.scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {userId});
    return groups.isValid() && !groups.isNull() && BitIsActive(StrToFlags(groups.toByteArray()), group);
}

namespace {

bool holdsSysAdminGroup(const Variant& groups)
{
    return !groups.isEmptyOrNull() && BitIsActive(StrToFlags(groups.toBytes()), SysAdminGroup);
}

} // namespace

void GuardSysAdminGroupChange(const ApplyRow& row)
{
    const bool before = row.kind != ApplyKind::Insert && holdsSysAdminGroup(row.oldValues.value(u"GRUPOS"_qs));
    const bool after = row.kind != ApplyKind::Delete && holdsSysAdminGroup(row.current(u"GRUPOS"_qs));
    if (before == after)
        return;
    if (!StoredUserInGroup(row.database, row.userId(), SysAdminGroup))
        throw Exception(u"Solo un administrador del sistema puede dar o quitar el grupo de administradores del sistema."_qs);
}

void GuardStoredLookupText(const ApplyRow& row)
{
    if (row.kind != ApplyKind::Modify)
        return;
    const Variant sent = row.values.value(u"SQL_LOOKUP"_qs);
    if (sent.isUnassigned())
        return;
    if (sent.toString().trimmed() != row.oldValues.value(u"SQL_LOOKUP"_qs).toString().trimmed())
        throw Exception(u"La consulta de búsqueda de un parámetro no se modifica desde el programa."_qs);
}

Variant LookupRowsOfStoredText(Database& database, const QString& lookupText)
{
    const QString text = lookupText.trimmed();
    bool stored = false;
    if (!text.isEmpty())
        database.select(u"SELECT SQL_LOOKUP FROM PARAM WHERE SQL_LOOKUP IS NOT NULL"_qs, {},
                        [&](const QSqlQuery& row) {
                            if (row.value(0).toString().trimmed() == text)
                                stored = true;
                        });
    if (!stored)
        throw Exception(u"La consulta de búsqueda no pertenece a ningún parámetro."_qs);
    ReadOnlyRunner runner(database);
    return Variant(ReadOnlyRowsPacket(runner.select(text)));
}

} // namespace UserAdminRules
