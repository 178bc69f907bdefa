/*
 * Keeps bank reconciliations consistent with the account movements they take. Saves arrive through
 * two providers, one for the movements' state and bank date and one for the CBTE_BCO_CONCIL rows;
 * after either is applied, checkVoucher judges each voucher concerned from the stored data and
 * storeFigures recomputes its amounts. Other code calls the remaining functions to ask whether a
 * date or range is taken, to refuse changes to closed periods, and to release movements before a
 * rewrite or an annulment. A voucher's period runs from FEC_IMPUT to FEC_VENC, both days included.
 */
#include "server/treasury/ReconciliationRules.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/treasury/AccountBalances.h"
#include "server/treasury/LineMovements.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

#include <algorithm>

namespace ReconciliationRulesDetail {

using namespace TableColumns;

constexpr int ReconciliationProcess = 62;
// States of the reconciliation voucher itself. A provisional one can leave movements of its period
// unreconciled, a definitive one cannot.
constexpr int Provisional = 11;
constexpr int Definitive = 12;
// States of a movement (CTAMOV_EST_ID), not of a voucher. ReconciledProvisionally and
// ReconciledDefinitively follow the state of the reconciliation that holds the movement.
constexpr int AnnulledMovement = 0;
constexpr int PendingConfirmation = 4;
constexpr int ReconciledProvisionally = 5;
constexpr int ReconciledDefinitively = 6;
// Left-out movements, like annulled ones, do not stop a period from being closed.
constexpr int LeftOutMovement = 7;
constexpr int MovementIn = 1;

// The live reconciliation vouchers of an account.
const QString Vouchers = u"SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                         "WHERE d.PRC_ID = 62 AND c.CBTE_EST_ID <> 0 AND c.CTA_ID = ?"_qs;

// The first ten characters of an ISO date drop its time, so 2024-03-05T14:30:00 becomes
// 2024-03-05. A null gives an empty string, which callers use to mean that there is no date.
QString dayText(const QVariant& day)
{
    if (day.isNull() || !day.isValid())
        return QString();
    return day.toString().left(10);
}

// The part of a stored voucher that the checks need; from and to are its FEC_IMPUT and FEC_VENC.
// Found stays false when the id matches nothing, which sets that case apart from an annulled
// voucher, whose state is also 0.
struct Voucher
{
    bool found = false;
    int account = 0;
    int state = 0;
    int process = 0;
    QVariant from, to;
};

Voucher voucherOf(Database& database, qint64 cbteId)
{
    Voucher voucher;
    database.select(u"SELECT c.CTA_ID, c.CBTE_EST_ID, d.PRC_ID, c.FEC_IMPUT, c.FEC_VENC FROM CBTES c "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        voucher = {true, row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
                                   row.value(3), row.value(4)};
                    });
    return voucher;
}

