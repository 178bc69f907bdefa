/*
 * Settles values that wait in a bank account once the bank has credited or rejected them. The
 * packet is reduced to rows sorted by key, and each row is checked against the stored value, its
 * waiting movement and the process's rules before anything is written for it. A settled value has
 * its waiting movement annulled, its state changed, a new incoming movement added and a row logged
 * with what was replaced; annulling the voucher later reads that log to undo the first step. The
 * voucher must already be stored, since its account, date and amount are read from CBTES. Refusals
 * are thrown, some after rows were written, so the work relies on a surrounding transaction.
 */
#include "server/treasury/BankValueManagement.h"

#include "common/AccountPermissionRefusal.h"
#include "common/Currency.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"
#include "server/treasury/AccountPermission.h"
#include "server/treasury/ReconciliationRules.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VoucherValues.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace BankValueManagementDetail {

constexpr int ManagementProcess = 32;
// The process's list of the movement states whose values it handles.
constexpr int MovementStatesList = 6;
// Used by handledStates when the process has no configured list, and also the one state insertDemo
// configures.
constexpr int PendingCrediting = 4;
// The fixed final state of a rejection; the rules in VAL_EST_EVOL decide only the state of
// accepted values.
constexpr int RejectedValue = 17;
// The CTA_TIPO_ID a box must have to receive a rejected cheque.
constexpr int ReturnedChequesBox = 106;
constexpr int ActiveAccount = 1;
// The searches for outgoing movements skip this state, and RestoreBankManagedMovements looks for
// it before it puts an old state back.
constexpr int AnnulledMovement = 0;
// Taken by the new movement of a rejected value, and by that of an accepted one whose rule names
// no movement state.
constexpr int CreditedMovement = 1;
// In PRCSECDEF rows of this section, ID is the key of a VAL_EST_EVOL rule.
constexpr int ValuesSection = 3;

// One packet row as the client sent it. Its figures are claims to be checked against the database,
// not data to store as they come.
struct SentValue
{
    qint64 valId = 0;
    // 1 accepted, 0 rejected.
    int action = 1;
    // The final state the client worked out; it is compared with the one computed here and never
    // written.
    int state = 0;
    // 0 when no box was chosen. Read only for a rejected cheque.
    int returnedBox = 0;
};

// A column the packet lacks and a null field both come back as an empty Variant, so callers have a
// single case to handle.
Variant packetValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

qint64 keyOr(const Variant& value, qint64 fallback) { return value.isEmptyOrNull() ? fallback : value.toInt64(); }

// The values the clerk ticked, in ascending key order (the order their rows
// are locked in).
QList<SentValue> sentValues(const DataPacket& values)
{
    QList<SentValue> sent;
    if (values.levels.isEmpty())
        return sent;
    // Only the first level is read; deeper levels of the packet have no effect.
    const PacketLevel& level = values.levels.front();
    for (int r = 0; r < level.store.rowCount(); ++r) {
        // An empty rowStates means no row carries a state, so all rows are taken; the size test
        // also keeps the index within bounds.
        if (!level.rowStates.empty() && (level.rowStates[size_t(r)] & rsDeleted) != 0)
            continue;
        const RecordStore::RowId row = RecordStore::RowId(r);
        // A row without VAL_ID gets key 0, which StoreBankValueManagement refuses. One without
        // ACCION_ID counts as accepted.
        sent.append({keyOr(packetValue(level.store, row, u"VAL_ID"), 0),
                     int(keyOr(packetValue(level.store, row, u"ACCION_ID"), 1)),
                     int(keyOr(packetValue(level.store, row, u"VAL_EST_ID"), 0)),
                     int(keyOr(packetValue(level.store, row, u"CTA_CHQ_RECH_ID"), 0))});
    }
    // Besides fixing the lock order, sorting puts equal keys side by side: 9, 4, 9 becomes 4, 9,
    // 9, so a duplicate is found by looking at the previous key alone.
    std::sort(sent.begin(), sent.end(), [](const SentValue& a, const SentValue& b) { return a.valId < b.valId; });
    return sent;
}

