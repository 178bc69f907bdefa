#include "server/vouchers/VoucherValues.h"

#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/treasury/CardLiquidationRules.h"
#include "server/treasury/ChequeBooks.h"
#include "server/treasury/MemberAccountOwner.h"
#include "server/treasury/ReconciliationRules.h"
#include "server/treasury/ValueKindRecords.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace VoucherValuesDetail {

// A value that names no direction brings money in, and its movement is
// credited at once.
constexpr int MovementIn = 1;
constexpr int CreditedMovement = 1;
constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
// The state of an annulled voucher and of an annulled value alike.
constexpr int AnnulledValue = 0;
constexpr int CardCoupon = 4;

// The section of a process definition that names its value-state rules.
constexpr int ValuesSection = 3;

// A further account a value moves (the account rows nested in the value).
struct AccountRow
{
    int item = 0;
    int account = 0;
    int direction = MovementIn;
    int state = CreditedMovement;
};

struct ValueRow
{
    RecordStore::RowId row = RecordStore::NoRow;
    // A value already stored (a cheque taken from the portfolio); 0 for a new one.
    qint64 valId = 0;
    QString chequeNumber;
    int valueType = 0;
    int account = 0;
    int direction = MovementIn;
    int state = CreditedMovement;
    int initialState = 0;
    Currency amount;
    Variant date;
    Variant note;
    // The account the value enters besides (a cash box that receives a
    // cashed cheque), when its process's rules let it; 0 for none.
    int destination = 0;
    QList<AccountRow> accounts;
};

Variant fieldValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

int intOr(const Variant& value, int fallback) { return value.isEmptyOrNull() ? fallback : int(value.toInt64()); }

bool deleted(const PacketLevel& level, int row)
{
    return !level.rowStates.empty() && (level.rowStates[size_t(row)] & rsDeleted) != 0;
}

// The level of the values' account rows, or null.
const PacketLevel* accountLevel(const DataPacket& values)
{
    const FieldDescs& fields = values.fields();
    for (const PacketLevel& level : values.levels)
        if (level.parentLevel == 0 && level.parentField >= 0 && level.parentField < int(fields.size())
            && fields[size_t(level.parentField)].name == u"qrFPCtas"_qs)
            return &level;
    return nullptr;
}

QList<AccountRow> accountRows(const PacketLevel* level, RecordStore::RowId parent)
{
    QList<AccountRow> rows;
    if (!level)
        return rows;
    for (int r = 0; r < level->store.rowCount(); ++r) {
        const RecordStore::RowId row = RecordStore::RowId(r);
        if (deleted(*level, r) || level->store.parent(row) != parent)
            continue;
        AccountRow account;
        account.item = intOr(fieldValue(level->store, row, u"ITEM_ID"), r + 1);
        account.account = intOr(fieldValue(level->store, row, u"CTA_ID"), 0);
        account.direction = intOr(fieldValue(level->store, row, u"CTAMOV_OPER_ID"), MovementIn);
        account.state = intOr(fieldValue(level->store, row, u"CTAMOV_EST_ID"), CreditedMovement);
        rows.append(account);
    }
    return rows;
}

QList<ValueRow> valueRows(const DataPacket& values)
{
    QList<ValueRow> rows;
    if (values.levels.isEmpty())
        return rows;
    const PacketLevel& level = values.levels.front();
    const PacketLevel* accounts = accountLevel(values);
    for (int r = 0; r < level.store.rowCount(); ++r) {
        if (deleted(level, r))
            continue;
        const RecordStore::RowId row = RecordStore::RowId(r);
        ValueRow value;
        value.row = row;
        value.valId = qMax<qint64>(0, fieldValue(level.store, row, u"VAL_ID").isEmptyOrNull()
                                           ? 0
                                           : fieldValue(level.store, row, u"VAL_ID").toInt64());
        value.chequeNumber = fieldValue(level.store, row, u"NRO_CHQ").toString();
        value.initialState = intOr(fieldValue(level.store, row, u"VAL_EST_INI_ID"), 0);
        value.accounts = accountRows(accounts, row);
        value.valueType = intOr(fieldValue(level.store, row, u"VAL_TIPO_ID"), 0);
        value.account = intOr(fieldValue(level.store, row, u"CTA_ID"), 0);
        value.destination = qMax(0, intOr(fieldValue(level.store, row, u"CTA_DST_ID"), 0));
        value.direction = intOr(fieldValue(level.store, row, u"CTAMOV_OPER_ID"), MovementIn);
        value.state = intOr(fieldValue(level.store, row, u"CTAMOV_EST_ID"), CreditedMovement);
        const Variant amount = fieldValue(level.store, row, u"IMPORTE");
        value.amount = AmountOrZero(amount);
        value.date = fieldValue(level.store, row, u"FECHA");
        value.note = fieldValue(level.store, row, u"NOTA");
        rows.append(value);
    }
    return rows;
}