// A movement the reconciliation may tick or move: never an annulled one or
// one a definitive reconciliation closed; one pending confirmation is never
// reconciled.
void checkMovement(ApplyRow& row)
{
    // Movements are created and deleted by the vouchers that own them, so inserts and deletes are
    // refused here.
    if (row.kind != ApplyKind::Modify)
        throw Exception(u"Los movimientos de una conciliación sólo se concilian o se cambian de fecha."_qs);
    // Starts at -1 because 0 is a real state, that of an annulled movement.
    int stored = -1;
    // The state is read from the database and not from the row's old values, so a movement closed
    // since the client loaded it is refused.
    row.database.select(u"SELECT CTAMOV_EST_ID FROM CTASMOV WHERE CTA_MOV_ID = ?"_qs,
                        {row.oldValues.value(u"CTA_MOV_ID"_qs).toInt()},
                        [&](const QSqlQuery& query) { stored = query.value(0).toInt(); });
    if (stored < 0)
        throw Exception(u"El movimiento no existe."_qs);
    if (stored == AnnulledMovement || stored == ReconciledDefinitively)
        throw Exception(u"El movimiento ya no se puede conciliar: está anulado o conciliado en forma definitiva."_qs);
    const Variant state = row.current(u"CTAMOV_EST_ID"_qs);
    // An empty state means that the stored one stays, as when just the bank date is moved.
    const int wanted = state.isEmptyOrNull() ? stored : int(state.toInt64());
    // A pending movement may still have its bank date changed; it just cannot enter a reconciled
    // state.
    if (stored == PendingConfirmation && (wanted == ReconciledProvisionally || wanted == ReconciledDefinitively))
        throw Exception(u"Los movimientos pendientes de confirmar no se pueden conciliar."_qs);
    // Because wanted may be the stored state, a left-out movement is also refused here unless the
    // row gives it another state.
    if (wanted == AnnulledMovement || wanted == LeftOutMovement)
        throw Exception(u"Una conciliación no anula movimientos."_qs);
    // The bank date decides which period a movement belongs to, and a movement without one would
    // match no period in the checks below.
    if (row.current(u"FEC_CD"_qs).isEmptyOrNull())
        throw Exception(u"Debe ingresar la fecha del banco."_qs);
}

// What a reconciliation stores, from the stored rows: the account's balance
// the day before its period, that plus what its reconciled movements moved
// (the company's balance), and the footer's totals. Leaving names a voucher
// whose movements are being annulled: they no longer count.
void storeFigures(Database& database, qint64 cbteId, const Voucher& voucher, qint64 leaving = 0)
{
    const QString from = dayText(voucher.from);
    // A voucher without a start date is taken to begin on 1990-01-01, the same default as in
    // IsReconciliationRangeFree.
    const TDateTime start = SqlDialect::parseDateTimeText(from.isEmpty() ? u"1990-01-01"_qs : from, u"FEC_IMPUT"_qs);
    // The balance is asked for the day before the period: one that starts on 2024-03-01 takes the
    // balance of 2024-02-29.
    const Currency previous =
        AccountBalance(database, voucher.account, start.addDays(-1), AccountBalancePart::Credited);
    const SqlDialect& dialect = database.dialect();
    Currency credits, debits;
    // Rows whose movement is in neither reconciled state add nothing. With leaving at its default
    // of 0 the last condition excludes no movement; otherwise the movements of that voucher are
    // skipped whatever state they are in.
    database.select(u"SELECT m.CTAMOV_OPER_ID, %1 FROM CBTE_BCO_CONCIL r JOIN CTASMOV m ON m.CTA_MOV_ID = r.CTA_MOV_ID "
                    "WHERE r.CBTE_ID = ? AND m.CTAMOV_EST_ID IN (?, ?) "
                    "AND (m.CBTE_ID IS NULL OR m.CBTE_ID <> ?)"_qs.arg(dialect.selectExpression(u"m.IMPORTE"_qs, ftBCD)),
                    {cbteId, ReconciledProvisionally, ReconciledDefinitively, leaving}, [&](const QSqlQuery& row) {
                        const Currency amount = StoredAmount(dialect, row.value(1), u"IMPORTE"_qs);
                        (row.value(0).toInt() == MovementIn ? credits : debits) += amount;
                    });
    const auto bound = [&](Currency amount) { return dialect.toSqlValue(Variant(amount), ftBCD, u"IMPORTE"_qs); };
    // With a previous balance of 1000.00, credits of 300.00 and debits of 120.00, IMP_SOLICITADO
    // is 1000.00 and IMPORTE 1180.00. The figures are set and not added to, so repeating the call
    // on the same rows gives the same result.
    database.exec(u"UPDATE CBTES SET IMP_SOLICITADO = ?, IMPORTE = ? WHERE CBTE_ID = ?"_qs,
                  {bound(previous), bound(previous + credits - debits), cbteId});
    // As the dialog builds the footer, its debits' row carries the credits.
    const QString footer =
        u"UPDATE CBTE_PIE SET BASE_IMPONIBLE = ?, IMPORTE = ? WHERE CBTE_ID = ? AND NRO_ORDEN = ?"_qs;
    // Footer row 0 holds the credits and row 1 the debits. These are updates only: a voucher
    // without those footer rows gets none.
    database.exec(footer, {bound(credits), bound(credits), cbteId, 0});
    database.exec(footer, {bound(debits), bound(debits), cbteId, 1});
}

