/*
 * Refuses a withdrawal from a client's or member's account when the voucher belongs to another
 * owner, and lets movements in other directions pass without a query.
 */
#include "server/treasury/MemberAccountOwner.h"

#include "common/Exceptions.h"
#include "server/Database.h"

#include <QSqlQuery>

namespace MemberAccountOwnerDetail {

constexpr int MovementOut = 2;
// The accounts of clients and members.
constexpr int ClientRoot = 3;

} // namespace MemberAccountOwnerDetail

void CheckWithdrawalOwner(Database& database, qint64 cbteId, int account, int direction, int valueType)
{
    using namespace MemberAccountOwnerDetail;
    if (direction != MovementOut)
        return;
    bool foreign = false;
    // An account under another root type gives no row, so foreign stays false and the withdrawal
    // passes.
    database.select(u"SELECT a.BZO_ID, a.ID, d.BZO_ID, c.ID FROM VW_CTAS a CROSS JOIN CBTES c "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "WHERE a.CTA_ID = ? AND a.CTA_TIPO_RAIZ = ? AND c.CBTE_ID = ?"_qs,
                    {account, ClientRoot, cbteId}, [&](const QSqlQuery& row) {
                        // An owner is the pair of object and id: id 15 under two different BZO_ID
                        // values is two owners.
                        foreign = row.value(0).toInt() != row.value(2).toInt()
                                  || row.value(1).toLongLong() != row.value(3).toLongLong();
                    });
    if (!foreign)
        return;
    const QString name =
        database.scalar(u"SELECT VAL_TIPO FROM VAL_TIPOS WHERE VAL_TIPO_ID = ?"_qs, {valueType}).toString();
    throw Exception(u"El tipo de valor [%1] está asociado con una cuenta que no corresponde al asociado."_qs.arg(name));
}