struct Voucher
{
    int account = 0;
    QVariant issued;
    Currency amount;
};

// The value as the database holds it. A type of 0 means no row was found.
struct StoredValue
{
    int type = 0;
    Currency amount;
    // Kept as a QVariant because a value may have no state, and null must stay distinct from a
    // state number when it is compared and written back.
    QVariant state;
    QString chequeNumber;
};

// An id of 0 means the value is not waiting in the account.
struct WaitingMovement
{
    qint64 id = 0;
    int state = 0;
    // The movement's FEC_CD, the date tested against definitively reconciled periods.
    QVariant bankDay;
};

// Either field may be null: acceptRule fills a null final state with the current one, while the
// caller replaces a null movement state.
struct Rule
{
    QVariant finalState;
    QVariant movementState;
};

QVariantList handledStates(Database& database)
{
    QVariantList states;
    database.select(u"SELECT ITEM_ID FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = ? ORDER BY ITEM_ID"_qs,
                    {ManagementProcess, MovementStatesList},
                    [&](const QSqlQuery& row) { states.append(row.value(0)); });
    // The fallback also guarantees at least one placeholder for the IN list that waitingMovement
    // builds.
    if (states.isEmpty())
        states.append(PendingCrediting);
    return states;
}

// Gives the placeholders of an IN list: marks(3) returns "?, ?, ?". The values themselves are
// still bound.
QString marks(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(u"?"_qs);
    return list.join(u", "_qs);
}

// The movement by which the value waits in the account: its last movement
// in, in a handled state, that nothing took out since.
WaitingMovement waitingMovement(Database& database, qint64 valId, int account, const QVariantList& states)
{
    WaitingMovement found;
    // The order follows the placeholders in the text: value, account, then the states of the IN
    // list.
    QVariantList binds{valId, account};
    binds += states;
    // Movement keys serve as the time order. With an entry 10 and an exit 12 the value has left; a
    // later entry 15 has no exit after it and is the one found. Annulled exits do not count.
    database.select(u"SELECT i.CTA_MOV_ID, i.CTAMOV_EST_ID, i.FEC_CD FROM CTASMOV i WHERE i.VAL_ID = ? AND i.CTA_ID = ? "
                    "AND i.CTAMOV_OPER_ID = 1 AND i.CTAMOV_EST_ID IN (%1) AND NOT EXISTS (SELECT 1 FROM CTASMOV o "
                    "WHERE o.VAL_ID = i.VAL_ID AND o.CTA_ID = i.CTA_ID AND o.CTAMOV_OPER_ID = 2 "
                    "AND o.CTAMOV_EST_ID <> 0 AND o.CTA_MOV_ID > i.CTA_MOV_ID) ORDER BY i.CTA_MOV_ID DESC"_qs.arg(
                        marks(int(states.size()))),
                    binds, [&](const QSqlQuery& row) {
                        // Rows come newest first, so the first one is kept and the others are
                        // ignored.
                        if (found.id == 0)
                            found = {row.value(0).toLongLong(), row.value(1).toInt(), row.value(2)};
                    });
    return found;
}