// A new row can arrive with a voucher id of zero or less, which stands for a voucher numbered
// during the save. The real key replaces it before the row is written, since CBTE_ID refers to
// CBTES.
void resolveVoucher(ApplyRow& row)
{
    if (row.kind != ApplyKind::Insert)
        return;
    const Variant sent = row.values.value(u"CBTE_ID"_qs);
    if (!sent.isEmptyOrNull() && sent.toInt64() <= 0 && row.resolveKey) {
        // An unassigned key means that the id could not be resolved, and the value is then left as
        // it was sent.
        const Variant key = row.resolveKey(u"CBTE_ID"_qs, sent);
        if (!key.isUnassigned())
            row.values.insert(u"CBTE_ID"_qs, key);
    }
}

// The voucher once its rows and movements are written: its range free, its
// rows its account's, a definitive one with every movement of its period
// reconciled definitively, and its figures those of what it reconciled.
void checkVoucher(Database& database, qint64 cbteId)
{
    const Voucher voucher = voucherOf(database, cbteId);
    // Unknown vouchers, other processes and annulled reconciliations have nothing to check, so
    // callers can pass ids without sorting them out first.
    if (!voucher.found || voucher.process != ReconciliationProcess || voucher.state == 0)
        return;
    if (voucher.state != Provisional && voucher.state != Definitive)
        throw Exception(u"Un comprobante de conciliación es provisorio o definitivo."_qs);
    // The voucher's own id is passed so that its stored period does not count as an overlap with
    // itself.
    if (!IsReconciliationRangeFree(database, voucher.from, voucher.to, cbteId, voucher.account))
        throw Exception(u"El rango de fechas se superpone con otro Comprobante de Conciliación.\r\r\nModifique el rango "
                        "y efectúe nuevamente la consulta."_qs);
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_BCO_CONCIL r JOIN CTASMOV m ON m.CTA_MOV_ID = r.CTA_MOV_ID "
                        "WHERE r.CBTE_ID = ? AND m.CTA_ID <> ?"_qs,
                        {cbteId, voucher.account})
            .toInt()
        > 0)
        throw Exception(u"La conciliación sólo concilia movimientos de su cuenta."_qs);
    // The voucher's state decides the state of its movements: those already reconciled become 6
    // under a definitive voucher and 5 under a provisional one.
    const int reconciled = voucher.state == Definitive ? ReconciledDefinitively : ReconciledProvisionally;
    // Must come before the check of a definitive period below, which accepts state 6 but not 5.
    // Listed movements in other states are left alone, so a row by itself does not reconcile its
    // movement.
    database.exec(u"UPDATE CTASMOV SET CTAMOV_EST_ID = ? WHERE CTA_MOV_ID IN "
                  "(SELECT CTA_MOV_ID FROM CBTE_BCO_CONCIL WHERE CBTE_ID = ?) AND CTAMOV_EST_ID IN (?, ?)"_qs,
                  {reconciled, cbteId, ReconciledProvisionally, ReconciledDefinitively});
    // No movement is left in, or moved into, a closed period unreconciled.
    if (database.scalar(u"SELECT COUNT(*) FROM CTASMOV m WHERE m.CTA_ID = ? AND m.CTAMOV_EST_ID NOT IN (?, ?, ?) "
                        "AND EXISTS (SELECT 1 FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                        "WHERE d.PRC_ID = ? AND c.CBTE_EST_ID = ? AND c.CTA_ID = m.CTA_ID AND c.CBTE_ID <> ? "
                        "AND c.FEC_IMPUT <= m.FEC_CD AND c.FEC_VENC >= m.FEC_CD)"_qs,
                        {voucher.account, AnnulledMovement, ReconciledDefinitively, LeftOutMovement,
                         ReconciliationProcess, Definitive, cbteId})
            .toInt()
        > 0)
        throw Exception(u"El movimiento pertenece a un período conciliado en forma definitiva."_qs);
    // Looks at every movement of the account in the period, not just those the voucher lists, so
    // one that was never ticked also prevents closing. The closed-period check above leaves this
    // voucher out, so its own period is tested here.
    if (voucher.state == Definitive
        && database.scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CTA_ID = ? AND FEC_CD >= ? AND FEC_CD <= ? "
                           "AND CTAMOV_EST_ID NOT IN (?, ?, ?)"_qs,
                           {voucher.account, dayText(voucher.from), dayText(voucher.to), AnnulledMovement,
                            ReconciledDefinitively, LeftOutMovement})
                   .toInt()
               > 0)
        throw Exception(u"Existen movimientos sin conciliar en el período.\r\r\nPara poder guardar el comprobante como "
                        "Definitivo, debe efectuar las conciliaciones\r\r\no bien pasar los movimientos a un período "
                        "sin conciliar."_qs);
    // Comes last because the totals count movements by the states set above.
    storeFigures(database, cbteId, voucher);
}

