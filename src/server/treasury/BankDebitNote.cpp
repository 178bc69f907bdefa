/*
 * Stores the reversals a debit note makes of a client's vouchers, and undoes them when the note is
 * given back. Storing reads the packet's rows in key order, checks each voucher, undoes either a
 * receipt's payment or a balance in the client's favour, marks the voucher reverted and keeps a
 * CBTE_REVER row. Giving back reads those rows alone to restore amounts and states, so they must
 * hold everything the undoing needs. Both directions write row by row and may throw midway, so
 * they need a transaction around them.
 */
#include "server/treasury/BankDebitNote.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/treasury/BankLiquidation.h"
#include "server/treasury/PacketRowValues.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherReversal.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/VoucherStateLog.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

#include <algorithm>

// CBTE_ID is the note, CBTE_REC_ID the voucher it reverses and CBTE_CANCEL_ID the voucher that the
// reversed receipt had paid. When a balance in favour was reversed there is no paid voucher, and
// CBTE_CANCEL_ID repeats CBTE_REC_ID.
const TableDecl& Tables::CbteRever()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_REVER", {
        Key(u"CBTE_REVER_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CBTE_REC_ID").required().references(Cbtes()),
        Integer(u"CBTE_CANCEL_ID").required().references(Cbtes()),
        Integer(u"CLI_ID").required(),
        Amount(u"IMPORTE").notNull().byDefault(0).check(u"IMPORTE > 0"),
        Bcd(u"IMP_RGO", 18, 2).notNull().byDefault(0),
        Bcd(u"IMP_DTO", 18, 2).notNull().byDefault(0),
        // The state the reversed voucher had, given back when the note is annulled.
        Smallint(u"CBTE_EST_ANT_ID"),
    }, {Index(u"CBTE_REVER_CBTE", u"CBTE_ID"), Index(u"CBTE_REVER_REC", u"CBTE_REC_ID")}};
    return table;
}

namespace BankDebitNoteDetail {

constexpr int ClientObject = 1;
constexpr int AnnulledState = 0;
constexpr int LiveState = 1;

struct Row
{
    qint64 reversed = 0;
    qint64 cancelled = 0;
    qint64 client = 0;
    Currency amount;
};

// Reads the live rows of the packet's first level. The sort also puts two rows for the same
// voucher next to each other, which the duplicate check in StoreVoucherReversals relies on.
QList<Row> rowsOf(const DataPacket& rows)
{
    QList<Row> found;
    for (const RecordStore::RowId row : PacketLiveRows(rows)) {
        const RecordStore& store = rows.levels.front().store;
        found.append({PacketRowKey(store, row, u"CBTE_REC_ID"), PacketRowKey(store, row, u"CBTE_CANCEL_ID"),
                      PacketRowKey(store, row, u"CLI_ID"), PacketRowAmount(store, row, u"IMPORTE")});
    }
    // Locks are taken in ascending key order.
    std::sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.reversed < b.reversed; });
    return found;
}

// What the checks need to know of a voucher; found stays false when the query returns no row.
struct Stored
{
    bool found = false;
    int state = 0;
    int definition = 0;
    int businessObject = 0;
    int sign = 0;
    qint64 entity = 0;
    Currency balance;
};

// Locked on PostgreSQL to the commit: a second note reversing it waits and
// then finds it reversed.
Stored storedVoucher(Database& database, qint64 cbteId)
{
    Stored voucher;
    // OF c limits the lock to the CBTES row, so the definition and type rows, shared by many
    // vouchers, stay free for others.
    const QString lock = database.dialect().isPostgres() ? u" FOR UPDATE OF c"_qs : QString();
    // The voucher's own type wins over its definition's when both are set, and the sign comes from
    // that type.
    database.select(u"SELECT c.CBTE_EST_ID, c.CBTEDEF_ID, d.BZO_ID, t.SIGNO, c.ID, c.SALDO FROM CBTES c "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) "
                    "WHERE c.CBTE_ID = ?"_qs
                        + lock,
                    {cbteId}, [&](const QSqlQuery& query) {
                        voucher.found = true;
                        voucher.state = query.value(0).toInt();
                        voucher.definition = query.value(1).toInt();
                        voucher.businessObject = query.value(2).toInt();
                        voucher.sign = query.value(3).toInt();
                        voucher.entity = query.value(4).toLongLong();
                        voucher.balance = StoredAmount(database, query.value(5), u"SALDO"_qs);
                    });
    return voucher;
}

