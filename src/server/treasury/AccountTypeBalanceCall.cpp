/*
 * Adds up the balances of the accounts of one type at a date and registers the sum as a call. The
 * ids are read into a list first and each account is then balanced on its own, so the work grows
 * with the number of accounts.
 */
#include "server/treasury/AccountTypeBalanceCall.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/treasury/AccountBalances.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace AccountTypeBalanceCallDetail {

Variant accountTypeBalance(CallContext& context)
{
    const Variant& day = CallArgument(context, 1);
    if (day.isEmptyOrNull())
        throw Exception(u"Falta la fecha."_qs);
    // A type that is not numeric is looked up as 0.
    const Variant& type = CallArgument(context, 2);
    QList<int> accounts;
    context.database.select(u"SELECT CTA_ID FROM CUENTAS WHERE CTA_TIPO_ID = ? ORDER BY CTA_ID"_qs,
                            {type.isNumeric() ? type.toInt() : 0},
                            [&accounts](const QSqlQuery& row) { accounts.append(row.value(0).toInt()); });
    Currency total;
    for (int account : accounts)
        total += AccountBalance(context.database, account, day.toDateTime(), AccountBalancePart::Whole);
    return total;
}

} // namespace AccountTypeBalanceCallDetail

void AddAccountTypeBalanceCall(ServerModule& module)
{
    AddVoucherCall(module, 13, u"GetCtaTipoSaldo", {u"Fecha", u"CtaTipoID"},
                   AccountTypeBalanceCallDetail::accountTypeBalance);
}