// The live reconciliations a saved movement concerns: the one whose period
// holds its bank date and any that reconciled it.
QList<qint64> reconciliationsOf(Database& database, const Variant& movement)
{
    QList<qint64> vouchers;
    // Uses the bank date as stored after the save. When a date moves from March to April, the
    // April voucher is found by its period and the March one by the row it still holds, so both
    // are checked again.
    database.select(u"SELECT c.CBTE_ID FROM CTASMOV m JOIN CBTES c ON c.CTA_ID = m.CTA_ID "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "WHERE m.CTA_MOV_ID = ? AND d.PRC_ID = ? AND c.CBTE_EST_ID <> 0 "
                    "AND ((c.FEC_IMPUT <= m.FEC_CD AND c.FEC_VENC >= m.FEC_CD) "
                    "OR EXISTS (SELECT 1 FROM CBTE_BCO_CONCIL r WHERE r.CBTE_ID = c.CBTE_ID "
                    "AND r.CTA_MOV_ID = m.CTA_MOV_ID))"_qs,
                    {movement.toInt64(), ReconciliationProcess},
                    [&](const QSqlQuery& row) { vouchers.append(row.value(0).toLongLong()); });
    return vouchers;
}

// What a saved delta's rows carry in field.
QList<Variant> deltaValues(const ApplyCompanions& companions, QStringView field)
{
    QList<Variant> values;
    // Reads the first level without testing that there is one: the delta must have at least one
    // level.
    const RecordStore& rows = companions.delta.levels.front().store;
    // A delta without the column gives an empty list, because the loop condition tests the index
    // as well.
    const int column = rows.indexOf(field);
    for (int row = 0; column >= 0 && row < rows.rowCount(); ++row)
        if (!rows.isNull(RecordStore::RowId(row), column))
            values.append(rows.value(RecordStore::RowId(row), column));
    return values;
}

void addVoucher(QList<qint64>& vouchers, qint64 voucher)
{
    // Drops ids of zero or less, which are unresolved or not found, and repeats, so a voucher is
    // checked once per save.
    if (voucher > 0 && !vouchers.contains(voucher))
        vouchers.append(voucher);
}

