/*
 * Writes the account movements (CTASMOV) of a saved cash voucher, and the cash values they need.
 * The stored voucher supplies process, date and amount, and the process picks the branch: accounts
 * are checked first, then the dialog's lists are read and their values moved through one Mover.
 * Held values are locked and re-read before they move, so stored figures count and not the
 * dialog's. Totals are compared with the voucher's amount after movements have been written, so a
 * refusal by exception relies on the caller's transaction being rolled back.
 */
#include "server/treasury/CashVoucherSave.h"

#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/treasury/CashVoucherProcesses.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/VoucherValues.h"

#include <QSqlQuery>

#include <algorithm>

namespace CashVoucherSaveDetail {

constexpr int Cash = 1;
constexpr int ReceivedCheque = 2;
constexpr int In = 1;
constexpr int Out = 2;
// State of a movement (CTAMOV_EST_ID), while InPortfolio is a state of a value (VAL_EST_ID); the
// two share the number 1 but are not interchangeable.
constexpr int Normal = 1;
constexpr int InPortfolio = 1;
// A collected cheque has been paid: credited.
constexpr int Collected = 5;
// Roots of account types, compared with what accountRoot answers; not to be mixed with the value
// type Cash, which is also 1.
constexpr int CashRoot = 1;
constexpr int BankRoot = 2;
constexpr int CompanyObject = 5;
constexpr int BankObject = 4;

struct Voucher
{
    // Stays 0 when no voucher row is found, which matches no branch of the switch, so nothing is
    // moved.
    int process = 0;
    QVariant issued;
    Currency amount;
};

Voucher loadVoucher(Database& database, qint64 cbteId)
{
    Voucher voucher;
    database.select(u"SELECT d.PRC_ID, c.FEC_EMISION, c.IMPORTE FROM CBTES c "
                    "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        voucher.process = row.value(0).toInt();
                        voucher.issued = row.value(1);
                        voucher.amount = database.dialect().fromSqlValue(row.value(2), ftBCD, u"IMPORTE"_qs).toCurrency();
                    });
    return voucher;
}

// A list the dialog sent: the rows of its packet's top level.
struct ListRows
{
    DataPacket packet;

    // Null when the packet has no levels. count() then answers 0, which keeps loops over the rows
    // from reaching value(), where the store is used without a test.
    const RecordStore* store() const { return packet.levels.isEmpty() ? nullptr : &packet.levels.front().store; }
    int count() const { return store() ? store()->rowCount() : 0; }
    Variant value(int row, QStringView name) const
    {
        // A column the dialog did not send and a null cell both come back as an empty Variant, so
        // callers need not tell them apart.
        const int field = store()->indexOf(name);
        return field < 0 || store()->isNull(RecordStore::RowId(row), field)
                   ? Variant()
                   : store()->value(RecordStore::RowId(row), field);
    }
    Currency amount(int row, QStringView name) const
    {
        const Variant figure = value(row, name);
        return AmountOrZero(figure);
    }
    bool ticked(int row) const { return value(row, u"SELEC").toString() == u"S"; }
};

ListRows listAt(const Variant& extraData, int position)
{
    ListRows rows;
    // Extra data that is not an array, is too short or holds an empty item gives a list without
    // rows. A voucher with cash and no held values therefore passes through the same loops.
    if (!extraData.isArray() || extraData.count() <= position)
        return rows;
    const Variant& item = extraData[position];
    if (item.isEmptyOrNull() || item.type() != VarType::Bytes || item.toBytes().isEmpty())
        return rows;
    rows.packet = CompanionPacket(item);
    return rows;
}

int accountRoot(Database& database, int account)
{
    // Goes one step up the type tree: a type whose PARENT_ID is 1 answers 1, and type 1 with no
    // parent answers itself. An account of an object other than the company or the bank matches no
    // row, so it yields none of the accepted roots.
    return database
        .scalar(u"SELECT COALESCE(t.PARENT_ID, t.CTA_TIPO_ID) FROM CUENTAS c JOIN CTAS_TIPOS t "
                "ON t.CTA_TIPO_ID = c.CTA_TIPO_ID WHERE c.CTA_ID = ? AND c.BZO_ID IN (?, ?)"_qs,
                {account, CompanyObject, BankObject})
        .toInt();
}

