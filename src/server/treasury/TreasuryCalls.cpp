/*
 * Answers numbered client calls about accounts: permissions, balances, limits, holders and the
 * confirmation of cash vouchers. AddTreasuryCalls ties each number and name to a handler, which
 * reads its arguments by position, counting from 1 in the order of the names registered. Most
 * handlers are a single lookup, with intOr turning a missing result into a fixed number.
 * confirmCashVoucher is the one that opens a write transaction. TreasuryCallNumbers repeats the
 * registered numbers and has to be kept in step with them.
 */
#include "server/treasury/TreasuryCalls.h"

#include "common/AccountPermissionRefusal.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/treasury/AccountBalances.h"
#include "server/treasury/AccountPermission.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace TreasuryCallsDetail {

constexpr int WaitingAtDestination = 2;
// Action codes come from the client and are not voucher states: confirming arrives as 3 but stores
// state 1.
constexpr int ActionConfirm = 3;
constexpr int ActionAnnul = 0;
constexpr int ClientOwner = 1;

// An invalid QVariant means no row and a null one a NULL column; both give none.
int intOr(const QVariant& value, int none) { return value.isValid() && !value.isNull() ? value.toInt() : none; }

int accountArgument(const CallContext& context) { return CallArgument(context, 1).toInt(); }

// A missing date raises instead of falling back to a default day, so no balance is worked out for
// a day nobody asked for.
TDateTime dateArgument(const CallContext& context, int index)
{
    const Variant& value = CallArgument(context, index);
    if (value.isEmptyOrNull())
        throw Exception(u"Falta la fecha."_qs);
    return value.toDateTime();
}

// The balance filter: no filter, one value type or a list of them.
QList<int> valueTypesOf(const Variant& filter)
{
    // An empty list stands for no filter.
    QList<int> types;
    if (filter.isEmptyOrNull())
        return types;
    try {
        // A single type becomes a list of one, so 7 gives {7}.
        if (!filter.isArray())
            return {filter.toInt()};
        for (const Variant& type : filter.array())
            types.append(type.toInt());
    } catch (const Exception&) {
        // Replaces the conversion error with one that shows the filter as it was received.
        throw Exception(u"El filtro de saldo %1 no es una lista de tipos de valor."_qs.arg(filter.debugText()));
    }
    return types;
}

Variant userComputerPermission(CallContext& context)
{
    const int user = CallSessionUser(context, 2);
    return AccountPermission(context.database, accountArgument(context), user, CallSessionComputer(context, 3));
}

// Finds the account assigned to the user for a type at a computer, or 0 if there is none.
// Assignments without a computer count for every computer, and accounts in state 2 are skipped.
// The one marked as default wins, then the lowest PC_USR_CTA_ID.
Variant userComputerAccount(CallContext& context)
{
    const int user = CallSessionUser(context, 2);
    const int type = CallArgument(context, 1).toInt();
    // Numbers below 100 name a parent type and match any account type under it; 201, for example,
    // must be the account's own type. Only this column name is put into the SQL text, the values
    // are bound.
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

// Covers the whole balance, narrowed to the value types of the filter; the two balance calls below
// take no filter and ask for one part each.
Variant filteredBalance(CallContext& context)
{
    return AccountBalance(context.database, accountArgument(context), dateArgument(context, 2),
                          AccountBalancePart::Whole, valueTypesOf(CallArgument(context, 3)));
}

Variant pendingCreditingBalance(CallContext& context)
{
    return AccountBalance(context.database, accountArgument(context), dateArgument(context, 2),
                          AccountBalancePart::PendingCrediting);
}

Variant creditedBalance(CallContext& context)
{
    return AccountBalance(context.database, accountArgument(context), dateArgument(context, 2),
                          AccountBalancePart::Credited);
}

// The month is the due date's, or the issue date's for a voucher due on no day.
Variant limitTotals(CallContext& context)
{
    const Variant& due = CallArgument(context, 3);
    // A date whose day part equals a default TDateTime also counts as no due date, not just an
    // empty argument.
    const bool noDueDate = due.isEmptyOrNull() || due.toDateTime().datePart() == TDateTime();
    const AccountLimitTotals totals = AccountLimitTotalsAt(context.database, accountArgument(context),
                                                           noDueDate ? dateArgument(context, 2) : due.toDateTime());
    // The client reads this pair by position: the amount owed first, then the month's total.
    return Variant(VariantArray{totals.owed, totals.monthOnAccount});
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
        // An invalid result means there is no such voucher. A NULL account is a voucher without
        // one, and then no account permission is checked.
        if (!account.isValid())
            throw Exception(u"El comprobante %1 no existe."_qs.arg(voucher));
        // A negative permission refuses. The user and computer are the session's, as the call has
        // no arguments for them.
        if (!account.isNull()
            && AccountPermission(context.database, account.toInt(), context.user->userId, context.user->computerName)
                   < 0)
            throw Exception(AccountPermissionRefusal(AccountText(context.database, account.toInt())));
        // The update takes the row: another clerk's answer waits, then finds
        // the voucher no longer pending.
        const int changed = context.database.exec(
            u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs,
            {action == ActionConfirm ? 1 : WaitingAtDestination, voucher, WaitingAtDestination});
        // Annulling writes state 2 over 2: nothing changes, yet the row is taken and counted, so
        // this test works for both actions. Zero rows means the voucher had already left the
        // waiting state.
        if (changed != 1)
            throw Exception(u"El comprobante ya no está pendiente de confirmación."_qs);
        if (action == ActionConfirm)
            return;
        // Annulled as any voucher is: its account movements go with it.
        const Variant reply = AnnulVoucher(context.database, context.user->userId, voucher);
        // A true first element is a refusal with its text in the second; throwing makes it an
        // error of this call too.
        if (reply[0].toBool())
            throw Exception(reply[1].toString());
    });
    return Variant();
}