// The process's rule for a value of the type in its stored state, as the
// voucher's value list offers it: the first rule of the type that takes
// that state or any.
Rule acceptRule(Database& database, int type, const QVariant& state)
{
    Rule rule;
    bool found = false;
    // A null state is bound as -1, so that the comparison simply fails and the rules open to any
    // initial state still apply.
    database.select(u"SELECT r.VALEST_FIN_ID, r.CTAMOV_EST_ID FROM PRCSECDEF s "
                    "JOIN VAL_EST_EVOL r ON r.VALESTEVOL_ID = s.ID WHERE s.PRC_ID = ? AND s.PRCSEC_ID = ? "
                    "AND r.VAL_TIPO_ID = ? AND (r.VALEST_INI_ID IS NULL OR r.VALEST_INI_ID = ?) "
                    "ORDER BY r.VALESTEVOL_ID"_qs,
                    {ManagementProcess, ValuesSection, type, state.isNull() ? QVariant(-1) : state},
                    [&](const QSqlQuery& row) {
                        // The lowest rule key wins, even over a closer match: if rule 3 takes any
                        // state and rule 7 takes exactly this one, rule 3 is used.
                        if (!found)
                            rule = {row.value(0), row.value(1)};
                        found = true;
                    });
    // A type the process has no rule for keeps its state.
    if (!found || rule.finalState.isNull())
        rule.finalState = state;
    return rule;
}

// Where a rejected value goes: a cheque to the returned-cheques box chosen,
// if any; otherwise back to the account its deposit took it from.
int rejectedValueAccount(Database& database, const SentValue& sent, const QString& name, int type, int bank,
                         qint64 waiting, int userId, const QString& computer)
{
    const bool cheque = type == 2 || type == 3;
    // A box sent with a value that is not a cheque is ignored, and the value goes back to its
    // origin.
    if (cheque && sent.returnedBox > 0) {
        const int box = sent.returnedBox;
        // The box number comes from the packet, so its type and active state are looked up rather
        // than assumed.
        if (database.scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE CTA_ID = ? AND CTA_TIPO_ID = ? AND CTA_EST_ID = ?"_qs,
                            {box, ReturnedChequesBox, ActiveAccount})
                .toInt()
            == 0)
            throw Exception(u"La cuenta %1 no es una caja de cheques rechazados activa."_qs.arg(
                AccountText(database, box)));
        // A negative result is the refusal; any other lets the user work the account.
        if (AccountPermission(database, box, userId, computer) < 0)
            throw Exception(AccountPermissionRefusal(AccountText(database, box)));
        return box;
    }
    // Looks for the newest valid exit from another account before the waiting movement. If the
    // value left account 7 by movement 40 and entered the bank by movement 41, the answer is 7.
    const int origin = database
                           .scalar(u"SELECT o.CTA_ID FROM CTASMOV o WHERE o.VAL_ID = ? AND o.CTAMOV_OPER_ID = 2 "
                                   "AND o.CTAMOV_EST_ID <> 0 AND o.CTA_MOV_ID < ? AND o.CTA_ID <> ? "
                                   "ORDER BY o.CTA_MOV_ID DESC"_qs,
                                   {sent.valId, waiting, bank})
                           .toInt();
    // No such exit reads as 0, for example when the value was entered directly in the bank
    // account.
    if (origin <= 0)
        throw Exception(u"%1 no tiene una cuenta de origen a la que volver: elija una caja de cheques rechazados."_qs.arg(
            name));
    // The user needs permission on the origin account too, though he did not choose it.
    if (AccountPermission(database, origin, userId, computer) < 0)
        throw Exception(AccountPermissionRefusal(AccountText(database, origin)));
    return origin;
}

// An unknown key leaves the default fields, with account 0.
Voucher voucherOf(Database& database, qint64 cbteId)
{
    Voucher voucher;
    database.select(u"SELECT CTA_ID, FEC_EMISION, IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId},
                    [&](const QSqlQuery& row) {
                        voucher = {row.value(0).toInt(), row.value(1),
                                   StoredAmount(database, row.value(2), u"IMPORTE"_qs)};
                    });
    return voucher;
}

// The logging table is created by this module's migration, so the module's row in schema_version
// tells whether the table can be queried.
bool migrated(Database& database)
{
    return database.scalar(u"SELECT COUNT(*) FROM schema_version WHERE MODULE = 'bank_value_management'"_qs).toInt() > 0;
}

