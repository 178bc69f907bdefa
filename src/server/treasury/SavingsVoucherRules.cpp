/*
 * Holds a stored voucher to the savings account rules and throws at the first one it breaks. The
 * amount and the hand-typed number are checked on the voucher's head; then each savings account it
 * takes money from has its movements replayed day by day. The voucher's own movements must be
 * stored before the call, since the replay reads them from CTASMOV with the older ones. Nothing is
 * written here.
 */
#include "server/treasury/SavingsVoucherRules.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/vouchers/SavedVoucherHead.h"

#include <QList>
#include <QVariantList>
#include <QSqlQuery>

namespace SavingsVoucherRulesDetail {

constexpr int SavingsType = 302;
constexpr int SavingsInterestProcess = 27;
constexpr int MovementIn = 1;

// Both settings must say S. The system parameter is trimmed and may be in lower case, while the
// account's flag must be exactly S; a missing or null value means no overdraft.
bool overdraftAllowed(Database& database, int account)
{
    const QString system =
        database.scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'CA_OperaDescubierto'"_qs).toString();
    if (system.trimmed().toUpper() != u"S"_qs)
        return false;
    return database.scalar(u"SELECT OPERA_DESCUBIERTO FROM CUENTAS WHERE CTA_ID = ?"_qs, {account}).toString() == u"S"_qs;
}

// Whether the closing available balance of some day from the first one on is negative.
TDateTime dayOf(const QVariant& value)
{
    // Drops the time, so movements at 09:00 and at 17:00 count as the same day.
    return SqlDialect::parseDateTimeText(value.toString(), u"FEC_MOV"_qs).datePart();
}

// Sums from the account's first movement, because earlier days make up the opening balance, but
// judges only days from firstDay on. Example: 100 came in on the 1st and 80 went out on the 20th;
// a withdrawal of 50 dated the 10th closes that day at 50 but the 20th at -30, so the result is
// true.
bool goesNegative(Database& database, int account, TDateTime firstDay)
{
    const SqlDialect& dialect = database.dialect();
    Currency balance;
    TDateTime day;
    bool started = false;
    bool negative = false;
    // Only the closing balance counts: a day may dip below zero and recover. An account without
    // movements never sets started and is not negative.
    const auto closeDay = [&] {
        if (started && day >= firstDay && balance < Currency())
            negative = true;
    };
    // A day is closed when the date changes, so the rows must come in date order.
    database.select(u"SELECT FEC_MOV, CTAMOV_OPER_ID, %1 FROM CTASMOV WHERE CTA_ID = ? "
                    "AND CTAMOV_EST_ID NOT IN (0, 4) ORDER BY FEC_MOV, CTA_MOV_ID"_qs.arg(
                        dialect.selectExpression(u"IMPORTE"_qs, ftBCD)),
                    {account}, [&](const QSqlQuery& row) {
                        const TDateTime moved = dayOf(row.value(0));
                        if (!started || moved != day) {
                            closeDay();
                            day = moved;
                            started = true;
                        }
                        const Currency amount = dialect.fromSqlValue(row.value(2), ftBCD, u"IMPORTE"_qs).toCurrency();
                        // Any operation other than MovementIn is subtracted.
                        balance += row.value(1).toInt() == MovementIn ? amount : -amount;
                    });
    // The last day has no later row to close it; without this call a withdrawal on the latest day
    // would go unchecked.
    closeDay();
    return negative;
}

bool isDepositOrWithdrawal(int process) { return process == 20 || process == 21; }

// A deposit or withdrawal of nothing would print a voucher of $0,00.
void checkMovesMoney(const SavedVoucherHead& head)
{
    if (!head.found() || !isDepositOrWithdrawal(head.value(u"DEF_PRC_ID").toInt()))
        return;
    const QVariant amount = head.value(u"IMPORTE");
    // Null is tested before parsing; negative amounts are refused along with zero.
    if (amount.isNull() || Currency::parse(amount.toString()) <= Currency())
        throw Exception(u"Debe ingresar los valores del comprobante: su importe no puede ser 0."_qs);
}

// Deposits and withdrawals: their dialogs ask for a number of their own.
void checkHandNumber(Database& database, qint64 cbteId, const SavedVoucherHead& head)
{
    // A voucher with a TAL_ID is numbered by a book, so its number is not checked here.
    if (!head.found() || !head.value(u"TAL_ID").isNull())
        return;
    QVariantList voucher;
    // The order fixes the indexes used below: 0 is the process, 1 the definition, 2 the point of
    // sale, 3 the number and 4 the letter.
    for (const QStringView column : {u"DEF_PRC_ID", u"CBTEDEF_ID", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"})
        voucher.append(head.value(column));
    if (!isDepositOrWithdrawal(voucher[0].toInt()) || voucher[3].toInt() <= 0)
        return;
    // The voucher is already stored and would find itself, hence the last condition. The same
    // number under another definition, point of sale or letter is no clash.
    const int others = database
                           .scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_PTOVTA = ? AND "
                                   "CBTE_NRO = ? AND CBTE_LETRA = ? AND CBTE_ID <> ?"_qs,
                                   {voucher[1], voucher[2], voucher[3], voucher[4], cbteId})
                           .toInt();
    if (others > 0)
        throw Exception(u"Ya existe un comprobante con el número %1-%2-%3"_qs.arg(
            voucher[2].toString(), voucher[3].toString(), voucher[4].toString()));
}

} // namespace SavingsVoucherRulesDetail

void CheckSavingsVoucher(Database& database, qint64 cbteId)
{
    using namespace SavingsVoucherRulesDetail;
    const SavedVoucherHead head = SavedVoucherHead::of(database, cbteId);
    checkMovesMoney(head);
    checkHandNumber(database, cbteId, head);
    // One entry per account, with the earliest day it is debited. A null process is turned into 0,
    // since comparing null with 27 would drop the row and skip the check.
    QList<std::pair<int, TDateTime>> withdrawals;
    // The interest the system charges an overdrawn account is no withdrawal.
    database.select(u"SELECT m.CTA_ID, MIN(m.FEC_MOV) FROM CTASMOV m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID "
                    "JOIN CBTES v ON v.CBTE_ID = m.CBTE_ID JOIN CBTE_DEF d ON d.CBTEDEF_ID = v.CBTEDEF_ID "
                    "WHERE m.CBTE_ID = ? AND m.CTAMOV_OPER_ID = 2 AND m.CTAMOV_EST_ID NOT IN (0, 4) "
                    "AND c.CTA_TIPO_ID = ? AND COALESCE(d.PRC_ID, 0) <> ? GROUP BY m.CTA_ID ORDER BY m.CTA_ID"_qs,
                    {cbteId, SavingsType, SavingsInterestProcess},
                    [&](const QSqlQuery& row) { withdrawals.append({row.value(0).toInt(), dayOf(row.value(1))}); });
    // Accounts come in CTA_ID order, so two saves touching the same accounts lock them in the same
    // order and do not block each other for good.
    for (const auto& [account, firstDay] : withdrawals) {
        // Two withdrawals saved at once must see each other's movements.
        if (database.dialect().isPostgres())
            database.scalar(u"SELECT CTA_ID FROM CUENTAS WHERE CTA_ID = ? FOR UPDATE"_qs, {account});
        // The balance tested already includes this withdrawal, so it is compared with zero and not
        // with the amount.
        if (!overdraftAllowed(database, account) && goesNegative(database, account, firstDay))
            throw Exception(u"No es posible realizar una extracción por un importe mayor al saldo disponible."_qs);
    }
}
