/*
 * Refuses a voucher's save by raising an exception, and says nothing when a row passes. Each row
 * check reads the row's current values, leaves early when its rule does not apply, and goes to the
 * costlier queries last. The date and credit rules are switched on per definition by properties
 * equal to S, read through DefinitionProperty. The checks write nothing; the account limit check
 * does lock the account's row on PostgreSQL, so it belongs inside the transaction that stores the
 * voucher.
 */
#include "server/vouchers/VoucherSaveChecks.h"

#include "common/AccountPermissionRefusal.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/core/BzoPropsSchema.h"
#include "server/treasury/AccountBalances.h"
#include "server/treasury/AccountPermission.h"
#include "server/vouchers/BookAssignments.h"
#include "server/vouchers/VoucherSaveDefinition.h"
#include "server/vouchers/VoucherValues.h"

#include <QSqlQuery>

namespace VoucherSaveChecksDetail {

// An empty or null value becomes 0, which the callers take as no book, no account or no
// definition.
int intValue(const Variant& value) { return value.isEmptyOrNull() ? 0 : int(value.toInt64()); }

// A column the delta leaves out, or carries unassigned, counts as unchanged; one sent with its old
// value does too.
bool changed(const ApplyRow& row, const QString& field)
{
    const auto found = row.values.constFind(field);
    return found != row.values.constEnd() && !found->isUnassigned() && *found != row.oldValues.value(field);
}

// A definition's property as the client reads it: its own value, else the
// property's default.
QString bookName(Database& database, int talId)
{
    // A book with no row is named by its number, so the refusal still says which one was meant.
    const QVariant name = database.scalar(u"SELECT DESCRIPCION FROM TALONARIOS WHERE TAL_ID = ?"_qs, {talId});
    return name.isValid() ? name.toString() : QString::number(talId);
}

// Amounts are compared as currency: SQLite keeps them as REAL.

} // namespace VoucherSaveChecksDetail

namespace Checks = VoucherSaveChecksDetail;

// The definition is matched in the join's ON, not in the WHERE: a definition with no value of its
// own must still leave the property's row, from which COALESCE takes the default. A stored NULL
// falls back to the default as well, and the text comes back trimmed, so callers can compare it
// with S directly.
QString DefinitionProperty(Database& database, int definition, const QString& name)
{
    const QVariant value = database.scalar(
        u"SELECT COALESCE(d.VALOR, p.VALOR_DEFECTO) FROM BZO_PROPS p LEFT JOIN BZO_PROP_DEF d "
        "ON d.BZOPROP_ID = p.BZOPROP_ID AND d.BZO_ID = p.BZO_ID AND d.ID = ? WHERE p.BZO_ID = ? AND p.PROP_NAME = ?"_qs,
        {definition, BzoCbteDef, name});
    return value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
}

void CheckBookAssigned(const ApplyRow& row)
{
    const int talId = Checks::intValue(row.current(u"TAL_ID"_qs));
    // A voucher without a book has nothing to check, and a modification that keeps its book is let
    // through even if the assignment was withdrawn since.
    if (talId <= 0 || (row.kind == ApplyKind::Modify && !Checks::changed(row, u"TAL_ID"_qs)))
        return;
    const int definition = Checks::intValue(row.current(u"CBTEDEF_ID"_qs));
    // Every save asks: the computer's few rows first, each answered by the
    // assignment's index, with no list of computers built for the question.
    const bool assigned =
        row.database
            .scalar(u"SELECT EXISTS (SELECT 1 FROM PCS p CROSS JOIN PC_USR_TAL a WHERE %1 AND a.PC_ID = p.PC_ID "
                    "AND a.USR_ID = ? AND a.CBTEDEF_ID = ? AND a.TAL_ID = ?)"_qs.arg(ComputerNamed(u"p"_qs)),
                    {row.request.computerName, row.userId(), definition, talId})
            .toInt()
        != 0;
    if (!assigned)
        throw Exception(u"El talonario \"%1\" no está asignado a su usuario en la computadora \"%2\" para este "
                        "comprobante."_qs.arg(Checks::bookName(row.database, talId), row.request.computerName));
}

void CheckDateControl(const ApplyRow& row)
{
    const int definition = Checks::intValue(row.current(u"CBTEDEF_ID"_qs));
    if (DefinitionProperty(row.database, definition, u"CTRL_FECHA"_qs) != u"S")
        return;
    const QString field = DefinitionProperty(row.database, definition, u"CTRL_FEC_FIELD"_qs).toUpper();
    // A new definition asks again even when the date stays, because it may control another column
    // or belong to a voucher type with other periods.
    if (row.kind == ApplyKind::Modify && !Checks::changed(row, field) && !Checks::changed(row, u"CBTEDEF_ID"_qs))
        return;
    CheckDateInControlPeriod(row);
}

