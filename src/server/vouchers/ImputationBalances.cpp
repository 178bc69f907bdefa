#include "server/vouchers/ImputationBalances.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/vouchers/VoucherBalances.h"

#include <QSqlQuery>

namespace ImputationBalancesDetail {

qint64 keyOf(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// What the cancelled voucher's own balance loses.
Currency settled(Database& database, const Imputation& imputation)
{
    const Currency settled = imputation.amount - imputation.surcharge + imputation.discount;
    if (settled < Currency())
        throw Exception(u"La imputación al comprobante %1 no cubre los recargos que declara."_qs.arg(
            DescribeVoucher(database, imputation.cancelled)));
    return settled;
}

} // namespace ImputationBalancesDetail

using namespace ImputationBalancesDetail;

Imputation Imputation::fromValues(const QHash<QString, Variant>& values)
{
    Imputation imputation;
    imputation.recordedBy = keyOf(values.value(u"CBTE_ID"_qs));
    imputation.cancelled = keyOf(values.value(u"CBTE_CANCEL_ID"_qs));
    imputation.applied = keyOf(values.value(u"CBTE_APLIC_ID"_qs));
    imputation.amount = AmountOrZero(values.value(u"MONTO_IMPUT"_qs));
    imputation.surcharge = AmountOrZero(values.value(u"IMP_RGO"_qs));
    imputation.discount = AmountOrZero(values.value(u"IMP_DTO"_qs));
    return imputation;
}

void ApplyImputation(Database& database, const Imputation& imputation)
{
    if (imputation.amount <= Currency())
        throw Exception(u"El monto a imputar debe ser mayor que cero."_qs);
    if (imputation.appliesFavour())
        LowerVoucherBalance(database, imputation.applied, imputation.amount);
    else
        LowerVoucherBalance(database, imputation.cancelled, settled(database, imputation));
}

void GiveBackImputation(Database& database, const Imputation& imputation)
{
    if (imputation.amount <= Currency())
        return;
    if (imputation.appliesFavour())
        RaiseVoucherBalance(database, imputation.applied, imputation.amount);
    else
        RaiseVoucherBalance(database, imputation.cancelled, settled(database, imputation));
}

void ApplyImputedLine(Database& database, qint64 cbteDetId, Currency amount)
{
    if (cbteDetId > 0 && amount > Currency())
        LowerLineBalance(database, cbteDetId, amount);
}

void GiveBackImputedLine(Database& database, qint64 cbteDetId, Currency amount)
{
    if (cbteDetId > 0 && amount > Currency())
        RaiseLineBalance(database, cbteDetId, amount);
}

void CheckImputedWithinAmount(Database& database, qint64 cbteId)
{
    const SqlDialect& dialect = database.dialect();
    bool credit = false;
    Currency importe;
    database.select(u"SELECT t.SIGNO, %1 FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = d.CBTETIPO_ID WHERE c.CBTE_ID = ?"_qs.arg(
                        dialect.selectExpression(u"c.IMPORTE"_qs, ftBCD)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        credit = row.value(0).toInt() < 0;
                        importe = StoredAmount(dialect, row.value(1), u"IMPORTE"_qs);
                    });
    if (!credit)
        return;
    // Summed here, not by SQL: amounts are exact only as Currency.
    Currency imputed;
    database.select(u"SELECT %1 FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID <> CBTE_ID"_qs.arg(
                        dialect.selectExpression(u"MONTO_IMPUT"_qs, ftBCD)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        imputed += StoredAmount(dialect, row.value(0), u"MONTO_IMPUT"_qs);
                    });
    if (imputed > importe)
        throw Exception(u"El total de imputaciones no puede ser mayor que la suma de los conceptos cargados."_qs);
}
