#include "server/treasury/TreasuryCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace TreasuryCallsDetail {

constexpr int WaitingAtDestination = 2;
constexpr int ActionConfirm = 3;
constexpr int ActionAnnul = 0;

int intOr(const QVariant& value, int none) { return value.isValid() && !value.isNull() ? value.toInt() : none; }

// An account assigned to nobody is open to every user; once assigned, only
// to the users it is assigned to, at their computer or at any (no PC_ID).
int accountPermission(Database& database, int account, int user, const QString& computer)
{
    const QVariant assignments =
        database.scalar(u"SELECT COUNT(*) FROM PC_USR_CTA WHERE CTA_ID = ?"_qs, {account});
    if (intOr(assignments, 0) == 0)
        return 0;
    const QVariant mine = database.scalar(
        u"SELECT COUNT(*) FROM PC_USR_CTA a LEFT JOIN PCS p ON p.PC_ID = a.PC_ID "
        "WHERE a.CTA_ID = ? AND a.USR_ID = ? AND (a.PC_ID IS NULL OR UPPER(p.PC_NOMBRE) = UPPER(?))"_qs,
        {account, user, computer});
    return intOr(mine, 0) > 0 ? 1 : -1;
}

QString accountText(Database& database, int account)
{
    QString text = u"-"_qs;
    database.select(u"SELECT NRO_CTA, CUENTA FROM CUENTAS WHERE CTA_ID = ?"_qs, {account},
                    [&](const QSqlQuery& row) { text = row.value(0).toString() + u'-' + row.value(1).toString(); });
    return text;
}

Variant userComputerPermission(CallContext& context)
{
    const int user = CallSessionUser(context, 2);
    return accountPermission(context.database, CallArgument(context, 1).toInt(), user,
                             CallSessionComputer(context, 3));
}

Variant userComputerAccount(CallContext& context)
{
    const int user = CallSessionUser(context, 2);
    const int type = CallArgument(context, 1).toInt();
    const QString column = type < 100 ? u"t.PARENT_ID"_qs : u"c.CTA_TIPO_ID"_qs;
    return intOr(context.database.scalar(
                     u"SELECT a.CTA_ID FROM PC_USR_CTA a JOIN CUENTAS c ON c.CTA_ID = a.CTA_ID "
                     "LEFT JOIN CTAS_TIPOS t ON t.CTA_TIPO_ID = c.CTA_TIPO_ID LEFT JOIN PCS p ON p.PC_ID = a.PC_ID "
                     "WHERE a.USR_ID = ? AND %1 = ? AND c.CTA_EST_ID <> 2 "
                     "AND (a.PC_ID IS NULL OR UPPER(p.PC_NOMBRE) = UPPER(?)) "
                     "ORDER BY CASE WHEN a.DEFECTO = 'S' THEN 0 ELSE 1 END, a.PC_USR_CTA_ID LIMIT 1"_qs
                         .arg(column),
                     {user, type, CallSessionComputer(context, 3)}),
                 0);
}

// The state moves only from "waiting" and only once: two clerks confirming
// the same transfer at once leave one of them refused.
Variant confirmCashVoucher(CallContext& context)
{
    const int voucher = CallArgument(context, 1).toInt();
    const int action = CallArgument(context, 2).toInt();
    if (action != ActionConfirm && action != ActionAnnul)
        throw Exception(u"La acción %1 no existe para un comprobante de caja."_qs.arg(action));
    context.database.writeTransaction([&] {
        const QVariant account = context.database.scalar(u"SELECT CTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher});
        if (!account.isValid())
            throw Exception(u"El comprobante %1 no existe."_qs.arg(voucher));
        if (!account.isNull()
            && accountPermission(context.database, account.toInt(), context.user->userId, context.user->computerName)
                   < 0)
            throw Exception(u"No tiene permiso para operar sobre la cuenta: %1."_qs.arg(
                accountText(context.database, account.toInt())));
        const int changed = context.database.exec(
            u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
            {action == ActionConfirm ? 1 : 0, voucher, WaitingAtDestination});
        if (changed != 1)
            throw Exception(u"El comprobante ya no está pendiente de confirmación."_qs);
    });
    return Variant();
}

Variant accountCount(CallContext& context)
{
    return intOr(context.database.scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = ? AND ID = ?"_qs,
                                         {CallArgument(context, 1).toInt(), CallArgument(context, 2).toInt()}),
                 0);
}

// Until the account movements are on this server, an account has movements
// once a voucher is on it.
Variant accountHasMovements(CallContext& context)
{
    return intOr(context.database.scalar(u"SELECT COUNT(*) FROM CBTES WHERE CTA_ID = ?"_qs,
                                         {CallArgument(context, 1).toInt()}),
                 0)
           > 0;
}

Variant accountHolder(CallContext& context)
{
    const int kind = CallArgument(context, 1).toInt();
    const int id = CallArgument(context, 2).toInt();
    if (kind == 1)
        return intOr(context.database.scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {id}), -1);
    if (kind == 2)
        return intOr(context.database.scalar(u"SELECT PER_ID FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {id}), -1);
    return -1;
}

} // namespace TreasuryCallsDetail

void AddTreasuryCalls(ServerModule& module)
{
    using namespace TreasuryCallsDetail;
    AddVoucherCall(module, 2, u"GetUsrPcCtaPerm", {u"CtaID", u"UsrID", u"PcName"}, userComputerPermission);
    AddVoucherCall(module, 3, u"GetUsrPcCtaID", {u"CtaTipoID", u"UsrID", u"PcName"}, userComputerAccount);
    AddVoucherCall(module, 8, u"ConfirmCbteCaja", {u"CbteID", u"Accion"}, confirmCashVoucher);
    AddVoucherCall(module, 15, u"GetLastCtaNro", {u"BzoID", u"ID"}, accountCount);
    AddVoucherCall(module, 16, u"HasCtaMovs", {u"CtaID"}, accountHasMovements);
    AddVoucherCall(module, 78, u"GetBzoTitularPerID", {u"BzoID", u"ID"}, accountHolder);
}

const QList<int>& TreasuryCallNumbers()
{
    static const QList<int> numbers{2, 3, 8, 15, 16, 78};
    return numbers;
}
