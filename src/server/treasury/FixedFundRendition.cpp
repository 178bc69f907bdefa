/*
 * Stores the rows of a fixed-fund rendition and undoes their effect on balances.
 * StoreRenditionRows reads the rendition back from CBTES, so the voucher must be stored first; it
 * then lowers the balance of each rendered voucher, inserts its CBTE_LIQ row and compares the sum
 * with the rendition's amount. GiveBackRenditionBalances later adds back what those stored rows
 * took. Refusals are exceptions that may come after some balances have changed, so the caller
 * needs a transaction to roll back.
 */
#include "server/treasury/FixedFundRendition.h"

#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/treasury/CashVoucherProcesses.h"
#include "server/treasury/LiquidatedBalances.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherSave.h"

#include <QSqlQuery>

#include <algorithm>

namespace FixedFundRenditionDetail {

// A rendition row as the packet sent it. The balance is stored for the record as SALDO_CBTE; the
// check of what is owed uses the stored SALDO instead.
struct Row
{
    qint64 rendered = 0;
    Currency amount;
    Currency balance;
};

Variant fieldValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    // A negative index means that the packet lacks the column, which is treated like a null.
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

QList<Row> rowsOf(const DataPacket& rows)
{
    QList<Row> found;
    if (rows.levels.isEmpty())
        return found;
    const PacketLevel& level = rows.levels.front();
    for (int r = 0; r < level.store.rowCount(); ++r) {
        // A packet without row states has nothing marked as deleted, so the states are indexed
        // only when there are some.
        if (!level.rowStates.empty() && (level.rowStates[size_t(r)] & rsDeleted) != 0)
            continue;
        const auto row = RecordStore::RowId(r);
        const Variant rendered = fieldValue(level.store, row, u"CBTE_CANCEL_ID");
        const Variant amount = fieldValue(level.store, row, u"MONTO_IMPUT");
        const Variant balance = fieldValue(level.store, row, u"SALDO_CBTE");
        // A missing voucher becomes 0, which StoreRenditionRows refuses, as it does a missing
        // amount.
        found.append({rendered.isEmptyOrNull() ? 0 : rendered.toInt64(),
                      AmountOrZero(amount),
                      AmountOrZero(balance)});
    }
    // Locks are taken in ascending key order.
    std::sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.rendered < b.rendered; });
    return found;
}

} // namespace FixedFundRenditionDetail

void StoreRenditionRows(Database& database, qint64 cbteId, const DataPacket& rows)
{
    namespace D = FixedFundRenditionDetail;
    struct
    {
        int process = 0;
        int fund = 0;
        Currency amount;
    } rendition;
    database.select(u"SELECT d.PRC_ID, c.CTA_FONDO_FIJO_ID, c.IMPORTE FROM CBTES c "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        rendition.process = row.value(0).toInt();
                        rendition.fund = row.value(1).toInt();
                        rendition.amount =
                            database.dialect().fromSqlValue(row.value(2), ftBCD, u"IMPORTE"_qs).toCurrency();
                    });
    // A cbteId that matches no voucher leaves process at 0 and is refused here too.
    if (rendition.process != CashProcess::FixedFundRendition)
        throw Exception(u"Los comprobantes de este proceso no llevan filas de liquidación: el comprobante no se guardó."_qs);
    if (rendition.fund <= 0)
        throw Exception(u"Debe seleccionar la cuenta de Fondo Fijo."_qs);
    Currency total;
    const SqlDialect& dialect = database.dialect();
    QList<qint64> seen;
    for (const D::Row& row : D::rowsOf(rows)) {
        if (row.rendered <= 0 || row.amount <= Currency())
            throw Exception(u"Una fila de la rendición no indica el comprobante o su importe."_qs);
        // Without this check, two rows of 40.00 for a voucher that owes 100.00 would both pass the
        // balance condition below.
        if (seen.contains(row.rendered))
            throw Exception(u"El comprobante %1 figura dos veces en la rendición."_qs.arg(
                DescribeVoucher(database, row.rendered)));
        seen.append(row.rendered);
        // One converted amount serves both the subtraction and the SALDO >= ? condition, so a
        // voucher that owes 60.00 accepts a row of 60.00 and refuses one of 60.01. A count other
        // than 1 means that the fund, the state or the balance did not match.
        const QVariant amount = dialect.toSqlValue(Variant(row.amount), ftBCD, u"MONTO_IMPUT"_qs);
        // The conditional update takes the voucher's lock: of two renditions of one voucher only the first saves.
        if (database.exec(u"UPDATE CBTES SET SALDO = SALDO - ? WHERE CBTE_ID = ? AND CTA_FONDO_FIJO_ID = ? "
                          "AND CBTE_EST_ID <> 0 AND SALDO >= ?"_qs,
                          {amount, row.rendered, rendition.fund, amount})
            != 1)
            throw Exception(u"El comprobante %1 ya no está pendiente en el fondo fijo por ese importe."_qs.arg(
                DescribeVoucher(database, row.rendered)));
        InsertTableRow(database, Tables::CbteLiq(),
                       {{u"CBTE_ID"_qs, Variant(cbteId)},
                        {u"CBTE_CANCEL_ID"_qs, Variant(row.rendered)},
                        {u"SALDO_CBTE"_qs, Variant(row.balance)},
                        {u"IMPORTE"_qs, Variant(row.amount)},
                        {u"MONTO_IMPUT"_qs, Variant(row.amount)}});
        total += row.amount;
    }
    // The total is known only after the last row, so a mismatch is raised with balances already
    // lowered and rows already inserted.
    if (total != rendition.amount)
        throw Exception(u"El importe de la rendición (%1) no es el de los comprobantes que rinde (%2)."_qs.arg(
            rendition.amount.toString(), total.toString()));
}

void GiveBackRenditionBalances(Database& database, qint64 cbteId)
{
    if (StoredVoucherProcess(database, cbteId) != CashProcess::FixedFundRendition)
        return;
    // Customer and provider liquidations keep rows here too: only a rendition's own rows are given back.
    GiveBackLiquidatedBalances(database, cbteId);
}