// The voucher's accounts, checked: named, different when both move, and of
// the roots the voucher moves (the association's own).
void checkAccounts(Database& database, const CashVoucherSides& sides, bool twoAccounts, QList<int> roots)
{
    if (sides.origin <= 0)
        throw Exception(u"Debe seleccionar la cuenta origen."_qs);
    if (twoAccounts && sides.destination <= 0)
        throw Exception(u"Debe seleccionar la cuenta destino."_qs);
    if (twoAccounts && sides.origin == sides.destination)
        throw Exception(u"La cuenta destino no puede ser igual a la origen."_qs);
    // A destination that was sent is checked even when the voucher moves only one account; one
    // left at 0 is skipped.
    for (int account : {sides.origin, sides.destination}) {
        if (account <= 0)
            continue;
        if (!roots.contains(accountRoot(database, account)))
            throw Exception(u"La cuenta %1 no es una cuenta propia que este comprobante pueda mover."_qs.arg(account));
    }
}

class Mover
{
public:
    // Keeps a reference to the database, so it must not outlive it. The issue date given here
    // becomes FEC_MOV of every movement it writes.
    Mover(Database& database, qint64 cbteId, const QVariant& issued)
        : m_database(database), m_cbteId(cbteId), m_issued(issued)
    {
    }

    // Creates a cash value and answers its key. The value belongs to no account until move() is
    // called with that key.
    QVariant newCash(Currency amount)
    {
        return m_database.insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, 1)"_qs,
                                          {Cash, sql(amount)}, u"VAL_ID"_qs);
    }

    // Writes one leg only: a transfer needs an Out and an In call with the same value. stateBefore
    // is left null for cash that was just created, as it had no earlier state.
    void move(const QVariant& valId, int account, int direction, Currency amount, const QVariant& stateBefore = {})
    {
        m_database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                        "IMPORTE, VAL_EST_ANT_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                        {account, m_cbteId, valId, direction, Normal, m_issued, sql(amount), stateBefore});
    }

    // A held value of the origin box, locked; its stored type, amount and
    // state, or a refusal naming it when it no longer sits there.
    struct Held
    {
        int type = 0;
        Currency amount;
        int state = 0;
        QString name;
    };

    Held takeHeld(qint64 valId, int origin)
    {
        Held held;
        // The update takes the value's lock: what is read next is what other saves committed.
        m_database.exec(u"UPDATE VALORES SET VAL_EST_ID = VAL_EST_ID WHERE VAL_ID = ?"_qs, {valId});
        // The left joins let a value that is neither cheque nor card coupon come back too. The
        // cheque number is preferred for the name, then the coupon, then the bare key set further
        // down.
        m_database.select(u"SELECT v.VAL_TIPO_ID, v.IMPORTE, COALESCE(v.VAL_EST_ID, 0), ch.NRO_CHQ, t.CUPON "
                          "FROM VALORES v LEFT JOIN VAL_CHEQUES ch ON ch.VAL_ID = v.VAL_ID "
                          "LEFT JOIN VAL_TARJETAS t ON t.VAL_ID = v.VAL_ID WHERE v.VAL_ID = ?"_qs,
                          {valId}, [&](const QSqlQuery& row) {
                              held.type = row.value(0).toInt();
                              held.amount =
                                  m_database.dialect().fromSqlValue(row.value(1), ftBCD, u"IMPORTE"_qs).toCurrency();
                              held.state = row.value(2).toInt();
                              if (!row.value(3).isNull())
                                  held.name = u"El cheque Nº %1"_qs.arg(row.value(3).toString().trimmed());
                              else if (!row.value(4).isNull())
                                  held.name = u"El cupón Nº %1"_qs.arg(row.value(4).toString().trimmed());
                          });
        // Type 0 is the untouched default, so it means that the query returned no row.
        if (held.type == 0)
            throw Exception(u"El valor [%1] no existe."_qs.arg(valId));
        if (held.name.isEmpty())
            held.name = u"El valor [%1]"_qs.arg(valId);
        // Must stay after the locking update. If two saves take the same cheque, the second waits
        // there, and this test then sees the movement the first one committed.
        if (!IsValueHeldOn(m_database, valId, origin, Normal))
            throw Exception(u"%1 ya no está en la caja origen: otro comprobante lo movió."_qs.arg(held.name));
        return held;
    }