// Answers a client's question about a range before the voucher is saved; checkVoucher applies the
// same test again when it is.
Variant rangeFree(CallContext& context)
{
    const Variant& account = CallArgument(context, 4);
    // With no account chosen there is nothing to overlap with, so the range counts as free.
    if (account.isEmptyOrNull())
        return true;
    const Variant& voucher = CallArgument(context, 3);
    return IsReconciliationRangeFree(context.database, QVariant(CallDateArgument(context, 1)),
                                     QVariant(CallDateArgument(context, 2)),
                                     voucher.isEmptyOrNull() ? 0 : voucher.toInt64(), account.toInt());
}

} // namespace ReconciliationRulesDetail

using namespace ReconciliationRulesDetail;

const TableDecl& Tables::CbteBcoConcil()
{
    // A row links a reconciliation to a movement, and its CTAMOV_EST_ID keeps the state that
    // ReleaseReconciledMovements puts back. The table is static, so the returned reference stays
    // valid and other declarations can refer to it.
    static const TableDecl table{u"CBTE_BCO_CONCIL", {
        Key(u"CBTE_BCO_CONCIL_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CTA_MOV_ID").required().references(CtasMov()),
        Date(u"FEC_CD"),
        Date(u"FEC_MOV_CONCIL"),
        Smallint(u"CTAMOV_EST_ID"),
    }, {Index(u"CBTE_BCO_CONCIL_CBTE", u"CBTE_ID"), Index(u"CBTE_BCO_CONCIL_MOV", u"CTA_MOV_ID")}};
    return table;
}

// Only definitive reconciliations close a date. Both ends count: a period from 2024-03-01 to
// 2024-03-31 closes the 31st but not April 1st. The voucher exceptCbte is ignored, so that a
// reconciliation is not blocked by its own period.
bool IsAccountDateClosed(Database& database, int account, const QVariant& day, qint64 exceptCbte)
{
    const QString date = dayText(day);
    // A movement without a bank date lies in no period, so it is not closed.
    if (date.isEmpty())
        return false;
    return database
               .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                       "WHERE d.PRC_ID = ? AND c.CBTE_EST_ID = ? AND c.CTA_ID = ? AND c.CBTE_ID <> ? "
                       "AND c.FEC_IMPUT <= ? AND c.FEC_VENC >= ?"_qs,
                       {ReconciliationProcess, Definitive, account, exceptCbte, date, date})
               .toInt()
           > 0;
}

// Raises if a live movement of the voucher was reconciled definitively or has a bank date inside a
// definitive period of its account. It reads the stored movements, so after a save it judges the
// new dates and before one the old.
void RefuseClosedPeriodMovements(Database& database, qint64 cbteId)
{
    if (!HasBankVoucherColumns(database))
        return;
    struct Movement
    {
        int account;
        QVariant day;
        bool reconciled;
    };
    QList<Movement> movements;
    // DISTINCT keeps one entry for movements that share account, date and state, so the
    // closed-date query is not repeated for them.
    database.select(u"SELECT DISTINCT CTA_ID, FEC_CD, CTAMOV_EST_ID FROM CTASMOV "
                    "WHERE CBTE_ID = ? AND CTAMOV_EST_ID <> ?"_qs,
                    {cbteId, AnnulledMovement}, [&](const QSqlQuery& row) {
                        movements.append({row.value(0).toInt(), row.value(1),
                                          row.value(2).toInt() == ReconciledDefinitively});
                    });
    // A movement a definitive reconciliation took stays, wherever its bank
    // date was moved to.
    for (const auto& [account, day, reconciled] : movements)
        if (reconciled || IsAccountDateClosed(database, account, day, cbteId))
            throw Exception(u"El comprobante mueve una cuenta en un período ya conciliado en forma definitiva [%1]."_qs
                                .arg(dayText(day)));
}