// The first bind must be the key, because it alone is passed to the existence query while the
// insert takes the whole list.
void insertIfMissing(Database& database, const QString& sql, const QString& exists, const QVariantList& binds)
{
    if (database.scalar(exists, binds.mid(0, 1)).toInt() == 0)
        database.exec(sql, binds);
}

// A returned-cheques box the administrator works, the rule that credits a
// deposited cheque and the movement state the process handles.
void insertDemo(Database& database)
{
    insertIfMissing(database, u"INSERT INTO CTAS_TIPOS (CTA_TIPO_ID, CTA_TIPO, PARENT_ID) VALUES (?, ?, 1)"_qs,
                    u"SELECT COUNT(*) FROM CTAS_TIPOS WHERE CTA_TIPO_ID = ?"_qs,
                    {ReturnedChequesBox, u"Caja cheques rechazados"_qs});
    const QVariant box = database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
        "VALUES (5, 1, ?, 'Caja cheques rechazados', 1, '2020-01-01', '6701', 'N')"_qs,
        {ReturnedChequesBox}, u"CTA_ID"_qs);
    database.exec(u"INSERT INTO CTA_MDAS (CTA_ID, MDA_ID) SELECT ?, MDA_ID FROM MONEDAS WHERE MDA_ID = 1"_qs, {box});
    // Selecting from USUARIOS supplies the user's key, and inserts nothing where no admin user
    // exists.
    database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                  "SELECT NULL, USR_ID, ?, 'N', 1 FROM USUARIOS WHERE USR_NAME = 'admin'"_qs,
                  {box});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {ManagementProcess, MovementStatesList, PendingCrediting});
    // The rule's key is assigned by hand: with 41 as the highest the new one is 42, and in an
    // empty table it is 1.
    const int rule = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    // A deposited cheque (2) the bank credits is credited (5).
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID) VALUES (?, 2, 2, 5, 2, 1, ?)"_qs,
                  {rule, CreditedMovement});
    // acceptRule reaches rules through PRCSECDEF, so without this row the new rule would never be
    // found.
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs,
                  {ManagementProcess, ValuesSection, rule});
}

} // namespace BankValueManagementDetail

using namespace BankValueManagementDetail;

// Each row keeps the waiting movement and the state it had, since settling overwrites that state
// with 0 and the restore reads it from here.
const TableDecl& Tables::CbteBcoGesVal()
{
    using namespace TableColumns;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const TableDecl table{u"CBTE_BCO_GES_VAL", {
        Key(u"CBTE_BCO_GES_VAL_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"VAL_ID").required().references(Valores()),
        // The movement by which the value waited in the bank.
        Integer(u"CTA_MOV_ID").required().references(CtasMov()),
        Smallint(u"CTAMOV_EST_ID").required(),
        // 1 accepted, 0 rejected.
        Smallint(u"ACCION_ID").required().check(u"ACCION_ID IN (0, 1)"),
        // Where a rejected value went.
        Integer(u"CTA_CHQ_RECH_ID").references(Cuentas()),
    }, {Index(u"CBTE_BCO_GES_VAL_CBTE", u"CBTE_ID")}};
    return table;
}

// An unknown voucher gives false as well, since the join then counts no rows.
bool IsBankValueManagement(Database& database, qint64 cbteId)
{
    return database
               .scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                       "WHERE c.CBTE_ID = ? AND d.PRC_ID = ?"_qs,
                       {cbteId, ManagementProcess})
               .toInt()
           > 0;
}

