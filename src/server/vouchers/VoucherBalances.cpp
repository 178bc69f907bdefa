#include "server/vouchers/VoucherBalances.h"

#include "common/Exceptions.h"
#include "common/Variant.h"
#include "server/Database.h"

namespace VoucherBalancesDetail {

const QString AboveBalance = u"El monto a imputar debe ser menor o igual que el saldo del comprobante."_qs;

struct BalanceTable
{
    const char16_t* table;
    const char16_t* key;
    const char16_t* missing;
};

constexpr BalanceTable Vouchers{u"CBTES", u"CBTE_ID", u"El comprobante imputado %1 no existe."};
constexpr BalanceTable Lines{u"CBTE_DET", u"CBTEDET_ID", u"El concepto imputado %1 no existe."};

// Amounts are compared rounded to cents: SQLite keeps them as binary
// fractions, where 0.3 - 0.1 falls just short of 0.2.
void change(Database& database, const BalanceTable& target, qint64 id, Currency amount, bool lower)
{
    if (amount < Currency())
        throw Exception(u"El monto a imputar no puede ser negativo."_qs);
    const QVariant bound = database.dialect().toSqlValue(Variant(amount), ftBCD, u"SALDO"_qs);
    const QString table = QString::fromUtf16(target.table);
    const QString key = QString::fromUtf16(target.key);
    const int changed =
        lower ? database.exec(u"UPDATE %1 SET SALDO = ROUND(SALDO - ?, 2) WHERE %2 = ? AND ROUND(SALDO - ?, 2) >= 0"_qs
                                  .arg(table, key),
                              {bound, id, bound})
              : database.exec(u"UPDATE %1 SET SALDO = ROUND(SALDO + ?, 2) WHERE %2 = ?"_qs.arg(table, key), {bound, id});
    if (changed == 1)
        return;
    if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {id}).toInt() == 0)
        throw Exception(QString::fromUtf16(target.missing).arg(id));
    throw Exception(AboveBalance);
}

} // namespace VoucherBalancesDetail

using namespace VoucherBalancesDetail;

void LowerVoucherBalance(Database& database, qint64 cbteId, Currency amount)
{
    change(database, Vouchers, cbteId, amount, true);
}

void RaiseVoucherBalance(Database& database, qint64 cbteId, Currency amount)
{
    change(database, Vouchers, cbteId, amount, false);
}

void LowerLineBalance(Database& database, qint64 cbteDetId, Currency amount)
{
    change(database, Lines, cbteDetId, amount, true);
}

void RaiseLineBalance(Database& database, qint64 cbteDetId, Currency amount)
{
    change(database, Lines, cbteDetId, amount, false);
}