struct Payment
{
    qint64 imputation = 0;
    Imputation what;
};

// What the receipt paid of the voucher, as stored.
QList<Payment> paymentsOf(Database& database, qint64 receipt, qint64 voucher)
{
    QList<Payment> payments;
    // Rows where the receipt cancels itself are left out. A receipt row naming itself as the paid
    // voucher therefore finds no payment and is refused, which keeps equal ids on a reversal row
    // for balances in favour.
    database.select(u"SELECT CBTEIMPUT_ID, CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, IMP_RGO, IMP_DTO "
                    "FROM CBTE_IMPUT WHERE CBTE_APLIC_ID = ? AND CBTE_CANCEL_ID = ? AND CBTE_CANCEL_ID <> CBTE_APLIC_ID "
                    "ORDER BY CBTEIMPUT_ID"_qs,
                    {receipt, voucher}, [&](const QSqlQuery& query) {
                        Payment payment;
                        payment.imputation = query.value(0).toLongLong();
                        payment.what.recordedBy = query.value(1).toLongLong();
                        payment.what.cancelled = query.value(2).toLongLong();
                        payment.what.applied = query.value(3).toLongLong();
                        payment.what.amount = StoredAmount(database, query.value(4), u"MONTO_IMPUT"_qs);
                        payment.what.surcharge = StoredAmount(database, query.value(5), u"IMP_RGO"_qs);
                        payment.what.discount = StoredAmount(database, query.value(6), u"IMP_DTO"_qs);
                        payments.append(payment);
                    });
    return payments;
}

// Changes the state only if it is still the one read earlier. If another session changed it
// meanwhile no row is updated and the call throws, so the state log gets an entry only for a
// change that took place.
void moveState(Database& database, qint64 cbteId, int from, int to, int userId)
{
    if (database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ? AND CBTE_EST_ID = ?"_qs, {to, cbteId, from})
        != 1)
        throw Exception(u"El comprobante %1 cambió de estado mientras se revertía: vuelva a intentarlo."_qs.arg(
            DescribeVoucher(database, cbteId)));
    RecordVoucherState(database, cbteId, to, userId);
}

void checkReversible(Database& database, const Row& row, const Stored& voucher)
{
    // A voucher that was not found is named by its number, as there is nothing to describe.
    const QString name = voucher.found ? DescribeVoucher(database, row.reversed) : QString::number(row.reversed);
    if (!voucher.found)
        throw Exception(u"No existe el comprobante %1."_qs.arg(row.reversed));
    // The entity is compared only together with the business object, because the same id may
    // belong to a client in one voucher and to a provider in another.
    if (voucher.businessObject != ClientObject || voucher.entity != row.client)
        throw Exception(u"El comprobante %1 no es del cliente de la nota."_qs.arg(name));
    if (voucher.state == AnnulledState)
        throw Exception(u"El comprobante %1 está anulado: no se puede revertir."_qs.arg(name));
    if (voucher.state == RevertedVoucherState)
        throw Exception(u"El comprobante %1 ya fue revertido."_qs.arg(name));
}