// Prepares a voucher's movements to be deleted and written again, and raises if one is in a
// reconciled state or listed by a live reconciliation. The second condition also catches a
// movement that is listed while in another state.
void ReleaseMovementsForRewrite(Database& database, qint64 cbteId)
{
    if (!HasBankVoucherColumns(database))
        return;
    QVariant day;
    bool reconciled = false;
    database.select(u"SELECT m.FEC_CD FROM CTASMOV m WHERE m.CBTE_ID = ? AND (m.CTAMOV_EST_ID IN (?, ?) "
                    "OR EXISTS (SELECT 1 FROM CBTE_BCO_CONCIL r JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID "
                    "WHERE r.CTA_MOV_ID = m.CTA_MOV_ID AND c.CBTE_EST_ID <> 0)) ORDER BY m.CTA_MOV_ID"_qs,
                    {cbteId, ReconciledProvisionally, ReconciledDefinitively}, [&](const QSqlQuery& row) {
                        // The flag is still false on the first row only, so the message shows the
                        // bank date of the movement with the lowest id.
                        if (!reconciled)
                            day = row.value(0);
                        reconciled = true;
                    });
    if (reconciled)
        throw Exception(u"El comprobante tiene movimientos ya conciliados con el banco [%1]: no se puede modificar."_qs
                            .arg(dayText(day)));
    // After the check above, the rows left belong to annulled reconciliations. They still refer to
    // the movements by CTA_MOV_ID and have to go before the caller deletes those.
    database.exec(u"DELETE FROM CBTE_BCO_CONCIL WHERE CTA_MOV_ID IN (SELECT CTA_MOV_ID FROM CTASMOV WHERE CBTE_ID = ?) "
                  "AND CBTE_ID IN (SELECT CBTE_ID FROM CBTES WHERE CBTE_EST_ID = 0)"_qs,
                  {cbteId});
}

// Provisional and definitive reconciliations both occupy their range; annulled ones do not.
bool IsReconciliationRangeFree(Database& database, const QVariant& from, const QVariant& to, qint64 cbteId,
                               int account)
{
    // An open end is widened to a far date, so a range without limits overlaps with any
    // reconciliation of the account between 1990 and 2050.
    const QString start = dayText(from).isEmpty() ? u"1990-01-01"_qs : dayText(from);
    const QString end = dayText(to).isEmpty() ? u"2050-01-01"_qs : dayText(to);
    // Two ranges overlap when each begins no later than the other ends. Against March 1st to 31st,
    // a range from March 31st to April 30th is refused, while one from April 1st is free.
    return database
               .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                       "WHERE d.PRC_ID = ? AND c.CBTE_EST_ID <> 0 AND c.CTA_ID = ? AND c.CBTE_ID <> ? "
                       "AND c.FEC_IMPUT <= ? AND c.FEC_VENC >= ?"_qs,
                       {ReconciliationProcess, account, cbteId, end, start})
               .toInt()
           == 0;
}

// Serves the annulment of a voucher in two ways: reconciliations that took its movements are
// recomputed without them, and, if it is itself a reconciliation, its movements return to their
// earlier states.
void ReleaseReconciledMovements(Database& database, qint64 cbteId)
{
    if (!HasBankVoucherColumns(database))
        return;
    QList<qint64> reconciliations;
    // The voucher's own reconciliation is excluded because its figures need no update while it is
    // being annulled.
    database.select(u"SELECT DISTINCT r.CBTE_ID FROM CBTE_BCO_CONCIL r JOIN CTASMOV m ON m.CTA_MOV_ID = r.CTA_MOV_ID "
                    "JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID WHERE m.CBTE_ID = ? AND r.CBTE_ID <> ? "
                    "AND c.CBTE_EST_ID <> 0 ORDER BY r.CBTE_ID"_qs,
                    {cbteId, cbteId}, [&](const QSqlQuery& row) { reconciliations.append(row.value(0).toLongLong()); });
    // Passing cbteId as leaving skips its movements by owner, so the result does not depend on
    // whether they have been marked as annulled yet.
    for (const qint64 reconciliation : reconciliations)
        storeFigures(database, reconciliation, voucherOf(database, reconciliation), cbteId);
    QList<std::pair<QVariant, QVariant>> rows;
    database.select(u"SELECT CTA_MOV_ID, CTAMOV_EST_ID FROM CBTE_BCO_CONCIL WHERE CBTE_ID = ? ORDER BY CTA_MOV_ID"_qs,
                    {cbteId}, [&](const QSqlQuery& row) { rows.append({row.value(0), row.value(1)}); });
    // Only movements still in a reconciled state are put back, so one annulled meanwhile is not
    // revived. A movement that was in state 3 returns to 3, and one whose earlier state was not
    // recorded goes to 1. The reconciliation rows themselves stay.
    for (const auto& [movement, state] : rows)
        database.exec(u"UPDATE CTASMOV SET CTAMOV_EST_ID = ? WHERE CTA_MOV_ID = ? AND CTAMOV_EST_ID IN (?, ?)"_qs,
                      {state.isNull() ? QVariant(1) : state, movement, ReconciledProvisionally,
                       ReconciledDefinitively});
}

