/*
 * Moves voucher balances when an imputation is recorded or given back, and keeps each principal's
 * balance equal to what its own vouchers owe. Applying and giving back choose the voucher and the
 * amount through the same function, so one undoes the other. Both then go through a wrapper that
 * finds the voucher's principals, locks them on PostgreSQL, runs the move and recomputes them, in
 * that order. The rest supplies SQL conditions for queries on vouchers, moves line balances and
 * caps what a credit may impute.
 */
#include "server/vouchers/ImputationBalances.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/accounting/LedgerQueries.h"
#include "server/vouchers/SavedVoucherHead.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherBalances.h"

#include <QList>
#include <QSqlQuery>

#include <utility>

namespace ImputationBalancesDetail {

// 0 stands for no voucher.
qint64 keyOf(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// What the cancelled voucher's own balance loses.
Currency settled(Database& database, const Imputation& imputation)
{
    // A surcharge is paid on top of the balance, and a discount clears balance without being paid.
    // Paying 1100 with a surcharge of 100 settles 1000; paying 950 with a discount of 50 settles
    // 1000 as well.
    const Currency settled = imputation.amount - imputation.surcharge + imputation.discount;
    // Only a negative result is refused: 100 with a surcharge of 100 settles 0 and passes, while
    // 100 with a surcharge of 120 gives -20 and throws.
    if (settled < Currency())
        throw Exception(u"La imputación al comprobante %1 no cubre los recargos que declara."_qs.arg(
            DescribeVoucher(database, imputation.cancelled)));
    return settled;
}

// The relation class of a principal voucher's own vouchers: a loan's
// instalments, a certificate's capital and interest.
constexpr int OwnVouchersRelation = 2;

// What own voucher I (of principal P, relation R) must be to count as one:
// of the principal's entity, neither the principal itself.
const QString OwnVoucherJoins = u"JOIN CBTE_DEF QD ON QD.CBTEDEF_ID = I.CBTEDEF_ID JOIN CBTES P ON P.CBTE_ID = R.CBTE_REL_ID "
                                "JOIN CBTE_DEF PD ON PD.CBTEDEF_ID = P.CBTEDEF_ID"_qs;
// A query using this condition must itself name the relation R and the own voucher I; the joins
// above bring QD, P and PD.
const QString OwnVoucherCondition =
    u"R.CBTEREL_CLASIF_ID = %1 AND QD.BZO_ID = PD.BZO_ID AND I.ID = P.ID AND I.CBTE_ID <> P.CBTE_ID"_qs.arg(
        OwnVouchersRelation);

// A principal owes what its live own vouchers still owe. One that has none
// (a voucher merely associated) keeps the balance it has.
void followOwnVouchersOf(Database& database, qint64 principal)
{
    const SqlDialect& dialect = database.dialect();
    // Tells "no own vouchers" from "own vouchers that owe nothing". Annulled and rejected ones set
    // it but add no debt: balances of 300 and 200 beside an annulled 500 give 500, and a principal
    // whose own vouchers are all annulled goes to 0.
    bool hasOwnVouchers = false;
    Currency owed;
    database.select(u"SELECT I.CBTE_EST_ID, %1 FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID %2 "
                    "WHERE R.CBTE_REL_ID = ? AND %3"_qs.arg(dialect.selectExpression(u"I.SALDO"_qs, ftBCD),
                                                            OwnVoucherJoins, OwnVoucherCondition),
                    {principal}, [&](const QSqlQuery& row) {
                        hasOwnVouchers = true;
                        const int state = row.value(0).toInt();
                        if (state != AnnulledVoucherState && state != RejectedVoucherState)
                            owed += StoredAmount(dialect, row.value(1), u"SALDO"_qs);
                    });
    if (hasOwnVouchers)
        database.exec(u"UPDATE CBTES SET SALDO = ? WHERE CBTE_ID = ?"_qs,
                      {dialect.toSqlValue(Variant(owed), ftBCD, u"SALDO"_qs), principal});
}

// A payment moves only the balance of a voucher in force.
void checkImputable(Database& database, qint64 voucher)
{
    // The condition is tied to the outer row through CBTES.CBTE_ID. A key that matches no voucher
    // also counts 0 and is refused.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTE_ID = ? AND %1"_qs.arg(
                            ImputableVoucherCondition(u"CBTES.CBTE_ID"_qs)),
                        {voucher})
            .toInt()
        == 0)
        throw Exception(u"El comprobante %1 no está vigente (está pendiente de aprobación, anulado o rechazado): no "
                        "se puede imputar."_qs.arg(DescribeVoucher(database, voucher)));
}