// The state the voucher's process gives a value of the type taken from the
// initial state (0: a new value), as its value-state rule says; Null when no
// rule of the process covers it.
QVariant ruleState(Database& database, qint64 cbteId, int valueType, int initialState)
{
    QVariant state;
    database.select(u"SELECT r.VALEST_FIN_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "JOIN PRCSECDEF s ON s.PRC_ID = d.PRC_ID AND s.PRCSEC_ID = ? "
                    "JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = s.ID "
                    "WHERE c.CBTE_ID = ? AND r.VAL_TIPO_ID = ? AND COALESCE(r.VALEST_INI_ID, 0) = ? "
                    "ORDER BY r.VALESTEVOL_ID"_qs,
                    {ValuesSection, cbteId, valueType, initialState > 0 ? initialState : 0},
                    [&](const QSqlQuery& row) {
                        if (!state.isValid())
                            state = row.value(0);
                    });
    return state;
}

// The movement a new value of the type makes into its destination account,
// as a rule of the voucher's process that brings that type into an account
// of the destination's type says (cashing an own cheque: the bank pays it,
// the cash box receives the money). None when the value already names the
// destination among its accounts or no rule covers it: the destination the
// client names is never moved on its word alone.
std::optional<AccountRow> destinationRow(Database& database, qint64 cbteId, const ValueRow& value)
{
    if (value.destination <= 0 || value.valId > 0 || value.destination == value.account)
        return std::nullopt;
    int item = 0;
    for (const AccountRow& row : value.accounts) {
        if (row.account == value.destination)
            return std::nullopt;
        item = qMax(item, row.item);
    }
    std::optional<AccountRow> row;
    database.select(u"SELECT r.CTAMOV_EST_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "JOIN PRCSECDEF s ON s.PRC_ID = d.PRC_ID AND s.PRCSEC_ID = ? "
                    "JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = s.ID "
                    "JOIN CUENTAS a ON a.CTA_ID = ? LEFT JOIN CTAS_TIPOS t ON t.CTA_TIPO_ID = a.CTA_TIPO_ID "
                    "WHERE c.CBTE_ID = ? AND r.VAL_TIPO_ID = ? AND COALESCE(r.VALEST_INI_ID, 0) = 0 "
                    "AND r.CTAMOV_OPER_ID = ? AND (r.CTA_TIPO_ID = a.CTA_TIPO_ID OR r.CTA_TIPO_ID = t.PARENT_ID) "
                    "ORDER BY r.VALESTEVOL_ID"_qs,
                    {ValuesSection, value.destination, cbteId, value.valueType, MovementIn},
                    [&](const QSqlQuery& query) {
                        if (!row)
                            row = AccountRow{item + 1, value.destination, MovementIn,
                                             query.value(0).isNull() ? CreditedMovement : query.value(0).toInt()};
                    });
    return row;
}

// How a stored value moves with this voucher: the rule's direction, movement
// state and final state, and the amount the value was stored with.
struct StoredMove
{
    int direction = MovementIn;
    int state = CreditedMovement;
    Currency amount;
};

QString valueName(const ValueRow& value) { return ValueDescription(value.valueType, value.valId, value.chequeNumber); }