// Undoes the receipt's payment of the voucher the row names; the payment's
// figures stay on the reversal row.
Currency reverseReceipt(Database& database, const Row& row, Currency& surcharge, Currency& discount)
{
    const QList<Payment> payments = paymentsOf(database, row.reversed, row.cancelled);
    if (payments.isEmpty())
        throw Exception(u"El recibo %1 no pagó el comprobante %2."_qs.arg(DescribeVoucher(database, row.reversed),
                                                                         DescribeVoucher(database, row.cancelled)));
    // Several payments of one voucher are added together: 600 with a surcharge of 30 and 400 with
    // none need a row amount of 1000, and leave 30 as surcharge. Surcharge and discount take no
    // part in the comparison with the row's amount. Both are added to the caller's variables,
    // which must start at zero.
    Currency paid;
    for (const Payment& payment : payments) {
        paid += payment.what.amount;
        surcharge += payment.what.surcharge;
        discount += payment.what.discount;
    }
    if (paid != row.amount)
        throw Exception(u"El recibo %1 pagó %2 del comprobante %3, no %4."_qs.arg(
            DescribeVoucher(database, row.reversed), paid.toString(), DescribeVoucher(database, row.cancelled),
            row.amount.toString()));
    for (const Payment& payment : payments) {
        // The payment is given back from the copy in memory, and its detail rows are deleted
        // before the row they point to.
        GiveBackImputation(database, payment.what);
        database.exec(u"DELETE FROM CBTE_IMPUT_DET WHERE CBTEIMPUT_ID = ?"_qs, {payment.imputation});
        database.exec(u"DELETE FROM CBTE_IMPUT WHERE CBTEIMPUT_ID = ?"_qs, {payment.imputation});
    }
    return paid;
}

} // namespace BankDebitNoteDetail

// The note must already be in CBTES when this runs, since its amount is read back from there and
// the reversal rows refer to it.
void StoreVoucherReversals(Database& database, qint64 cbteId, const DataPacket& rows, const ApplyRequest& request)
{
    namespace D = BankDebitNoteDetail;
    const QList<D::Row> found = D::rowsOf(rows);
    if (found.isEmpty())
        throw Exception(u"No ha seleccionado comprobantes a revertir."_qs);
    const Currency declared = StoredAmount(
        database, database.scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}), u"IMPORTE"_qs);
    Currency total;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const D::Row& row = found[i];
        if (row.reversed <= 0 || row.client <= 0)
            throw Exception(u"Una fila de la nota no indica el comprobante a revertir o su cliente."_qs);
        // Comparing each row with the first is enough to prove that all share one client.
        if (row.client != found.front().client)
            throw Exception(u"Todos los comprobantes que revierte la nota deben ser de un mismo cliente."_qs);
        if (i > 0 && found[i - 1].reversed == row.reversed)
            throw Exception(u"El comprobante %1 figura dos veces en la nota."_qs.arg(
                DescribeVoucher(database, row.reversed)));
        // The voucher is read under lock before it is checked, so the state and balance used below
        // are the ones that were checked.
        const D::Stored voucher = D::storedVoucher(database, row.reversed);
        D::checkReversible(database, row, voucher);
        Currency surcharge, discount;
        qint64 cancelled = row.reversed;
        // The receipt test comes before the sign test, so an internal receipt is undone through
        // its payments whatever its sign.
        if (voucher.definition == InternalReceiptDefinition) {
            D::reverseReceipt(database, row, surcharge, discount);
            cancelled = row.cancelled;
        } else if (voucher.sign == -1) {
            // What the client had left in his favour is taken back whole.
            if (voucher.balance <= Currency() || voucher.balance != row.amount)
                throw Exception(u"El comprobante %1 tiene un saldo a favor de %2, no %3."_qs.arg(
                    DescribeVoucher(database, row.reversed), voucher.balance.toString(), row.amount.toString()));
            // Only an untouched match gets here: a balance of 250 is reversed by a row of 250,
            // while a row of 250 against a remaining 100 is refused.
            LowerVoucherBalance(database, row.reversed, voucher.balance);
        } else {
            throw Exception(u"Sólo se revierten recibos internos y comprobantes a favor del cliente: %1 no lo es."_qs.arg(
                DescribeVoucher(database, row.reversed)));
        }
        D::moveState(database, row.reversed, voucher.state, RevertedVoucherState, request.userId);
        // The state stored is the one read before moveState, not the reverted one, so that giving
        // back can restore it.
        InsertTableRow(database, Tables::CbteRever(),
                       {{u"CBTE_ID"_qs, Variant(cbteId)},
                        {u"CBTE_REC_ID"_qs, Variant(row.reversed)},
                        {u"CBTE_CANCEL_ID"_qs, Variant(cancelled)},
                        {u"CLI_ID"_qs, Variant(row.client)},
                        {u"IMPORTE"_qs, Variant(row.amount)},
                        {u"IMP_RGO"_qs, Variant(surcharge)},
                        {u"IMP_DTO"_qs, Variant(discount)},
                        {u"CBTE_EST_ANT_ID"_qs, Variant(voucher.state)}});
        total += row.amount;
    }
    // The sum is known only after every row has been written. A note of 1500 over rows of 1000 and
    // 400 throws here, and the caller's rollback must undo those rows.
    if (total != declared)
        throw Exception(u"El importe de la nota (%1) no es el de los comprobantes que revierte (%2)."_qs.arg(
            declared.toString(), total.toString()));
}