private:
    QVariant sql(Currency amount) const
    {
        return m_database.dialect().toSqlValue(Variant(amount), ftBCD, u"IMPORTE"_qs);
    }

    Database& m_database;
    qint64 m_cbteId;
    QVariant m_issued;
};

// The ticked held values of the list, in ascending key order (the order
// locks are taken in), each once.
QList<qint64> tickedValues(const ListRows& values)
{
    // Sorting gives all saves one lock order: ticks on 9 and 4 are taken as 4, 9, so two vouchers
    // sharing both values cannot each hold the one the other waits for. A repeated key is refused,
    // since it would be moved and counted twice.
    QList<qint64> ids;
    for (int r = 0; r < values.count(); ++r) {
        if (!values.ticked(r))
            continue;
        const Variant id = values.value(r, u"VAL_ID");
        if (id.isEmptyOrNull() || id.toInt64() <= 0)
            throw Exception(u"Un valor seleccionado no indica cuál es."_qs);
        if (ids.contains(id.toInt64()))
            throw Exception(u"El valor [%1] figura dos veces entre los valores seleccionados."_qs.arg(id.toInt64()));
        ids.append(id.toInt64());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Cash by currency and ticked values leave the origin; with a destination
// they enter it. Answers the total moved.
Currency moveOut(Mover& mover, const ListRows& cash, const ListRows& values, int origin, int destination)
{
    // Adds up what really leaves: a cash line of 100 and a ticked cheque stored at 250 answer 350.
    // The caller compares that figure with the voucher's amount.
    Currency total;
    for (int r = 0; r < cash.count(); ++r) {
        const Currency amount = cash.amount(r, u"IMP_MOV");
        if (amount < Currency())
            throw Exception(u"El monto del Efectivo debe ser mayor o igual a 0"_qs);
        // Currencies left at zero create neither a value nor a movement.
        if (amount == Currency())
            continue;
        // Both legs use this one value, so the cash that enters the destination is the same
        // VALORES row that left the origin.
        const QVariant valId = mover.newCash(amount);
        mover.move(valId, origin, Out, amount);
        if (destination > 0)
            mover.move(valId, destination, In, amount);
        total += amount;
    }
    for (qint64 valId : tickedValues(values)) {
        const Mover::Held held = mover.takeHeld(valId, origin);
        // takeHeld reads a null state as 0; it is turned back into null here, so that the movement
        // does not record a state the value never had. The stored amount is used, whatever the
        // list showed.
        mover.move(valId, origin, Out, held.amount, held.state > 0 ? QVariant(held.state) : QVariant());
        if (destination > 0)
            mover.move(valId, destination, In, held.amount);
        total += held.amount;
    }
    return total;
}

// Sums IMPORTE over the top level of the values packet. A missing column or a null cell adds
// nothing.
Currency valuesTotal(const DataPacket& values)
{
    Currency total;
    if (values.levels.isEmpty())
        return total;
    const PacketLevel& level = values.levels.front();
    const int field = level.store.indexOf(u"IMPORTE");
    for (int r = 0; r < level.store.rowCount(); ++r) {
        // Deleted rows are still present in the packet and must not count. An empty rowStates
        // means there are no marks at all, so every row is added.
        if (!level.rowStates.empty() && (level.rowStates[size_t(r)] & rsDeleted) != 0)
            continue;
        if (field >= 0 && !level.store.isNull(RecordStore::RowId(r), field))
            total += level.store.value(RecordStore::RowId(r), field).toCurrency();
    }
    return total;
}

// Demands equality, not just enough: a voucher of 500 that moves 499.99 is refused.
void checkAmount(const Voucher& voucher, Currency moved)
{
    if (moved != voucher.amount)
        throw Exception(u"El importe del comprobante (%1) no coincide con el total que mueve (%2)."_qs.arg(
            voucher.amount.toString(), moved.toString()));
}

// Takes the ticked cheques out of the box and puts their total back as one cash value. Cheques of
// 300 and 200 give two Out movements and a single In of 500, which the voucher's amount has to
// equal.
void collectCheques(Database& database, Mover& mover, const ListRows& cheques, int box, const Voucher& voucher)
{
    Currency total;
    for (qint64 valId : tickedValues(cheques)) {
        const Mover::Held held = mover.takeHeld(valId, box);
        if (held.type != ReceivedCheque)
            throw Exception(u"%1 no es un cheque de terceros."_qs.arg(held.name));
        // The state condition in the WHERE makes this both test and change: a cheque in another
        // state updates no row, and the count differing from 1 refuses it.
        if (database.exec(u"UPDATE VALORES SET VAL_EST_ID = ? WHERE VAL_ID = ? AND VAL_EST_ID = ?"_qs,
                          {Collected, valId, InPortfolio})
            != 1)
            throw Exception(u"%1 ya no está en cartera: otro comprobante lo tomó."_qs.arg(held.name));
        // InPortfolio can be recorded as the earlier state without using held.state, because the
        // update above only succeeds from that state.
        mover.move(valId, box, Out, held.amount, InPortfolio);
        total += held.amount;
    }
    // With nothing ticked the total is 0, which passes only for a voucher of amount 0; the test
    // below then avoids creating an empty cash value.
    checkAmount(voucher, total);
    // The cheques were paid at the counter: their cash stays in the box.
    if (total > Currency())
        mover.move(mover.newCash(total), box, In, total);
}

} // namespace CashVoucherSaveDetail

void StoreCashVoucherMovements(Database& database, qint64 cbteId, const CashVoucherSides& sides,
                               const Variant& extraData, const DataPacket& values)
{
    namespace D = CashVoucherSaveDetail;
    const D::Voucher voucher = D::loadVoucher(database, cbteId);
    D::Mover mover(database, cbteId, voucher.issued);
    // The process comes from the voucher's stored definition, not from what the dialog sent, and
    // it decides how the lists in extraData are read.
    switch (voucher.process) {
    case CashProcess::CashTransfer: {
        D::checkAccounts(database, sides, true, {D::CashRoot});
        // Position 0 is the cash list and position 1 the held values. The movements are written
        // before checkAmount sees their total.
        D::checkAmount(voucher, D::moveOut(mover, D::listAt(extraData, 0), D::listAt(extraData, 1), sides.origin, sides.destination));
        return;
    }
    case CashProcess::ValueExchange: {
        D::checkAccounts(database, sides, false, {D::CashRoot});
        // Destination 0 makes moveOut write only the Out legs. What comes in is taken from the
        // values packet and only compared here: giving out 500 needs values of, say, 300 and 200.
        const Currency given = D::moveOut(mover, D::listAt(extraData, 0), D::listAt(extraData, 1), sides.origin, 0);
        if (given != D::valuesTotal(values))
            throw Exception(u"El total de ingresos difiere del total de egresos\r\nNo puede emitir el comprobante."_qs);
        D::checkAmount(voucher, given);
        return;
    }
    case CashProcess::ChequeCollection:
        D::checkAccounts(database, sides, false, {D::CashRoot});
        // For this process position 0 holds the cheques, where the transfer and the exchange have
        // their cash.
        D::collectCheques(database, mover, D::listAt(extraData, 0), sides.origin, voucher);
        return;
    case CashProcess::OwnAccountTransfer: {
        D::checkAccounts(database, sides, true, {D::CashRoot, D::BankRoot});
        // No list is added up in this branch, as the amount moved is the voucher's own. A zero or
        // negative amount therefore has to be refused here.
        if (voucher.amount <= Currency())
            throw Exception(u"El importe a transferir debe ser mayor que 0."_qs);
        const QVariant valId = mover.newCash(voucher.amount);
        mover.move(valId, sides.origin, D::Out, voucher.amount);
        mover.move(valId, sides.destination, D::In, voucher.amount);
        return;
    }
    default:
        // Income, expense and renditions move only their values.
        return;
    }
}