// The voucher whose balance an imputation moves, and by how much.
std::pair<qint64, Currency> movedBalance(Database& database, const Imputation& imputation)
{
    // When a balance in favour is applied, that voucher moves by the full amount; surcharge and
    // discount matter only for the cancelled voucher.
    if (imputation.appliesFavour())
        return {imputation.applied, imputation.amount};
    return {imputation.cancelled, settled(database, imputation)};
}

} // namespace ImputationBalancesDetail

using namespace ImputationBalancesDetail;

// Takes the values by column name; empty or null keys become 0. Nothing is validated here: the
// amount is judged when the imputation is applied.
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

// Throws on an amount of zero or less, then lowers the chosen voucher's balance and refreshes its
// principals.
void ApplyImputation(Database& database, const Imputation& imputation)
{
    if (imputation.amount <= Currency())
        throw Exception(u"El monto a imputar debe ser mayor que cero."_qs);
    const auto [voucher, amount] = movedBalance(database, imputation);
    // The check runs inside the move, so on PostgreSQL it reads the voucher's state after its
    // principals are locked.
    MoveOwnVoucherBalance(database, voucher, [&] {
        checkImputable(database, voucher);
        LowerVoucherBalance(database, voucher, amount);
    });
}

// The reverse of ApplyImputation. An amount of zero or less returns quietly, since applying
// refuses such an amount and so moved nothing. It does not ask whether the voucher is still
// imputable.
void GiveBackImputation(Database& database, const Imputation& imputation)
{
    if (imputation.amount <= Currency())
        return;
    const auto [voucher, amount] = movedBalance(database, imputation);
    MoveOwnVoucherBalance(database, voucher, [&] { RaiseVoucherBalance(database, voucher, amount); });
}

// Collects the principals in force before the move, in key order as the locking needs. A voucher
// that belongs to none gives an empty list, and the move then simply runs alone. Any change to an
// own voucher's balance should pass through here, or its principal would keep an outdated sum.
void MoveOwnVoucherBalance(Database& database, qint64 voucher, const std::function<void()>& move)
{
    QList<qint64> principals;
    database.select(u"SELECT R.CBTE_REL_ID FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID %1 "
                    "WHERE R.CBTE_ID = ? AND %2 AND P.CBTE_EST_ID <> %3 ORDER BY R.CBTE_REL_ID"_qs.arg(
                        OwnVoucherJoins, OwnVoucherCondition, QString::number(AnnulledVoucherState)),
                    {voucher}, [&](const QSqlQuery& row) { principals.append(row.value(0).toLongLong()); });
    MovePrincipalBalances(database, principals, move);
}

// Does not sort the list: callers must pass the keys in ascending order, as both queries here do,
// or two transactions could lock the same principals in opposite orders and deadlock.
void MovePrincipalBalances(Database& database, const QList<qint64>& principals, const std::function<void()>& move)
{
    // Locked on PostgreSQL before any own voucher moves, always in key
    // order, so two payments of one loan's instalments follow each other
    // through its balance.
    if (database.dialect().isPostgres())
        for (const qint64 principal : principals)
            database.scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_ID = ? FOR UPDATE"_qs, {principal});
    // Comes before the recomputation, which reads the own vouchers' stored balances. With two
    // instalments owing 100 each, a payment of 40 leaves 60 and 100, and the loan is then set to
    // 160. If the move throws, no principal is rewritten.
    move();
    for (const qint64 principal : principals)
        followOwnVouchersOf(database, principal);
}