// Undoes what StoreVoucherReversals did for the note. The reversal rows are not deleted here; a
// second run would find the vouchers no longer reverted, and moveState would throw.
void GiveBackVoucherReversals(Database& database, qint64 cbteId, int userId)
{
    namespace D = BankDebitNoteDetail;
    struct Reversal
    {
        qint64 reversed = 0;
        qint64 cancelled = 0;
        Currency amount, surcharge, discount;
        int state = D::LiveState;
    };
    // A voucher of any other process has no reversals to give back, so the call does nothing for
    // it.
    if (StoredVoucherProcess(database, cbteId) != DebitNoteProcess)
        return;
    QList<Reversal> reversals;
    // The rows are read in full before any write, and in the same ascending voucher order as when
    // they were stored.
    database.select(u"SELECT CBTE_REC_ID, CBTE_CANCEL_ID, IMPORTE, IMP_RGO, IMP_DTO, CBTE_EST_ANT_ID FROM CBTE_REVER "
                    "WHERE CBTE_ID = ? ORDER BY CBTE_REC_ID"_qs,
                    {cbteId}, [&](const QSqlQuery& query) {
                        reversals.append({query.value(0).toLongLong(), query.value(1).toLongLong(),
                                          StoredAmount(database, query.value(2), u"IMPORTE"_qs),
                                          StoredAmount(database, query.value(3), u"IMP_RGO"_qs),
                                          StoredAmount(database, query.value(4), u"IMP_DTO"_qs),
                                          query.value(5).isNull() ? D::LiveState : query.value(5).toInt()});
                    });
    for (const Reversal& reversal : reversals) {
        // Equal ids mark a balance in favour, which is simply raised again; different ids mark a
        // receipt whose payment must be rebuilt.
        if (reversal.cancelled == reversal.reversed) {
            RaiseVoucherBalance(database, reversal.reversed, reversal.amount);
        } else {
            // The receipt pays the voucher again, if the voucher still owes it.
            const QHash<QString, Variant> values{{u"CBTE_ID"_qs, Variant(reversal.reversed)},
                                                 {u"CBTE_CANCEL_ID"_qs, Variant(reversal.cancelled)},
                                                 {u"CBTE_APLIC_ID"_qs, Variant(reversal.reversed)},
                                                 {u"MONTO_IMPUT"_qs, Variant(reversal.amount)},
                                                 {u"IMP_RGO"_qs, Variant(reversal.surcharge)},
                                                 {u"IMP_DTO"_qs, Variant(reversal.discount)},
                                                 {u"USR_ID"_qs, Variant(userId)}};
            // The same values feed both the balances and the new CBTE_IMPUT row, so the two cannot
            // disagree. Payments that were summed on reversal return as one: 600 and 400 come back
            // as a single payment of 1000, recorded by the receipt under the user who gives the
            // note back.
            ApplyImputation(database, Imputation::fromValues(values));
            InsertTableRow(database, Tables::CbteImput(), values);
        }
        // The voucher must still be in the reverted state; if it is not, moveState throws.
        D::moveState(database, reversal.reversed, RevertedVoucherState, reversal.state, userId);
    }
}