// Works from the cheapest question to the dearest: account, definition, payment form and property
// are settled before the account's row is locked and its totals are added up.
void CheckAccountLimits(const ApplyRow& row)
{
    const int definition = Checks::intValue(row.current(u"CBTEDEF_ID"_qs));
    const int account = Checks::intValue(row.current(u"CTA_ID"_qs));
    if (account <= 0)
        return;
    // A client's voucher sold on current account.
    if (VoucherSaveDefinition::of(row.database, definition).bzoId != 1)
        return;
    const QVariant paymentForm = row.database.scalar(u"SELECT F_PAGO_ID FROM COND_VTA WHERE COND_VTA_ID = ?"_qs,
                                                     {Checks::intValue(row.current(u"COND_VTA_ID"_qs))});
    // A sale condition that is missing or not found reads as 0, so the voucher is not taken as
    // sold on current account.
    if (paymentForm.toInt() != 2 || DefinitionProperty(row.database, definition, u"CTRL_CCTE_SALDO"_qs) != u"S")
        return;
    // The account's row is taken first: two sales on one account at once are
    // counted one after the other, never both against the same balance.
    Currency maximum, monthly;
    // SQLite has no FOR UPDATE, so the clause is added on PostgreSQL alone, where the lock lasts
    // until the transaction ends. An account that is not found leaves both limits at zero and ends
    // the check below.
    row.database.select(u"SELECT SALDO_MAX, LIMITE_MENSUAL FROM CUENTAS WHERE CTA_ID = ?"_qs
                            + (row.database.dialect().isPostgres() ? u" FOR UPDATE"_qs : QString()),
                        {account}, [&](const QSqlQuery& query) {
                            maximum = StoredAmount(row.database, query.value(0), u"SALDO_MAX"_qs);
                            monthly = StoredAmount(row.database, query.value(1), u"LIMITE_MENSUAL"_qs);
                        });
    // With neither limit above zero there is nothing to compare, and the totals are not computed.
    if (maximum <= Currency() && monthly <= Currency())
        return;
    const Variant due = row.current(u"FEC_VENC"_qs);
    // A due date whose day part is zero counts as none, even if it carries a time; the issue date
    // then takes its place in choosing the totals.
    const bool noDueDate = due.isEmptyOrNull() || due.toDateTime().datePart() == TDateTime();
    const AccountLimitTotals totals = AccountLimitTotalsAt(
        row.database, account, noDueDate ? row.current(u"FEC_EMISION"_qs).toDateTime() : due.toDateTime());
    const Currency amount = row.current(u"IMPORTE"_qs).isEmptyOrNull() ? Currency()
                                                                        : row.current(u"IMPORTE"_qs).toCurrency();
    // Reaching the maximum is allowed, passing it is not: with a maximum of 1000 and 900 owed, an
    // amount of 100 passes and 100.01 is refused. The monthly limit below works the same way.
    if (maximum > Currency() && totals.owed + amount > maximum)
        throw Exception(u"La suma de los saldos de la cuenta mas el importe superan el saldo máximo."_qs);
    if (monthly > Currency() && totals.monthOnAccount + amount > monthly)
        throw Exception(u"La suma de los saldos de la cuenta mas el importe superan el límite mensual."_qs);
}

// Reads the switch and the column name itself, so it can be called without CheckDateControl.
void CheckDateInControlPeriod(const ApplyRow& row)
{
    const int definition = Checks::intValue(row.current(u"CBTEDEF_ID"_qs));
    if (DefinitionProperty(row.database, definition, u"CTRL_FECHA"_qs) != u"S")
        return;
    const QString field = DefinitionProperty(row.database, definition, u"CTRL_FEC_FIELD"_qs).toUpper();
    const Variant date = field.isEmpty() ? Variant() : row.current(field);
    // A definition that names no column and a voucher whose controlled date is empty are refused
    // alike.
    if (date.isEmptyOrNull())
        throw Exception(u"Incorrecta configuración del campo para aplicar el control de fechas."_qs);
    bool inside = false;
    // The row with the highest CBTE_CTRLFEC_ID for the voucher type decides alone, both its ends
    // included. If that row covers March and an older one February, a voucher dated 15 February is
    // refused. With no row at all, inside stays false and the voucher is refused too.
    row.database.select(
        u"SELECT CASE WHEN ? BETWEEN c.FEC_INI AND c.FEC_FIN THEN 1 ELSE 0 END FROM CBTE_CTRLFEC c "
        "JOIN CBTE_DEF d ON d.CBTETIPO_ID = c.CBTETIPO_ID AND d.BZO_ID = c.BZO_ID WHERE d.CBTEDEF_ID = ? "
        "ORDER BY c.CBTE_CTRLFEC_ID DESC LIMIT 1"_qs,
        {SqlDialect::dateText(date.toDateTime()), definition},
        [&](const QSqlQuery& query) { inside = query.value(0).toInt() == 1; });
    if (!inside)
        throw Exception(u"El comprobante no se encuentra dentro de un período válido."_qs);
}

void CheckValueAccounts(Database& database, const DataPacket& values, const ApplyRequest& request)
{
    // A negative permission refuses, zero or more passes; the first account refused ends the loop
    // and is the one named in the message.
    for (const int account : VoucherValueAccounts(values))
        if (AccountPermission(database, account, request.userId, request.computerName) < 0)
            throw Exception(AccountPermissionRefusal(AccountText(database, account)));
}