// Recomputes with an empty move, so only principals change. DISTINCT keeps a loan with many
// instalments from being handled once per instalment; annulled and rejected principals keep the
// balance they have.
void FollowOwnVouchersOfEveryPrincipal(Database& database)
{
    QList<qint64> principals;
    database.select(u"SELECT DISTINCT R.CBTE_REL_ID FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID %1 "
                    "WHERE %2 AND P.CBTE_EST_ID NOT IN (%3, %4) ORDER BY R.CBTE_REL_ID"_qs.arg(
                        OwnVoucherJoins, OwnVoucherCondition, QString::number(AnnulledVoucherState),
                        QString::number(RejectedVoucherState)),
                    {}, [&](const QSqlQuery& row) { principals.append(row.value(0).toLongLong()); });
    MovePrincipalBalances(database, principals, [] {});
}

// True for a voucher without own vouchers, so that a debt is not counted twice: of a loan of 1000
// with two instalments of 500, the instalments count and the loan does not. The own vouchers'
// state is not looked at. The alias passed in must not be R, I, QD, P or PD, which the subquery
// would take for its own.
QString CountsAsOwnDebtCondition(const QString& voucherAlias)
{
    return u"NOT EXISTS (SELECT 1 FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID %1 "
           "WHERE R.CBTE_REL_ID = %2.CBTE_ID AND %3)"_qs.arg(OwnVoucherJoins, voucherAlias, OwnVoucherCondition);
}

// Two tests: the voucher's own state is none of the three excluded, and its principal counts in
// the books. COALESCE makes a voucher without a principal stand as its own, and MIN settles on the
// lowest key when there are several. The key expression is pasted into the subquery, so it must
// not use the IM aliases.
QString ImputableVoucherCondition(const QString& voucherKey)
{
    // Its principal is the first voucher of the same entity it belongs to by
    // class 2; a voucher of another entity it is associated with judges it not.
    return u"EXISTS (SELECT 1 FROM CBTES IMV JOIN CBTE_DEF IMVD ON IMVD.CBTEDEF_ID = IMV.CBTEDEF_ID "
           "JOIN CBTES IMJ ON IMJ.CBTE_ID = COALESCE((SELECT MIN(IMR.CBTE_REL_ID) FROM CBTE_CBTE IMR "
           "JOIN CBTES IMP ON IMP.CBTE_ID = IMR.CBTE_REL_ID JOIN CBTE_DEF IMPD ON IMPD.CBTEDEF_ID = IMP.CBTEDEF_ID "
           "WHERE IMR.CBTE_ID = IMV.CBTE_ID AND IMR.CBTEREL_CLASIF_ID = %2 AND IMPD.BZO_ID = IMVD.BZO_ID "
           "AND IMP.ID = IMV.ID AND IMP.CBTE_ID <> IMV.CBTE_ID), IMV.CBTE_ID) "
           "WHERE IMV.CBTE_ID = %1 AND IMV.CBTE_EST_ID NOT IN (%3, %4, %5) AND %6)"_qs.arg(
               voucherKey, QString::number(OwnVouchersRelation), QString::number(AnnulledVoucherState),
               QString::number(FormerRejectedVoucherState), QString::number(RejectedVoucherState),
               LedgerQueries::CountsInBooksCondition(u"IMJ"_qs));
}

// Does nothing without a line key or a positive amount, so an imputation to a whole voucher can
// pass 0; the reverse below keeps the same rule.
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

// Concerns only vouchers with a negative sign; for others it returns at once.
void CheckImputedWithinAmount(Database& database, qint64 cbteId)
{
    const SqlDialect& dialect = database.dialect();
    const SavedVoucherHead head = SavedVoucherHead::of(database, cbteId);
    const bool credit = head.value(u"SIGNO").toInt() < 0;
    if (!credit)
        return;
    const Currency importe = StoredAmount(dialect, head.value(u"IMPORTE"), u"IMPORTE"_qs);
    // Summed here, not by SQL: amounts are exact only as Currency.
    Currency imputed;
    // Rows in which the voucher cancels itself are left out of the total.
    database.select(u"SELECT %1 FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID <> CBTE_ID"_qs.arg(
                        dialect.selectExpression(u"MONTO_IMPUT"_qs, ftBCD)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        imputed += StoredAmount(dialect, row.value(0), u"MONTO_IMPUT"_qs);
                    });
    // Using up the whole amount is allowed: for 1000, imputations of 600 and 400 pass, while 600
    // and 401 throw.
    if (imputed > importe)
        throw Exception(u"El total de imputaciones no puede ser mayor que la suma de los conceptos cargados."_qs);
}