// Offers an account's movements for ticking. Of the columns it takes from CTASMOV, those not
// listed as unwritten are the key, the state and the bank date, so a save changes no amount,
// account or voucher. SALDO and SELEC exist for the client alone.
std::shared_ptr<const ProviderDecl> ReconciliationMovementsProvider()
{
    using ProviderColumns::column;
    ProviderBuilder provider(u"prCtasMovConc", Tables::CtasMov(), u"CTASMOV");
    provider.take({u"CTA_MOV_ID", u"CTAMOV_OPER_ID", u"CTAMOV_EST_ID"})
        .join(u"LEFT JOIN CTAMOV_ESTADOS E ON E.CTAMOV_EST_ID = CTASMOV.CTAMOV_EST_ID "
              "LEFT JOIN CBTES C ON C.CBTE_ID = CTASMOV.CBTE_ID "
              "LEFT JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN VALORES V ON V.VAL_ID = CTASMOV.VAL_ID "
              "LEFT JOIN VAL_TIPOS T ON T.VAL_TIPO_ID = V.VAL_TIPO_ID "
              "LEFT JOIN CBTE_DATOS X ON X.CBTE_ID = CTASMOV.CBTE_ID")
        .computed(u"CTAMOV_ESTADO", u"E.CTAMOV_ESTADO", ftString, 30)
        .computed(u"CTA_TIPO_RAIZ", u"2", ftSmallint)
        .take({u"CBTE_ID", u"VAL_ID", u"FEC_MOV", u"FEC_CD"})
        .computed(u"DESCRIPCION", u"COALESCE(D.CBTE_DSCR, CTASMOV.NOTA)", ftString, 150)
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"ID", u"C.ID", ftInteger)
        .computed(u"CBTETIPO_ID", u"C.CBTETIPO_ID", ftSmallint)
        .computed(u"COD_CBTE", u"NULL", ftString, 10)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 100)
        .computed(u"CBTE_PTOVTA", u"C.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"C.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"C.CBTE_LETRA", ftString, 1)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .take({u"IMPORTE"})
        .computed(u"VAL_TIPO", u"T.VAL_TIPO", ftString, 50)
        .computed(u"RZ_SOC", u"X.RZ_SOC", ftString, 170)
        .take({u"NOTA"})
        .clientOnly(u"SALDO", u"0", ftBCD)
        .computed(u"VAL_TIPO_ID", u"V.VAL_TIPO_ID", ftSmallint)
        .take({u"CBTEDET_ID"})
        .computed(u"IMP_CPTO", u"NULL", ftBCD)
        .computed(u"CBTEDEF_ID", u"C.CBTEDEF_ID", ftSmallint)
        .computed(u"ImpCredito", u"CASE WHEN CTASMOV.CTAMOV_OPER_ID = 1 THEN CTASMOV.IMPORTE ELSE 0 END", ftBCD)
        .computed(u"ImpDebito", u"CASE WHEN CTASMOV.CTAMOV_OPER_ID = 2 THEN CTASMOV.IMPORTE ELSE 0 END", ftBCD)
        .computed(u"Concepto", u"COALESCE(T.VAL_TIPO, CTASMOV.NOTA)", ftString, 100)
        .clientOnly(u"SELEC", u"'N'", ftString, 1)
        .take({u"CTA_ID"})
        .computed(u"CTAMOV_REL_ID", u"NULL", ftInteger)
        .where(u"CTASMOV.CTA_ID = :CTA_ID")
        .param(u"CTA_ID")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"ImpCredito", u"#,##0.00")
        .format(u"ImpDebito", u"#,##0.00")
        .unwritten({u"CTAMOV_OPER_ID", u"CBTE_ID", u"VAL_ID", u"FEC_MOV", u"IMPORTE", u"NOTA", u"CBTEDET_ID",
                    u"CTA_ID"})
        .beforeUpdateRecord(checkMovement)
        .afterApply([](ApplyCompanions& companions) {
            // A save that moves movements alone (a voucher reopened and made
            // definitive, a bank date moved) is judged as one with rows.
            QList<qint64> vouchers;
            // Goes from each movement in the delta to the reconciliations it concerns, since the
            // movement itself does not name them; several movements of one voucher add it once.
            for (const Variant& movement : deltaValues(companions, u"CTA_MOV_ID"))
                for (const qint64 voucher : reconciliationsOf(companions.database, movement))
                    addVoucher(vouchers, voucher);
            // Gives a fixed checking order that does not depend on the order of the movements in
            // the delta.
            std::sort(vouchers.begin(), vouchers.end());
            for (const qint64 voucher : vouchers)
                checkVoucher(companions.database, voucher);
        });
    return provider.build();
}