// Handles the values one at a time in key order: check, annul the waiting movement, change the
// state, add the new movement, log it. The total is compared with the voucher's amount only at the
// end, after those writes.
void StoreBankValueManagement(Database& database, qint64 cbteId, const DataPacket& values, int userId,
                              const QString& computer)
{
    // A voucher is settled once: its logged rows describe movements already annulled, which a
    // second pass could not find waiting.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_BCO_GES_VAL WHERE CBTE_ID = ?"_qs, {cbteId}).toInt() > 0)
        throw Exception(u"Los valores de una gestión ya guardada no se pueden cambiar."_qs);
    const QList<SentValue> sent = sentValues(values);
    if (sent.isEmpty())
        throw Exception(u"No se ha seleccionado ningún valor para procesar"_qs);
    const Voucher voucher = voucherOf(database, cbteId);
    const QVariantList states = handledStates(database);
    Currency total;
    qint64 previous = 0;
    for (const SentValue& value : sent) {
        // Catches rows whose key was missing or null, which sentValues turned into 0.
        if (value.valId <= 0)
            throw Exception(u"La gestión sólo procesa valores que esperan en la cuenta del banco."_qs);
        // Comparing with the previous key is enough because the list is sorted.
        if (value.valId == previous)
            throw Exception(u"%1 figura dos veces entre los valores del comprobante."_qs.arg(
                ValueDescription(0, value.valId, QString())));
        previous = value.valId;
        StoredValue stored;
        // The LEFT JOIN keeps values that are not cheques, whose number is then empty.
        database.select(u"SELECT v.VAL_TIPO_ID, v.IMPORTE, v.VAL_EST_ID, c.NRO_CHQ FROM VALORES v "
                        "LEFT JOIN VAL_CHEQUES c ON c.VAL_ID = v.VAL_ID WHERE v.VAL_ID = ?"_qs,
                        {value.valId}, [&](const QSqlQuery& row) {
                            stored = {row.value(0).toInt(), StoredAmount(database, row.value(1), u"IMPORTE"_qs),
                                      row.value(2), row.value(3).toString()};
                        });
        if (stored.type == 0)
            throw Exception(u"El valor [%1] no existe."_qs.arg(value.valId));
        const QString name = ValueDescription(stored.type, value.valId, stored.chequeNumber);
        // The account comes from the stored voucher, so a value waiting in some other account is
        // refused here.
        const WaitingMovement waiting = waitingMovement(database, value.valId, voucher.account, states);
        if (waiting.id == 0)
            throw Exception(u"%1 ya no espera en la cuenta del banco: otro comprobante lo procesó."_qs.arg(name));
        const bool rejected = value.action == 0;
        const Rule rule = acceptRule(database, stored.type, stored.state);
        const QVariant newState = rejected ? QVariant(RejectedValue) : rule.finalState;
        // The clerk's list computed the state from the rules it read: a
        // different one means the rules or the value changed meanwhile.
        if (value.state != newState.toInt())
            throw Exception(u"%1 no puede quedar en el estado %2: %3 pasa al estado %4."_qs.arg(
                name, QString::number(value.state), rejected ? u"rechazado"_qs : u"aceptado"_qs,
                QString::number(newState.toInt())));
        // The waiting movement's own bank date is tested, not the voucher's date, because that
        // movement is about to leave the account's balance.
        if (IsAccountDateClosed(database, voucher.account, waiting.bankDay, cbteId))
            throw Exception(u"%1 está en un período ya conciliado en forma definitiva."_qs.arg(name));
        // Both conditional updates take their row's lock: of two vouchers
        // processing one value at once, only the first finds it waiting.
        if (database.exec(u"UPDATE CTASMOV SET CTAMOV_EST_ID = ? WHERE CTA_MOV_ID = ? AND CTAMOV_EST_ID = ?"_qs,
                          {AnnulledMovement, waiting.id, waiting.state})
                != 1
            || database.exec(u"UPDATE VALORES SET VAL_EST_ID = ? WHERE VAL_ID = ? AND COALESCE(VAL_EST_ID, -1) = ?"_qs,
                             {newState, value.valId, stored.state.isNull() ? QVariant(-1) : stored.state})
                   != 1)
            throw Exception(u"%1 ya no espera en la cuenta del banco: otro comprobante lo procesó."_qs.arg(name));
        // An accepted value stays in the voucher's account. For a rejected one the waiting
        // movement's key bounds the search for its origin.
        const int account = rejected ? rejectedValueAccount(database, value, name, stored.type, voucher.account,
                                                            waiting.id, userId, computer)
                                     : voucher.account;
        const int movementState =
            rejected || rule.movementState.isNull() ? CreditedMovement : rule.movementState.toInt();
        // An entry on the voucher's issue date, which also records the state the value had before.
        // FEC_CD is not given; the trigger of the bank_columns migration sets it to FEC_MOV.
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, "
                      "VAL_EST_ANT_ID) VALUES (?, ?, ?, 1, ?, ?, ?, ?)"_qs,
                      {account, cbteId, value.valId, movementState, voucher.issued,
                       database.dialect().toSqlValue(Variant(stored.amount), ftBCD, u"IMPORTE"_qs), stored.state});
        // Logs the state before the annulment. For a rejection the account column holds the actual
        // destination, be it the chosen box or the account of origin.
        database.exec(u"INSERT INTO CBTE_BCO_GES_VAL (CBTE_ID, VAL_ID, CTA_MOV_ID, CTAMOV_EST_ID, ACCION_ID, "
                      "CTA_CHQ_RECH_ID) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                      {cbteId, value.valId, waiting.id, waiting.state, rejected ? 0 : 1,
                       rejected ? QVariant(account) : QVariant()});
        total += stored.amount;
    }
    // Accepted and rejected values both count: 4200 accepted and 1750 rejected need a voucher of
    // 5950. The amounts added are the stored ones.
    if (total != voucher.amount)
        throw Exception(u"El importe del comprobante (%1) no coincide con el total de los valores procesados (%2)."_qs.arg(
            AmountText(voucher.amount), AmountText(total)));
}

