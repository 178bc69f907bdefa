/*
 * Lowers and raises the pending SALDO of a voucher or of one of its lines, and words the refusal
 * when a balance falls short. The four public functions hand their table's description to one
 * shared routine, which checks the amount, runs a single UPDATE and looks further only when no row
 * changed. An unknown key and an exhausted balance raise different Spanish messages, the second
 * naming the voucher. No transaction is opened here, so a caller changing several balances must
 * hold its own.
 */
#include "server/vouchers/VoucherBalances.h"

#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"

#include <QSqlQuery>

namespace VoucherBalancesDetail {

// Lets one routine serve both tables. The names are spliced into the SQL text, since identifiers
// cannot be bound, so they must stay constants; keys and amounts are bound.
struct BalanceTable
{
    const char16_t* table;
    const char16_t* key;
    const char16_t* missing;
    const char16_t* voucherOf; // the key of the voucher a row belongs to
};

constexpr BalanceTable Vouchers{u"CBTES", u"CBTE_ID", u"El comprobante imputado %1 no existe.", u"CBTE_ID"};
constexpr BalanceTable Lines{u"CBTE_DET", u"CBTEDET_ID", u"El concepto imputado %1 no existe.", u"CBTE_ID"};

// The client checked the amount against the balance it loaded; a balance
// that no longer covers it was paid by another voucher since.
QString aboveBalance(Database& database, const BalanceTable& target, qint64 id)
{
    const QVariant voucher = database.scalar(u"SELECT %1 FROM %2 WHERE %3 = ?"_qs.arg(
                                                 QString::fromUtf16(target.voucherOf), QString::fromUtf16(target.table),
                                                 QString::fromUtf16(target.key)),
                                             {id});
    return u"El comprobante %1 ya no tiene saldo para esta imputación: pudo haberse cancelado mientras tanto. "
           "Vuelva a cargar sus saldos."_qs.arg(DescribeVoucher(database, voucher.toLongLong()));
}

// Amounts are compared rounded to cents: SQLite keeps them as binary
// fractions, where 0.3 - 0.1 falls just short of 0.2.
void change(Database& database, const BalanceTable& target, qint64 id, Currency amount, bool lower)
{
    // A negative amount would turn a lowering into a raise and slip past the balance condition:
    // lowering by -5 would add 5. Zero is accepted.
    if (amount < Currency())
        throw Exception(u"El monto a imputar no puede ser negativo."_qs);
    const QVariant bound = database.dialect().toSqlValue(Variant(amount), ftBCD, u"SALDO"_qs);
    const QString table = QString::fromUtf16(target.table);
    const QString key = QString::fromUtf16(target.key);
    // The lowering binds the amount twice, once to subtract and once to test. From 100.00,
    // lowering 100.00 leaves 0.00 and passes; lowering 100.01 would leave -0.01, so no row
    // matches. Raising has no such test, so nothing here stops a balance from growing past its
    // original total.
    const int changed =
        lower ? database.exec(u"UPDATE %1 SET SALDO = ROUND(SALDO - ?, 2) WHERE %2 = ? AND ROUND(SALDO - ?, 2) >= 0"_qs
                                  .arg(table, key),
                              {bound, id, bound})
              : database.exec(u"UPDATE %1 SET SALDO = ROUND(SALDO + ?, 2) WHERE %2 = ?"_qs.arg(table, key), {bound, id});
    if (changed == 1)
        return;
    // No changed row means either an unknown key or, when lowering, a balance that is too small;
    // the count tells them apart.
    if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {id}).toInt() == 0)
        throw Exception(QString::fromUtf16(target.missing).arg(id));
    throw Exception(aboveBalance(database, target, id));
}

} // namespace VoucherBalancesDetail

using namespace VoucherBalancesDetail;

// Both lookups are inner, so a voucher that is not found, or whose definition is not, is named by
// its bare key instead of an empty text.
QString DescribeVoucher(Database& database, qint64 cbteId)
{
    QString text;
    database.select(u"SELECT d.CBTE_DSCR, c.CBTE_PTOVTA, c.CBTE_NRO, c.CBTE_LETRA FROM CBTES c "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        text = u"%1 %2-%3-%4"_qs.arg(row.value(0).toString())
                                   .arg(row.value(1).toInt(), 4, 10, QChar(u'0'))
                                   .arg(row.value(2).toInt(), 8, 10, QChar(u'0'))
                                   .arg(row.value(3).toString());
                    });
    return text.isEmpty() ? QString::number(cbteId) : text;
}

void LowerVoucherBalance(Database& database, qint64 cbteId, Currency amount)
{
    change(database, Vouchers, cbteId, amount, true);
}

void RaiseVoucherBalance(Database& database, qint64 cbteId, Currency amount)
{
    change(database, Vouchers, cbteId, amount, false);
}

// Touches the line alone; the voucher's own balance needs its separate call.
void LowerLineBalance(Database& database, qint64 cbteDetId, Currency amount)
{
    change(database, Lines, cbteDetId, amount, true);
}

void RaiseLineBalance(Database& database, qint64 cbteDetId, Currency amount)
{
    change(database, Lines, cbteDetId, amount, false);
}
