/*
 * Decides whether a user may operate an account, either directly for one account or as an SQL
 * condition to place in a larger query. Both routes share one EXISTS over the assignments, so a
 * change to that rule reaches both.
 */
#include "server/treasury/AccountPermission.h"

#include "server/Database.h"

#include <QSqlQuery>

namespace AccountPermissionDetail {

constexpr int CashRoot = 1;
constexpr int BankRoot = 2;

// Assigned to the user at the computer, or at any.
QString assignedSql(const QString& account, const QString& user, const QString& computer)
{
    return u"EXISTS (SELECT 1 FROM PC_USR_CTA a LEFT JOIN PCS p ON p.PC_ID = a.PC_ID WHERE a.CTA_ID = %1 "
           "AND a.USR_ID = %2 AND (a.PC_ID IS NULL OR UPPER(p.PC_NOMBRE) = UPPER(%3)))"_qs.arg(account, user, computer);
}

} // namespace AccountPermissionDetail

int AccountPermission(Database& database, int account, int user, const QString& computer)
{
    using namespace AccountPermissionDetail;
    const QVariant root = database.scalar(u"SELECT CTA_TIPO_RAIZ FROM VW_CTAS WHERE CTA_ID = ?"_qs, {account});
    // An invalid value means no row came back, so there is no such account. A row whose root is
    // NULL is valid and goes on to the next test, which leaves it open to all.
    if (!root.isValid())
        return -1;
    if (root.isNull() || (root.toInt() != CashRoot && root.toInt() != BankRoot))
        return 0;
    const QVariant assigned =
        database.scalar(u"SELECT CASE WHEN %1 THEN 1 ELSE 0 END"_qs.arg(assignedSql(u"?"_qs, u"?"_qs, u"?"_qs)),
                        {account, user, computer});
    return assigned.toInt() > 0 ? 1 : -1;
}

QString OperableAccountSql(const QString& account, const QString& root, const QString& user, const QString& computer)
{
    using namespace AccountPermissionDetail;
    // Without the COALESCE, a NULL root would make NOT IN yield NULL instead of true, and an
    // unassigned account would drop out.
    return u"(COALESCE(%1, 0) NOT IN (%2, %3) OR %4)"_qs.arg(root).arg(CashRoot).arg(BankRoot).arg(
        assignedSql(account, user, computer));
}

QString AccountText(Database& database, int account)
{
    QString text = u"-"_qs;
    database.select(u"SELECT NRO_CTA, CUENTA FROM CUENTAS WHERE CTA_ID = ?"_qs, {account},
                    [&](const QSqlQuery& row) { text = row.value(0).toString() + u'-' + row.value(1).toString(); });
    return text;
}