// Whether the value sits on the account: it came in and has not gone out since.
bool heldOn(Database& database, qint64 valId, int account, const QVariant& accountType, int movementState = 0)
{
    QVariantList binds{valId, account};
    QString ofType;
    if (!accountType.isNull()) {
        ofType = u"AND (a.CTA_TIPO_ID = ? OR t.PARENT_ID = ?) "_qs;
        binds << accountType.toInt() << accountType.toInt();
    }
    if (movementState > 0) {
        ofType += u"AND i.CTAMOV_EST_ID = ? "_qs;
        binds << movementState;
    }
    return database
               .scalar(u"SELECT COUNT(*) FROM CTASMOV i JOIN VW_CTAS a ON a.CTA_ID = i.CTA_ID "
                       "LEFT JOIN CTAS_TIPOS t ON t.CTA_TIPO_ID = a.CTA_TIPO_ID "
                       "WHERE i.VAL_ID = ? AND i.CTA_ID = ? AND i.CTAMOV_OPER_ID = 1 AND i.CTAMOV_EST_ID <> 0 %1"
                       "AND NOT EXISTS (SELECT 1 FROM CTASMOV o WHERE o.VAL_ID = i.VAL_ID AND o.CTA_ID = i.CTA_ID "
                       "AND o.CTAMOV_OPER_ID = 2 AND o.CTAMOV_EST_ID <> 0 AND o.CTA_MOV_ID > i.CTA_MOV_ID)"_qs.arg(ofType),
                       binds)
               .toInt()
           > 0;
}

// Moves a stored value with the voucher instead of storing it again. A value
// taken from a state must still be in that state on the account it was
// picked from, checked on the stored row under its lock, so that of two
// vouchers taking one cheque at once only the first saves.
StoredMove moveStoredValue(Database& database, qint64 cbteId, const ValueRow& value)
{
    struct Stored
    {
        int type = 0;
        QVariant amount;
    } stored;
    database.select(u"SELECT VAL_TIPO_ID, IMPORTE FROM VALORES WHERE VAL_ID = ?"_qs, {value.valId},
                    [&](const QSqlQuery& row) { stored = {row.value(0).toInt(), row.value(1)}; });
    if (stored.type == 0)
        throw Exception(u"El valor [%1] no existe."_qs.arg(value.valId));
    if (stored.type != value.valueType)
        throw Exception(u"%1 no es del tipo de valor indicado."_qs.arg(valueName(value)));
    StoredMove move{value.direction, value.state,
                    database.dialect().fromSqlValue(stored.amount, ftBCD, u"IMPORTE"_qs).toCurrency()};
    if (move.amount != value.amount)
        throw Exception(u"%1 vale %2, no %3."_qs.arg(valueName(value), move.amount.toString(), value.amount.toString()));
    // A card coupon is known by its number, batch and card.
    const QString name = value.valueType == CardCoupon ? CardCouponName(database, QVariant(value.valId)) : valueName(value);
    const QString taken = u"%1 ya no está disponible: otro comprobante lo tomó."_qs.arg(name);
    if (value.initialState <= 0) {
        // Moved as it stands: locked, and taken out only from where it sits.
        database.exec(u"UPDATE VALORES SET VAL_EST_ID = VAL_EST_ID WHERE VAL_ID = ?"_qs, {value.valId});
        if (value.direction == 2 && !heldOn(database, value.valId, value.account, QVariant()))
            throw Exception(taken);
        return move;
    }
    struct Rule
    {
        bool found = false;
        QVariant finalState, direction, state, accountType;
    } rule;
    database.select(u"SELECT r.VALEST_FIN_ID, r.CTAMOV_OPER_ID, r.CTAMOV_EST_ID, r.CTA_TIPO_ID "
                    "FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "JOIN PRCSECDEF s ON s.PRC_ID = d.PRC_ID AND s.PRCSEC_ID = ? "
                    "JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = s.ID "
                    "WHERE c.CBTE_ID = ? AND r.VAL_TIPO_ID = ? AND r.VALEST_INI_ID = ? ORDER BY r.VALESTEVOL_ID"_qs,
                    {ValuesSection, cbteId, value.valueType, value.initialState}, [&](const QSqlQuery& row) {
                        if (!rule.found)
                            rule = {true, row.value(0), row.value(1), row.value(2), row.value(3)};
                    });
    if (!rule.found)
        throw Exception(u"%1 no se puede tomar en este comprobante: su proceso no toma valores de ese tipo en "
                        "ese estado."_qs.arg(valueName(value)));
    // The conditional update takes the row's lock; what it finds is what another
    // save committed meanwhile.
    if (database.exec(u"UPDATE VALORES SET VAL_EST_ID = ? WHERE VAL_ID = ? AND VAL_EST_ID = ?"_qs,
                      {rule.finalState, value.valId, value.initialState})
            != 1
        || !heldOn(database, value.valId, value.account, rule.accountType))
        throw Exception(taken);
    move.direction = rule.direction.isNull() ? value.direction : rule.direction.toInt();
    move.state = rule.state.isNull() ? CreditedMovement : rule.state.toInt();
    return move;
}

} // namespace VoucherValuesDetail

