#include "server/treasury/AccountPermission.h"

#include "server/Database.h"

#include <QSqlQuery>

namespace AccountPermissionDetail {

constexpr int CashRoot = 1;
constexpr int BankRoot = 2;

} // namespace AccountPermissionDetail

int AccountPermission(Database& database, int account, int user, const QString& computer)
{
    using namespace AccountPermissionDetail;
    const QVariant root = database.scalar(u"SELECT CTA_TIPO_RAIZ FROM VW_CTAS WHERE CTA_ID = ?"_qs, {account});
    if (!root.isValid())
        return -1;
    if (root.isNull() || (root.toInt() != CashRoot && root.toInt() != BankRoot))
        return 0;
    const QVariant assigned = database.scalar(
        u"SELECT COUNT(*) FROM PC_USR_CTA a LEFT JOIN PCS p ON p.PC_ID = a.PC_ID "
        "WHERE a.CTA_ID = ? AND a.USR_ID = ? AND (a.PC_ID IS NULL OR UPPER(p.PC_NOMBRE) = UPPER(?))"_qs,
        {account, user, computer});
    return assigned.toInt() > 0 ? 1 : -1;
}

QString AccountText(Database& database, int account)
{
    QString text = u"-"_qs;
    database.select(u"SELECT NRO_CTA, CUENTA FROM CUENTAS WHERE CTA_ID = ?"_qs, {account},
                    [&](const QSqlQuery& row) { text = row.value(0).toString() + u'-' + row.value(1).toString(); });
    return text;
}