// Undoes only the annulment of the waiting movements. The values' states and the voucher's own
// movements are not touched here.
void RestoreBankManagedMovements(Database& database, qint64 cbteId)
{
    // Without the module's table there is nothing logged to restore, and the query below would
    // fail.
    if (!migrated(database))
        return;
    struct Settled
    {
        qint64 movement;
        QVariant state;
        int account;
        QVariant bankDay;
    };
    QList<Settled> settled;
    // The rows are read into a list before any update, in ascending movement key, and the account
    // is that of the waiting movement.
    database.select(u"SELECT g.CTA_MOV_ID, g.CTAMOV_EST_ID, m.CTA_ID, m.FEC_CD FROM CBTE_BCO_GES_VAL g "
                    "JOIN CTASMOV m ON m.CTA_MOV_ID = g.CTA_MOV_ID WHERE g.CBTE_ID = ? ORDER BY g.CTA_MOV_ID"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        settled.append({row.value(0).toLongLong(), row.value(1), row.value(2).toInt(), row.value(3)});
                    });
    for (const Settled& movement : settled) {
        // Waiting again, it would sit unreconciled in a closed period.
        if (IsAccountDateClosed(database, movement.account, movement.bankDay, cbteId))
            throw Exception(u"El comprobante mueve una cuenta en un período ya conciliado en forma definitiva [%1]."_qs
                                .arg(movement.bankDay.toString().left(10)));
        // Only a movement still annulled gets its old state back; one in another state is left as
        // it is.
        database.exec(u"UPDATE CTASMOV SET CTAMOV_EST_ID = ? WHERE CTA_MOV_ID = ? AND CTAMOV_EST_ID = ?"_qs,
                      {movement.state, movement.movement, AnnulledMovement});
    }
}

// The module name is the one migrated() looks up in schema_version, so the two must stay equal or
// the restore returns without doing anything.
void AddBankValueManagementMigrations(Migrations& migrations)
{
    MigrationStep step;
    step.version = 1;
    step.tables = {&Tables::CbteBcoGesVal()};
    step.code = insertDemo;
    migrations.add(u"bank_value_management"_qs, {step});
}