QString ValueDescription(int valueType, qint64 valId, const QString& chequeNumber)
{
    if (valueType == 2 || valueType == 3)
        return u"El cheque Nº %1"_qs.arg(chequeNumber.trimmed());
    return u"El valor [%1]"_qs.arg(valId);
}

void CheckVoucherValues(const DataPacket& values)
{
    using namespace VoucherValuesDetail;
    for (const ValueRow& value : valueRows(values)) {
        if (value.valueType <= 0)
            throw Exception(u"Debe ingresar el tipo de valor."_qs);
        if (value.account <= 0)
            throw Exception(u"Debe ingresar la cuenta."_qs);
        if (value.amount <= Currency())
            throw Exception(u"El importe ingresado no es válido."_qs);
        if (value.direction != 1 && value.direction != 2)
            throw Exception(u"El movimiento del valor no es un ingreso ni un egreso."_qs);
        // A stored value keeps what was checked when it was stored.
        if (value.valId == 0)
            CheckValueKindRow(value.valueType, values.levels.front().store, value.row);
        for (const AccountRow& account : value.accounts) {
            if (account.account <= 0)
                throw Exception(u"Debe ingresar la cuenta."_qs);
            if (account.direction != 1 && account.direction != 2)
                throw Exception(u"El movimiento del valor no es un ingreso ni un egreso."_qs);
        }
    }
}

QList<int> VoucherValueAccounts(const DataPacket& values)
{
    QList<int> accounts;
    const auto add = [&accounts](int account) {
        if (!accounts.contains(account))
            accounts.append(account);
    };
    for (const VoucherValuesDetail::ValueRow& value : VoucherValuesDetail::valueRows(values)) {
        add(value.account);
        if (value.destination > 0)
            add(value.destination);
        for (const VoucherValuesDetail::AccountRow& row : value.accounts)
            add(row.account);
    }
    return accounts;
}