// Gives how many accounts the owner has, not the highest number in use: three accounts give 3.
Variant accountCount(CallContext& context)
{
    return intOr(context.database.scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = ? AND ID = ?"_qs,
                                         {CallArgument(context, 1).toInt(), CallArgument(context, 2).toInt()}),
                 0);
}

Variant accountHasMovements(CallContext& context)
{
    const QVariant movements =
        context.database.scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CTA_ID = ?"_qs, {accountArgument(context)});
    return intOr(movements, 0) > 0;
}

// Gives 0 when the account is missing or its owner is not a client.
Variant accountClient(CallContext& context)
{
    return intOr(context.database.scalar(u"SELECT ID FROM CUENTAS WHERE CTA_ID = ? AND BZO_ID = ?"_qs,
                                         {accountArgument(context), ClientOwner}),
                 0);
}

Variant accountTypeName(CallContext& context)
{
    const QVariant name = context.database.scalar(u"SELECT CTA_TIPO FROM CTAS_TIPOS WHERE CTA_TIPO_ID = ?"_qs,
                                                  {CallArgument(context, 1).toInt()});
    return name.isValid() && !name.isNull() ? name.toString() : QString();
}

// Kind 1 looks among clients and 2 among providers. Any other kind, an unknown id or a NULL person
// gives -1, unlike the 0 used by the other lookups.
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

// The order of the argument names is what the handlers' indexes rely on: for GetUsrPcCtaPerm, 1 is
// CtaID, 2 UsrID and 3 PcName. A call added here also needs its number in TreasuryCallNumbers.
void AddTreasuryCalls(ServerModule& module)
{
    using namespace TreasuryCallsDetail;
    AddVoucherCall(module, 2, u"GetUsrPcCtaPerm", {u"CtaID", u"UsrID", u"PcName"}, userComputerPermission);
    AddVoucherCall(module, 3, u"GetUsrPcCtaID", {u"CtaTipoID", u"UsrID", u"PcName"}, userComputerAccount);
    AddVoucherCall(module, 6, u"GetCtaSaldoFiltro", {u"CtaID", u"Fecha", u"Filtro"}, filteredBalance);
    AddVoucherCall(module, 8, u"ConfirmCbteCaja", {u"CbteID", u"Accion"}, confirmCashVoucher);
    AddVoucherCall(module, 15, u"GetLastCtaNro", {u"BzoID", u"ID"}, accountCount);
    AddVoucherCall(module, 16, u"HasCtaMovs", {u"CtaID"}, accountHasMovements);
    AddVoucherCall(module, 18, u"GetCtaSaldoPend", {u"CtaID", u"Fecha"}, pendingCreditingBalance);
    AddVoucherCall(module, 19, u"GetCtaSaldo", {u"CtaID", u"Fecha"}, creditedBalance);
    AddVoucherCall(module, 35, u"GetCtaCliID", {u"CtaID"}, accountClient);
    AddVoucherCall(module, 78, u"GetBzoTitularPerID", {u"BzoID", u"ID"}, accountHolder);
    // limitTotals reads FecVenc at index 3 and falls back to FecEmision at index 2, so these names
    // must keep their places.
    AddVoucherCall(module, 89, u"GetCtaSaldosLimite", {u"CtaID", u"FecEmision", u"FecVenc", u"CbteDefID"},
                   limitTotals);
    AddVoucherCall(module, 91, u"GetCtaDscr", {u"CtaTipoID"}, accountTypeName);
}

// The list is built once on first use and lives until the program ends, so callers may keep the
// reference.
const QList<int>& TreasuryCallNumbers()
{
    static const QList<int> numbers{2, 3, 6, 8, 15, 16, 18, 19, 35, 78, 89, 91};
    return numbers;
}