// Saves the rows that tie movements to a reconciliation. Its voucher check is the same one the
// movements provider runs, and repeating it is harmless because states and figures are worked out
// again from what is stored.
std::shared_ptr<const ProviderDecl> ReconciliationRowsProvider()
{
    return ProviderBuilder(u"prCbteBcoConcil", Tables::CbteBcoConcil(), u"CBTE_BCO_CONCIL")
        .takeAll()
        .beforeUpdateRecord(resolveVoucher)
        .afterApply([](ApplyCompanions& companions) {
            // The vouchers whose rows came: stored ones by their id, new ones
            // through the rows the database numbered.
            QList<qint64> vouchers;
            // Ids of rows that named their voucher provisionally are not positive, so addVoucher
            // drops them here and the next loop finds the real ones.
            for (const Variant& voucher : deltaValues(companions, u"CBTE_ID"))
                addVoucher(vouchers, voucher.toInt64());
            // Looks for rows that got a new CBTE_BCO_CONCIL_ID and reads their voucher back from
            // the stored row. A row that is not found gives 0, which addVoucher ignores.
            for (const AppliedRowValues& applied : companions.outcome.changedValues)
                for (const auto& [name, value] : applied.values)
                    if (name == u"CBTE_BCO_CONCIL_ID")
                        addVoucher(vouchers, companions.database
                                                 .scalar(u"SELECT CBTE_ID FROM CBTE_BCO_CONCIL "
                                                         "WHERE CBTE_BCO_CONCIL_ID = ?"_qs,
                                                         {value.toInt64()})
                                                 .toLongLong());
            for (const qint64 voucher : vouchers)
                checkVoucher(companions.database, voucher);
        })
        .build();
}

void AddReconciliationCalls(ServerModule& module)
{
    // The parameter order must match the positions rangeFree reads, counted from 1: start, end,
    // voucher, account.
    AddVoucherCall(module, 30, u"CheckConciliacionRango", {u"FecDesde", u"FecHasta", u"CbteID", u"CtaID"}, rangeFree);
}