void StoreVoucherValues(Database& database, qint64 cbteId, const DataPacket& values)
{
    using namespace VoucherValuesDetail;
    CheckVoucherValues(values);
    const QVariant issued = database.scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId});
    // A voucher saved annulled (the unused cheque a cheque book gives up)
    // leaves its new values annulled: they never changed hands.
    const QVariant voucherState = database.scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId});
    const bool bornAnnulled = !voucherState.isNull() && voucherState.toInt() == AnnulledValue;
    // The values are rewritten whole: the voucher's earlier movements go first,
    // unless one of its values has moved on since (deposited, handed over).
    if (database.scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN CTASMOV o ON o.VAL_ID = m.VAL_ID "
                        "AND (o.CBTE_ID IS NULL OR o.CBTE_ID <> m.CBTE_ID) WHERE m.CBTE_ID = ?"_qs,
                        {cbteId})
            .toInt()
        > 0)
        throw Exception(u"Los valores del comprobante ya tienen otros movimientos: no se pueden cambiar."_qs);
    QVariantList earlier;
    database.select(u"SELECT VAL_ID FROM CTASMOV WHERE CBTE_ID = ?"_qs, {cbteId},
                    [&](const QSqlQuery& row) { earlier.append(row.value(0)); });
    // A movement the bank was reconciled against stays as it was matched.
    ReleaseMovementsForRewrite(database, cbteId);
    database.exec(u"DELETE FROM CTASMOV WHERE CBTE_ID = ?"_qs, {cbteId});
    for (const QVariant& value : earlier) {
        if (database.scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE VAL_ID = ?"_qs, {value}).toInt() > 0)
            continue;
        DeleteValueKindRecord(database, value);
        database.exec(u"DELETE FROM VALORES WHERE VAL_ID = ?"_qs, {value});
    }
    const SqlDialect& dialect = database.dialect();
    const QList<ValueRow> rows = valueRows(values);
    // Stored values are locked in ascending key order, before anything is written.
    QList<const ValueRow*> taken;
    for (const ValueRow& value : rows)
        if (value.valId > 0)
            taken.append(&value);
    std::sort(taken.begin(), taken.end(), [](const ValueRow* a, const ValueRow* b) { return a->valId < b->valId; });
    QHash<qint64, StoredMove> moves;
    for (const ValueRow* value : taken) {
        if (moves.contains(value->valId))
            throw Exception(u"%1 figura dos veces entre los valores del comprobante."_qs.arg(valueName(*value)));
        moves.insert(value->valId, moveStoredValue(database, cbteId, *value));
    }
    for (ValueRow value : rows) {
        if (const std::optional<AccountRow> destination = destinationRow(database, cbteId, value))
            value.accounts.append(*destination);
        CheckWithdrawalOwner(database, cbteId, value.account, value.direction, value.valueType);
        for (const AccountRow& account : value.accounts)
            CheckWithdrawalOwner(database, cbteId, account.account, account.direction, value.valueType);
        QVariant valId;
        if (value.valId > 0) {
            const StoredMove& move = moves[value.valId];
            value.direction = move.direction;
            value.state = move.state;
            valId = value.valId;
        } else {
            // An own cheque's book is checked before its row exists, so the
            // cheque never counts itself as already issued.
            const int book = value.valueType == OwnCheque
                                 ? CheckNewOwnCheque(database, value.account, values.levels.front().store, value.row)
                                 : 0;
            // The state is the process's rule's, whatever the client sent.
            valId = database.insertReturning(
                u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, ?)"_qs,
                {value.valueType, dialect.toSqlValue(Variant(value.amount), ftBCD, u"IMPORTE"_qs),
                 bornAnnulled ? QVariant(AnnulledValue)
                              : ruleState(database, cbteId, value.valueType, value.initialState)},
                u"VAL_ID"_qs);
            StoreValueKindRecord(database, valId, value.valueType, values.levels.front().store, value.row);
            if (value.valueType == OwnCheque)
                database.exec(u"UPDATE VAL_CHEQUES SET CHEQUERA_ID = ? WHERE VAL_ID = ?"_qs, {book, valId});
        }
        const QVariant amount = dialect.toSqlValue(Variant(value.amount), ftBCD, u"IMPORTE"_qs);
        // A cheque, received now or taken from where it sits, moves on the
        // voucher's date: its own FECHA is when it is credited, often days
        // ahead, and a box that held it must count it from the day it came.
        const bool movesOnTheVouchersDate = value.valId > 0 || value.valueType == ReceivedCheque;
        const QVariant day = movesOnTheVouchersDate || value.date.isEmptyOrNull()
                                 ? issued
                                 : QVariant(SqlDialect::dateText(value.date.toDateTime()));
        // A value taken in a state keeps it on its movement, to go back to it.
        const QVariant takenIn = value.valId > 0 && value.initialState > 0 ? QVariant(value.initialState) : QVariant();
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                      "IMPORTE, NOTA, VAL_EST_ANT_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                      {value.account, cbteId, valId, value.direction, value.state, day, amount,
                       value.note.isEmptyOrNull() ? QVariant() : QVariant(value.note.toString()), takenIn});
        for (const AccountRow& account : value.accounts)
            database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                          "IMPORTE, FP_ITEM_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                          {account.account, cbteId, valId, account.direction, account.state, day, amount,
                           account.item});
    }
}

bool IsValueHeldOn(Database& database, qint64 valId, int account, int movementState)
{
    return VoucherValuesDetail::heldOn(database, valId, account, QVariant(), movementState);
}

void GiveBackTakenValues(Database& database, qint64 cbteId)
{
    QList<std::pair<QVariant, QVariant>> taken;
    database.select(u"SELECT VAL_ID, VAL_EST_ANT_ID FROM CTASMOV WHERE CBTE_ID = ? AND VAL_EST_ANT_ID IS NOT NULL "
                    "AND CTAMOV_EST_ID <> 0 AND FP_ITEM_ID IS NULL ORDER BY VAL_ID"_qs,
                    {cbteId}, [&](const QSqlQuery& row) { taken.append({row.value(0), row.value(1)}); });
    for (const auto& [value, state] : taken)
        database.exec(u"UPDATE VALORES SET VAL_EST_ID = ? WHERE VAL_ID = ?"_qs, {state, value});
}
