/*
 * Checks a row on its way to being saved and refuses it by throwing an exception. The two rules
 * are independent; each first returns quietly for rows it has no say in, then asks the database
 * through the row itself, and neither changes any data.
 */
#include "server/persons/ClientSaveRules.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/Session.h"
#include "server/core/UserAdminRules.h"

#include <QVariant>

namespace ClientSaveRulesDetail {

constexpr int ClientBzoID = 1;
constexpr int CurrentAccountType = 301;

// A missing or non-numeric parameter gives -1, so no client with a positive key is taken for the
// generic one.
qint64 genericClientId(Database& database)
{
    bool ok = false;
    const qint64 id = database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'CliGenID'"_qs).toLongLong(&ok);
    return ok ? id : -1;
}

} // namespace ClientSaveRulesDetail

namespace ClientSaveRules {

void genericClient(ApplyRow& row)
{
    if (row.kind == ApplyKind::Insert)
        return;
    // The stored key decides, so a change that also rewrites CLI_ID is still judged by the client
    // it started from.
    const qint64 id = row.oldValues.value(u"CLI_ID"_qs).toInt64();
    if (id != ClientSaveRulesDetail::genericClientId(row.database))
        return;
    if (!UserAdminRules::StoredUserInGroup(row.database, row.userId(), SysAdminGroup))
        throw Exception(u"Solo un administrador del sistema puede modificar el cliente genérico."_qs);
}

void oneCurrentAccount(ApplyRow& row)
{
    using namespace ClientSaveRulesDetail;
    if (row.kind == ApplyKind::Delete)
        return;
    if (row.current(u"BZO_ID"_qs).toInt() != ClientBzoID || row.current(u"CTA_TIPO_ID"_qs).toInt() != CurrentAccountType)
        return;
    const Variant owner = row.current(u"ID"_qs);
    if (owner.isEmptyOrNull() || owner.toInt64() < 1)
        return;
    // A modified account leaves itself out of the count, or saving a client's only account again
    // would find one and be refused. An inserted row has no stored key and passes 0.
    const QVariant self = row.kind == ApplyKind::Modify ? QVariant(row.oldValues.value(u"CTA_ID"_qs).toInt64()) : QVariant(0);
    const int others = row.database
                           .scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = ? AND ID = ? AND CTA_TIPO_ID = ? "
                                   "AND CTA_ID <> ?"_qs,
                                   {ClientBzoID, owner.toInt64(), CurrentAccountType, self})
                           .toInt();
    if (others > 0)
        throw Exception(u"El cliente ya tiene una cuenta corriente."_qs);
}

} // namespace ClientSaveRules
