/*
 * Applies the save rules of a voucher and stores the data that travels beside it. The row rules
 * work on one delta row at a time, filling in what the server decides (user, type, state, number)
 * and moving imputed balances. StoreVoucherCompanions then takes the voucher's key from the
 * apply's outcome, reads the request's envelope by its number of elements and writes each
 * element's rows under that key. Keys the client made up are swapped for real ones through the
 * temporaryKeys map shared by the whole apply. NumberCreatedVouchers has to come last, because a
 * voucher of an automatic book carries number 0 until then.
 */
#include "server/vouchers/LegalizationCalls.h"
#include "server/StoredAmounts.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/LiquidationEditCalls.h"
#include "server/vouchers/ProviderLiquidation.h"

#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/Database.h"
#include "server/vouchers/SettlementRows.h"
#include "server/treasury/LineMovements.h"
#include "server/treasury/BankValueManagement.h"
#include "server/treasury/BankDebitNote.h"
#include "server/treasury/ReconciliationRules.h"
#include "server/MemoryBudget.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/credit/LoanAidSchema.h"
#include "server/credit/LoanRelationStates.h"
#include "server/credit/VoucherSetSave.h"
#include "server/purchases/PaymentOrderWithholdings.h"
#include "server/treasury/SavingsVoucherRules.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/vouchers/VoucherSaveChecks.h"
#include "server/vouchers/VoucherSaveDefinition.h"
#include "server/vouchers/VoucherSaveState.h"
#include "server/vouchers/VoucherValues.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/services/RentalSettlementRules.h"
#include "server/services/ServiceSettlementRules.h"

#include <QSet>

#include <functional>
#include <utility>
#include <vector>

namespace VoucherSaveDetail {

// True when the client sent the field and its value differs from the old one. A field that is
// absent or unassigned counts as unchanged, so a partial row does not trigger the rules of the
// fields it leaves out.
bool changed(const ApplyRow& row, const QString& field)
{
    const auto found = row.values.constFind(field);
    return found != row.values.constEnd() && !found->isUnassigned() && *found != row.oldValues.value(field);
}

// Reads a key with 0 standing for "none". Negative values pass through, since they are the
// temporary keys of rows not stored yet.
qint64 keyValue(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// The numbering period is worked out from this date, so a row without one is refused instead of
// being numbered in some default period.
TDateTime issueDate(const ApplyRow& row)
{
    const Variant date = row.current(u"FEC_EMISION"_qs);
    if (date.isEmptyOrNull())
        throw Exception(u"Debe ingresar la fecha de emisión del comprobante."_qs);
    return date.toDateTime();
}

// A book's settings, read once per apply: the rules number from its counters,
// which VoucherBook leaves out.
VoucherBook bookOf(Database& database, int talId)
{
    if (const std::optional<VoucherBook> book = VoucherBook::find(database, talId))
        return *book;
    return VoucherBook::load(database, talId); // refused in its words
}

// Numbers a new voucher from its book, or checks the number a clerk typed.
void numberNewVoucher(ApplyRow& row)
{
    // A voucher without a book leaves here as the client sent it: no point of sale, letter or
    // period is set.
    const int talId = int(keyValue(row.current(u"TAL_ID"_qs)));
    if (talId <= 0)
        return;
    const VoucherBook book = bookOf(row.database, talId);
    const TDateTime issued = issueDate(row);
    const int period = NumberingPeriod(book.resetBy, issued);
    // The book's own point of sale and letter replace whatever the client sent, so a voucher
    // cannot disagree with its book.
    row.values.insert(u"CBTE_PTOVTA"_qs, book.pointOfSale);
    row.values.insert(u"CBTE_LETRA"_qs, book.letter);
    if (book.fiscal) {
        // The fiscal printer gives the number when it prints the voucher.
        row.values.insert(u"CBTE_NRO"_qs, -1);
        return;
    }
    if (book.automatic) {
        // Numbered once the rest of the save is written (NumberCreatedVouchers);
        // until then no period puts it in a series.
        row.values.insert(u"CBTE_NRO"_qs, 0);
        return;
    }
    // Reached by manual books alone, as fiscal and automatic ones have returned above without a
    // period.
    row.serverColumns.insert(u"NRO_PERIODO"_qs, period);
    const int number = int(keyValue(row.current(u"CBTE_NRO"_qs)));
    if (number <= 0)
        throw Exception(u"Debe ingresar el número del comprobante."_qs);
    // A new voucher has no key yet, so 0 goes where renumberStoredVoucher passes the stored
    // voucher's own key.
    CheckNumberFree(row.database, book, period, number, 0);
}

// A stored voucher keeps its place in its book's series; a manual book's
// number may be corrected while it stays free.
void renumberStoredVoucher(ApplyRow& row)
{
    const int talId = int(keyValue(row.current(u"TAL_ID"_qs)));
    // Book, number, point of sale and letter together identify the number, so a change in one of
    // them counts as a change of number.
    const bool numberChanged = changed(row, u"TAL_ID"_qs) || changed(row, u"CBTE_NRO"_qs)
                               || changed(row, u"CBTE_PTOVTA"_qs) || changed(row, u"CBTE_LETRA"_qs);
    // A new issue date is enough to go on, even with the same number: it can move the voucher into
    // another period, where that number may be taken.
    if (talId <= 0 || (!numberChanged && !changed(row, u"FEC_EMISION"_qs)))
        return;
    const VoucherBook book = bookOf(row.database, talId);
    // An automatic book still lets the date change; it is the number, or the book it belongs to,
    // that stays fixed.
    if (book.automatic && numberChanged)
        throw Exception(u"El número de un comprobante de un talonario automático no se puede modificar."_qs);
    const int period = NumberingPeriod(book.resetBy, issueDate(row));
    row.values.insert(u"CBTE_PTOVTA"_qs, book.pointOfSale);
    row.values.insert(u"CBTE_LETRA"_qs, book.letter);
    row.serverColumns.insert(u"NRO_PERIODO"_qs, period);
    // The voucher's own key goes along so that the number it already holds can be told apart from
    // another voucher's.
    CheckNumberFree(row.database, book, period, int(keyValue(row.current(u"CBTE_NRO"_qs))),
                    int(keyValue(row.current(u"CBTE_ID"_qs))));
}

// The voucher type is read from the stored definition, not from what the client sent, and an
// unknown definition stops the save.
int definitionType(Database& database, int definition)
{
    const VoucherSaveDefinition stored = VoucherSaveDefinition::of(database, definition);
    if (!stored.found)
        throw Exception(u"La definición de comprobante %1 no existe."_qs.arg(definition));
    return stored.voucherType;
}

// ---- Companions of the request envelope ----

enum class Position {
    Counterparty,
    Values,
    VoucherSet,
    Guarantees,
    Imputations,
    DueDates,
    CancelledDueDates,
    ImputationDiscounts,
    Discounts,
    ExtraData,
    Legalization,
    Settlements,
    Withholdings,
    Reversals,
    Unused
};

// The element order of a full voucher envelope, which is not the order of the enum: index 4 is
// Settlements and index 5 Imputations. StoreVoucherCompanions also stores in this order, so moving
// an entry changes both how a request is read and when its rows are written.
const QList<Position>& voucherPositions()
{
    static const QList<Position> positions{
        Position::Counterparty,
        Position::Values,
        Position::VoucherSet,
        Position::Guarantees,
        Position::Settlements,
        Position::Imputations,
        Position::DueDates,
        Position::Reversals,
        Position::Legalization,
        Position::ImputationDiscounts,
        Position::Discounts,
        Position::ExtraData,
    };
    return positions;
}

// The envelope carries no labels, so its element count alone tells what each element is. Two
// shapes with the same count could not be told apart here.
QList<Position> envelopeShape(int count)
{
    switch (count) {
    case 12:
        return voucherPositions();
    case 11:
        // The same voucher shape without its last element, the extra data.
        return voucherPositions().mid(0, 11);
    case 5:
        return {Position::Counterparty, Position::Values, Position::ImputationDiscounts, Position::Withholdings,
                Position::CancelledDueDates};
    case 3:
        return {Position::Counterparty, Position::Values, Position::ExtraData};
    case 2:
        return {Position::Counterparty, Position::Values};
    }
    // An unknown count is refused, because guessing a shape would write rows into the wrong
    // tables.
    throw Exception(u"Los datos que acompañan al comprobante no tienen una forma conocida (%1 elementos)."_qs.arg(count));
}

// Decoding runs under a budget obtained for the size of these bytes, and the decoder is handed
// that budget.
DataPacket packetOf(const QByteArray& bytes)
{
    return RequestMemory::decode(bytes.size(), [&](DecodeBudget& budget) { return decodePacket(bytes, budget); });
}

// Looks at each level, not just the first, so a packet counts as empty when none of its levels
// holds a row.
bool hasRows(const DataPacket& packet)
{
    for (const PacketLevel& level : packet.levels)
        if (level.store.rowCount() > 0)
            return true;
    return false;
}

// The client sends the same closed or empty datasets beside every voucher it
// saves; their bytes, once decoded and found without rows, are known so
// without decoding their fields again for each voucher of a batch.
class EmptyPackets
{
public:
    // The whole byte string is the key, so a packet that differs in a single byte is decoded on
    // its own.
    static bool known(const QByteArray& bytes) { return seen().contains(bytes); }
    static void remember(const QByteArray& bytes)
    {
        QSet<QByteArray>& packets = seen();
        // When 64 packets are held the whole set is dropped before the next goes in. That costs no
        // more than decoding some empty packets again, since forgetting one does not change any
        // result.
        if (packets.size() >= MaxKept)
            packets.clear();
        packets.insert(bytes);
    }

private:
    // A voucher's envelope holds a dozen; a few windows' worth stay.
    static constexpr int MaxKept = 64;
    static QSet<QByteArray>& seen()
    {
        // One set per thread, so it needs no lock; each thread learns the empty packets for
        // itself.
        thread_local QSet<QByteArray> packets;
        return packets;
    }
};

// The packet the bytes hold when it has rows; an empty packet otherwise.
DataPacket rowsOfBytes(const QByteArray& bytes)
{
    // Both cases give the same answer as a decoded packet without rows, so callers just test
    // hasRows.
    if (bytes.isEmpty() || EmptyPackets::known(bytes))
        return DataPacket();
    DataPacket packet = packetOf(bytes);
    if (hasRows(packet))
        return packet;
    // Packets with rows have returned above. Remembering one of those would make its rows vanish
    // the next time the same bytes arrive.
    EmptyPackets::remember(bytes);
    return DataPacket();
}

// Empty, Null, a closed or empty dataset's packet, or a pair of those.
bool isEmptyPosition(const Variant& value)
{
    if (value.isEmptyOrNull())
        return true;
    // An array is empty when each of its items is, at whatever depth; an array without items
    // counts as empty too.
    if (value.isArray()) {
        for (const Variant& item : value.array())
            if (!isEmptyPosition(item))
                return false;
        return true;
    }
    // A value of another type, such as a number or a text with content, is not empty, so the
    // callers refuse it instead of dropping it silently.
    if (value.type() != VarType::Bytes)
        return false;
    return !hasRows(rowsOfBytes(value.toBytes()));
}

// The rows a position carries, each packet decoded once: an empty packet
// for an empty position, a refusal (NotPacket) for what is not a packet.
DataPacket rowsOf(const Variant& value, const QString& NotPacket)
{
    if (value.isEmptyOrNull())
        return DataPacket();
    // An array of empty items is let through as an empty packet; anything else that is not bytes
    // is refused with the caller's message.
    if (value.type() != VarType::Bytes) {
        if (isEmptyPosition(value))
            return DataPacket();
        throw Exception(NotPacket);
    }
    return rowsOfBytes(value.toBytes());
}

// The first element of a pair whose second element the client always sends
// empty (Extra refuses it when not), or the position itself when alone.
DataPacket pairedRowsOf(const Variant& position, const QString& Extra, const QString& NotPacket)
{
    if (!position.isArray())
        return rowsOf(position, NotPacket);
    // The second element is checked before the first is decoded, so data that would not be stored
    // stops the save.
    if (position.count() > 1 && !isEmptyPosition(position[1]))
        throw Exception(Extra);
    // An array without elements is read like an empty position.
    return rowsOf(position.count() > 0 ? position[0] : Variant(), NotPacket);
}

// The set of vouchers a loan produces travels as a pair.
DataPacket voucherSetOf(const Variant& position)
{
    return pairedRowsOf(position,
                        u"El conjunto de comprobantes trae un complemento que no se guarda: el comprobante no se "
                        "guardó."_qs,
                        u"El conjunto de comprobantes no es un paquete de datos."_qs);
}

// A voucher sends its values as a pair; a receipt and a cash voucher send
// the values alone.
DataPacket valuesOf(const Variant& position)
{
    return pairedRowsOf(position,
                        u"Los valores del comprobante traen un detalle que no se guarda: el comprobante no se "
                        "guardó."_qs,
                        u"Los valores del comprobante no son un paquete de datos."_qs);
}

// The columns where -1 stands for the voucher being saved. In other columns
// CompanionWriter::resolved leaves a -1 with no temporary key as it is.
bool namesVoucher(const QString& column)
{
    return column == u"CBTE_ID" || column == u"CBTE_APLIC_ID" || column == u"CBTE_CANCEL_ID"
           || column == u"CBTE_REL_ID";
}

using RowValues = QHash<QString, Variant>;

// Where the rows of one level of a companion's packet go.
struct CompanionTable
{
    // A pointer to the declaration, not a copy, so the declaration has to outlive the call to
    // store.
    const TableDecl* table = nullptr;
    QString parentColumn; // a nested level: the column holding its parent row's key
    bool updateStored = false; // a row with a stored key is updated, not added again
    // Called with temporary keys already resolved and the parent's key in place. It may add or
    // replace values, or throw to refuse the row.
    std::function<void(Database&, RowValues&)> beforeInsert;
    // The name is compared without regard to case. A nested field missing from this list is
    // refused once it carries rows.
    std::vector<std::pair<QString, CompanionTable>> details; // by the parent's nested field
};

// The values of the table's columns that the row names, bound as the
// table declares them (the key left to the database).
void bindColumns(Database& database, const TableDecl& table, const RowValues& values, QStringList& names,
                 QVariantList& binds)
{
    const SqlDialect& dialect = database.dialect();
    // Walks the table's declaration and not the values, so the column names that reach the SQL
    // text come from the server. Names and binds grow together, and the nth bind belongs to the
    // nth name.
    for (const TableColumn& column : table.columns) {
        // A column without a value is left out of the statement: an insert leaves it to the
        // database and an update keeps what is stored.
        const auto value = values.constFind(column.name);
        if (value == values.constEnd() || column.key)
            continue;
        names.append(column.name);
        // Text is measured before it is bound, so with size 40 a text of 41 characters is refused
        // with the column's name. A size of 0 means no limit.
        if (IsFoldedTextType(column.type)) {
            const QString text = value->toString();
            if (column.size > 0 && text.size() > column.size)
                throw Exception(u"El campo \"%1\" admite hasta %2 caracteres."_qs.arg(column.name).arg(column.size));
            binds.append(text);
        } else {
            binds.append(dialect.toSqlValue(*value, column.type, column.name, column.precision, column.scale));
        }
    }
}

class CompanionWriter
{
public:
    CompanionWriter(ApplyCompanions& companions, qint64 cbteId) : m_companions(companions), m_cbteId(cbteId) {}

    // Writes the packet level by level, parents before their details, because a detail row needs
    // the key its parent row was given.
    void store(const DataPacket& packet, const CompanionTable& root)
    {
        // Both vectors are indexed by level: the table each level goes to, and the key each of its
        // rows ended up with. A parent level must come before its nested ones in the packet, or
        // its entries would still be blank when they are read.
        std::vector<const CompanionTable*> tables(size_t(packet.levels.size()), nullptr);
        std::vector<std::vector<qint64>> keys(size_t(packet.levels.size()));
        for (int l = 0; l < packet.levels.size(); ++l) {
            const PacketLevel& level = packet.levels[l];
            if (l == 0) {
                tables[0] = &root;
            } else {
                const QString field = packet.levels[level.parentLevel].store.field(level.parentField).name;
                if (const CompanionTable* parent = tables[size_t(level.parentLevel)])
                    for (const auto& [name, table] : parent->details)
                        if (name.compare(field, Qt::CaseInsensitive) == 0)
                            tables[size_t(l)] = &table;
                // A level with no table is tolerated while it has no rows; with rows it stops the
                // save, so nested data is not lost unnoticed.
                if (!tables[size_t(l)] && level.store.rowCount() > 0)
                    throw Exception(u"El servidor no graba los datos anidados \"%1\" del comprobante."_qs.arg(field));
            }
            // A row that is skipped below keeps key 0.
            keys[size_t(l)].assign(size_t(level.store.rowCount()), 0);
            for (int r = 0; r < level.store.rowCount(); ++r) {
                // A plain packet has all its rows written. A delta has just its inserted and
                // modified ones written.
                if (!packet.isDelta || isWrittenState(level.rowStates[size_t(r)])) {
                    // The row's parent is an index into the parent level, turned here into a
                    // database key. If the parent rows were stored as 501 and 502, a detail whose
                    // parent is row 1 gets 502.
                    const qint64 parentKey =
                        l == 0 ? 0 : keys[size_t(level.parentLevel)][level.store.parent(RecordStore::RowId(r))];
                    keys[size_t(l)][size_t(r)] = storeRow(*tables[size_t(l)], level.store, RecordStore::RowId(r),
                                                          parentKey);
                }
            }
        }
    }

private:
    static bool isWrittenState(quint8 state)
    {
        // The detail flag is masked off first, so a row whose details alone changed still counts
        // as original and is not written itself.
        const quint8 base = quint8(state & ~rsDetailUpdates);
        return base != rsOriginal && base != rsDeleted;
    }

    Variant resolved(const QString& column, const Variant& value) const
    {
        // Just negative numbers can be placeholders; real keys, texts and dates go through
        // untouched.
        if (!value.isNumeric() || value.toInt64() >= 0)
            return value;
        const auto byColumn = m_companions.temporaryKeys.constFind(column);
        // A key recorded under the same column name wins. If a row sent with CBTEIMPUT_ID -3 was
        // stored as 812, a later CBTEIMPUT_ID of -3 becomes 812.
        if (byColumn != m_companions.temporaryKeys.constEnd()) {
            const auto key = byColumn->constFind(value.toInt64());
            if (key != byColumn->constEnd())
                return *key;
        }
        // Comes after the lookup, so a voucher recorded under -1 earlier in the apply takes
        // precedence over the one being saved.
        if (namesVoucher(column) && value.toInt64() == -1)
            return Variant(m_cbteId);
        // A negative that matches nothing stays as sent, which keeps negative amounts in ordinary
        // columns intact.
        return value;
    }

    qint64 storeRow(const CompanionTable& target, const RecordStore& store, RecordStore::RowId row, qint64 parentKey)
    {
        const TableDecl& table = *target.table;
        const TableColumn& key = table.keyColumn();
        RowValues values;
        for (const TableColumn& column : table.columns) {
            // A null field is treated like a missing one, so an update does not clear the stored
            // column.
            const int field = store.indexOf(column.name);
            if (field >= 0 && !store.isNull(row, field))
                values.insert(column.name, resolved(column.name, store.value(row, field)));
        }
        // The key of the parent just stored replaces whatever the packet had in that column.
        if (!target.parentColumn.isEmpty())
            values.insert(target.parentColumn, Variant(parentKey));
        // The sent key is taken out of the values because a new row gets its key from the
        // database. Its sign matters below: positive may name a stored row, negative is a
        // temporary key.
        const qint64 sentKey = keyValue(values.take(key.name));
        // A sent key that the table does not hold falls through to the insert and comes back with
        // a new key.
        if (target.updateStored && sentKey > 0
            && m_companions.database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table.name, key.name), {sentKey})
                       .toInt()
                   > 0) {
            update(table, values, sentKey);
            return sentKey;
        }
        if (target.beforeInsert)
            target.beforeInsert(m_companions.database, values);
        const qint64 newKey = InsertTableRow(m_companions.database, table, values);
        // Recorded under the key column's name, so rows stored later in this apply can refer to
        // this one by its temporary key.
        if (sentKey < 0)
            m_companions.temporaryKeys[key.name].insert(sentKey, Variant(newKey));
        return newKey;
    }

    void update(const TableDecl& table, const RowValues& values, qint64 key)
    {
        QStringList names;
        QVariantList binds;
        bindColumns(m_companions.database, table, values, names, binds);
        // With no columns to set the UPDATE would not be valid SQL, so a row that brings nothing
        // but its key is left as stored.
        if (names.isEmpty())
            return;
        for (QString& name : names)
            name += u" = ?"_qs;
        // The key is bound last, after the SET values, to match the placeholder in the WHERE
        // clause.
        binds.append(key);
        m_companions.database.exec(
            u"UPDATE %1 SET %2 WHERE %3 = ?"_qs.arg(table.name, names.join(u", "_qs), table.keyColumn().name), binds);
    }

    // Shared with the rest of the apply: temporary keys recorded while one position is stored are
    // still there for the next.
    ApplyCompanions& m_companions;
    qint64 m_cbteId;
};

void lowerImputed(Database& database, RowValues& values)
{
    ApplyImputation(database, Imputation::fromValues(values));
}

void lowerImputedLine(Database& database, RowValues& values)
{
    ApplyImputedLine(database, keyValue(values.value(u"CBTEDET_ID"_qs)), AmountOrZero(values.value(u"MONTO_IMPUT"_qs)));
}

// The companions' rows belong to the voucher being saved.
std::function<void(Database&, RowValues&)> ownedBy(qint64 cbteId, const QString& column,
                                                    std::function<void(Database&, RowValues&)> next = {})
{
    // The key, column and next step are captured by copy, since the returned function outlives
    // this call. The column is set first so that next already sees the owner, and it replaces
    // whatever the client sent there.
    return [cbteId, column, next](Database& database, RowValues& values) {
        values.insert(column, Variant(cbteId));
        if (next)
            next(database, values);
    };
}

// The voucher of the delta's first row: the key the database gave it when
// this apply created it, else the key it was stored under.
struct SavedVoucher
{
    // Stays 0 when the delta has no voucher left to attach anything to.
    qint64 id = 0;
    bool created = false;
};

SavedVoucher savedVoucher(const ApplyCompanions& companions)
{
    const PacketLevel& level = companions.delta.levels.front();
    const int keyField = level.store.indexOf(u"CBTE_ID");
    for (int r = 0; r < level.store.rowCount(); ++r) {
        const quint8 state = quint8(level.rowStates[size_t(r)] & ~rsDetailUpdates);
        // Deleted rows are passed over, so a delta that does nothing but delete yields id 0 and
        // the callers store nothing.
        if (state == rsDeleted)
            continue;
        // An inserted row's real key is in the outcome, matched by level and row position. A row
        // in another state, or one the outcome reports no key for, uses the key in the delta.
        if (state == rsInserted)
            for (const AppliedRowValues& applied : companions.outcome.changedValues)
                if (applied.level == 0 && applied.ordinal == r)
                    for (const auto& [name, value] : applied.values)
                        if (name == u"CBTE_ID")
                            return {value.toInt64(), true};
        return {keyValue(level.store.value(RecordStore::RowId(r), keyField)), false};
    }
    return {};
}

qint64 savedVoucherId(const ApplyCompanions& companions) { return savedVoucher(companions).id; }

// A receipt records the due date it recomputed for a voucher it cancels
// (its surcharges and interest up to the receipt's date) beside the
// voucher's own due dates, as one not agreed with the client.
std::function<void(Database&, RowValues&)> cancelledBy(qint64 receiptId)
{
    return [receiptId](Database& database, RowValues& values) {
        // CBTE_ID here is the cancelled voucher, not the receipt, which is why this is not built
        // on ownedBy. The receipt's imputations must already be in CBTE_IMPUT, or the due date is
        // refused.
        const qint64 voucher = keyValue(values.value(u"CBTE_ID"_qs));
        if (database.scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID = ?"_qs,
                            {receiptId, voucher})
                .toInt()
            == 0)
            throw Exception(u"El recibo no cancela el comprobante %1: no puede registrarle un nuevo vencimiento."_qs.arg(
                DescribeVoucher(database, voucher)));
        values.insert(u"PACTADO"_qs, Variant(u"N"_qs));
    };
}

void replaceDueDates(Database& database, qint64 cbteId)
{
    // The details go first: they are found through their CBTE_VENC rows, and once those were
    // deleted the subquery would match nothing.
    database.exec(u"DELETE FROM CBTE_VENC_DET WHERE CBTE_VENC_ID IN (SELECT CBTE_VENC_ID FROM CBTE_VENC WHERE CBTE_ID = ?)"_qs,
                  {cbteId});
    database.exec(u"DELETE FROM CBTE_VENC WHERE CBTE_ID = ?"_qs, {cbteId});
}

} // namespace VoucherSaveDetail

using namespace VoucherSaveDetail;

// Inserts the columns that have a value and returns the key the database assigned. A key among the
// values is ignored by bindColumns.
qint64 InsertTableRow(Database& database, const TableDecl& table, const QHash<QString, Variant>& values)
{
    QStringList names, marks;
    QVariantList binds;
    bindColumns(database, table, values, names, binds);
    // One mark for each name, so the marks line up with the binds.
    for (int i = 0; i < names.size(); ++i)
        marks.append(u"?"_qs);
    return database
        .insertReturning(u"INSERT INTO %1 (%2) VALUES (%3)"_qs.arg(table.name, names.join(u", "_qs), marks.join(u", "_qs)),
                         binds, table.keyColumn().name)
        .toLongLong();
}

void VoucherHeaderRule(ApplyRow& row)
{
    switch (row.kind) {
    case ApplyKind::Insert: {
        WriteSessionUser(row);
        // Comes before the other steps of an insert, so a voucher with an unknown definition is
        // refused before it is numbered.
        const int type = definitionType(row.database, int(keyValue(row.current(u"CBTEDEF_ID"_qs))));
        row.serverColumns.insert(u"CBTETIPO_ID"_qs, type);
        row.serverColumns.insert(u"FEC_ALTA"_qs, SqlDialect::dateTimeText(TDateTime::now()));
        // The starting state is decided by the server and replaces the one the client may have
        // sent.
        row.values.insert(u"CBTE_EST_ID"_qs, NewVoucherState(row));
        numberNewVoucher(row);
        CheckBookAssigned(row);
        CheckDateControl(row);
        CheckAccountLimits(row);
        return;
    }
    case ApplyKind::Modify:
        CheckStateKeptBySave(row);
        CheckLiquidationHeaderState(row);
        CheckRentalSettlementHeader(row);
        CheckServiceSettlementHeader(row);
        // The voucher stays its issuer's.
        row.values.insert(u"USR_ID"_qs, row.oldValues.value(u"USR_ID"_qs));
        // The type follows the definition, so it is worked out again just when the definition
        // changes.
        if (changed(row, u"CBTEDEF_ID"_qs))
            row.serverColumns.insert(u"CBTETIPO_ID"_qs,
                                     definitionType(row.database, int(keyValue(row.current(u"CBTEDEF_ID"_qs)))));
        renumberStoredVoucher(row);
        CheckBookAssigned(row);
        CheckDateControl(row);
        return;
    case ApplyKind::Delete:
        return;
    }
}

void ImputationRule(ApplyRow& row)
{
    // A modification is undone and then applied anew: raising an imputation from 300 to 450 gives
    // back 300 and then takes 450. Without this step the balance would be lowered by both amounts.
    if (row.kind != ApplyKind::Insert)
        GiveBackImputation(row.database, Imputation::fromValues(row.oldValues));
    if (row.kind == ApplyKind::Delete)
        return;
    // -1 names the voucher that records the imputation, whose key the
    // link has already put in CBTE_ID.
    for (const QString& column : {u"CBTE_CANCEL_ID"_qs, u"CBTE_APLIC_ID"_qs})
        if (keyValue(row.current(column)) == -1)
            row.values.insert(column, row.current(u"CBTE_ID"_qs));
    if (row.kind == ApplyKind::Insert) {
        WriteSessionUser(row);
        if (row.current(u"FEC_EMISION"_qs).isEmptyOrNull())
            row.values.insert(u"FEC_EMISION"_qs, TDateTime::today());
    }
    // Collected after the -1 replacements above, so the balance is lowered on the real vouchers
    // and not on a placeholder.
    RowValues values;
    for (const QString& column : {u"CBTE_ID"_qs, u"CBTE_CANCEL_ID"_qs, u"CBTE_APLIC_ID"_qs, u"MONTO_IMPUT"_qs,
                                  u"IMP_RGO"_qs, u"IMP_DTO"_qs})
        values.insert(column, row.current(column));
    lowerImputed(row.database, values);
}

void ImputationLineRule(ApplyRow& row)
{
    // Lines follow the same pattern as imputations: the old amount returns to the line it was
    // taken from, which matters when CBTEDET_ID itself changes.
    if (row.kind != ApplyKind::Insert)
        GiveBackImputedLine(row.database, keyValue(row.oldValues.value(u"CBTEDET_ID"_qs)),
                            AmountOrZero(row.oldValues.value(u"MONTO_IMPUT"_qs)));
    if (row.kind == ApplyKind::Delete)
        return;
    RowValues values{{u"CBTEDET_ID"_qs, row.current(u"CBTEDET_ID"_qs)},
                     {u"MONTO_IMPUT"_qs, row.current(u"MONTO_IMPUT"_qs)}};
    lowerImputedLine(row.database, values);
}

qint64 SavedVoucherId(const ApplyCompanions& companions) { return savedVoucherId(companions); }

// Skips the handling of empty and wrongly typed values that rowsOf has, so the caller must already
// know that it holds a packet.
DataPacket CompanionPacket(const Variant& value) { return packetOf(value.toBytes()); }

// A new note takes the session's user, and today's date if it has none; a modified one keeps the
// user who wrote it, whatever the client sends.
void VoucherNoteRule(ApplyRow& row)
{
    if (row.kind == ApplyKind::Insert) {
        WriteSessionUser(row);
        if (row.current(u"FECHA"_qs).isEmptyOrNull())
            row.values.insert(u"FECHA"_qs, TDateTime::today());
    } else if (row.kind == ApplyKind::Modify) {
        row.values.insert(u"USR_ID"_qs, row.oldValues.value(u"USR_ID"_qs));
    }
}

void StoreVoucherCompanions(ApplyCompanions& companions)
{
    const Variant& envelope = companions.request.callerData;
    // A save without an envelope still has its line movements stored and its checks run, because
    // the delta alone may have changed the lines.
    if (envelope.isEmptyOrNull()) {
        if (const SavedVoucher saved = savedVoucher(companions); saved.id > 0) {
            const qint64 cbteId = saved.id;
            StoreLineMovements(companions.database, cbteId, saved.created);
            RefuseClosedPeriodMovements(companions.database, cbteId);
            CheckSavingsVoucher(companions.database, cbteId);
        }
        return;
    }
    if (!envelope.isArray())
        throw Exception(u"Los datos que acompañan al comprobante no son una lista."_qs);
    const QList<Position> shape = envelopeShape(envelope.count());
    // The values are checked before anything is stored.
    std::vector<DataPacket> values(size_t(shape.size()));
    // The decoded packets are kept by position, so the storing loop below reuses them instead of
    // decoding the values again.
    for (int i = 0; i < shape.size(); ++i)
        if (shape[i] == Position::Values) {
            values[size_t(i)] = valuesOf(envelope[i]);
            CheckVoucherValues(values[size_t(i)]);
            CheckValueAccounts(companions.database, values[size_t(i)], companions.request);
        }
    const SavedVoucher saved = savedVoucher(companions);
    const qint64 cbteId = saved.id;
    // Nothing is stored when the delta leaves no voucher, although the envelope's shape and values
    // have been checked by then.
    if (cbteId <= 0)
        return;

    CompanionWriter writer(companions, cbteId);
    // Positions are stored in envelope order, so a row can refer by temporary key to rows of an
    // earlier position but not of a later one.
    for (int i = 0; i < shape.size(); ++i) {
        const Variant& value = envelope[i];
        // Extra data is accepted as part of the shape but skipped without being decoded.
        if (shape[i] == Position::ExtraData || shape[i] == Position::Unused)
            continue;
        if (shape[i] == Position::Values) {
            const DataPacket& rows = values[size_t(i)];
            if (!hasRows(rows))
                continue;
            // The question is asked of the stored voucher, so its header must already be written.
            // The two kinds of voucher store the same packet in different ways.
            if (IsBankValueManagement(companions.database, cbteId))
                StoreBankValueManagement(companions.database, cbteId, rows, companions.request.userId,
                                         companions.request.computerName);
            else
                StoreVoucherValues(companions.database, cbteId, rows);
            continue;
        }
        if (shape[i] == Position::VoucherSet) {
            if (const DataPacket set = voucherSetOf(value); hasRows(set))
                StoreVoucherSet(companions, cbteId, set);
            continue;
        }
        // The number in the message is the element's index counted from 0.
        const DataPacket packet =
            rowsOf(value, u"El elemento %1 de los datos del comprobante no es un paquete de datos."_qs.arg(i));
        if (!hasRows(packet))
            continue;
        switch (shape[i]) {
        case Position::Counterparty:
            // The braces fill CompanionTable in order: table, parent column, update stored rows,
            // step before insert, details. With true here, a counterparty row that comes with its
            // stored key is updated instead of being added twice.
            writer.store(packet, {&Tables::CbteDatos(), {}, true, ownedBy(cbteId, u"CBTE_ID"_qs), {}});
            break;
        case Position::Guarantees:
            // The guarantee is checked just before its insert, when CBTE_ID already holds this
            // voucher's key.
            writer.store(packet, {&Tables::CbteGtias(), {}, false,
                                  ownedBy(cbteId, u"CBTE_ID"_qs, [cbteId](Database& database, RowValues& values) {
                                      CheckVoucherGuarantee(database, cbteId, values);
                                  }),
                                  {}});
            break;
        case Position::Imputations:
            // Each imputation lowers the balances just before its row is inserted, and each nested
            // line does the same for its voucher line. The owner is set first because the
            // imputation is built from these values, and the user comes from the session.
            writer.store(packet,
                         {&Tables::CbteImput(), {}, false,
                          ownedBy(cbteId, u"CBTE_ID"_qs,
                                  [user = companions.request.userId](Database& database, RowValues& values) {
                                      values.insert(u"USR_ID"_qs, Variant(user));
                                      lowerImputed(database, values);
                                  }),
                          {{u"qrCbte_ImputDet"_qs,
                            {&Tables::CbteImputDet(), u"CBTEIMPUT_ID"_qs, false, lowerImputedLine, {}}}}});
            break;
        case Position::DueDates:
            // The due dates are rebuilt from the header each time it is saved;
            // a voucher this save created has none yet.
            if (!saved.created)
                replaceDueDates(companions.database, cbteId);
            // Rows are added, not updated: the old ones are gone, so keys sent from an earlier
            // save no longer matter.
            writer.store(packet, {&Tables::CbteVenc(), {}, false, ownedBy(cbteId, u"CBTE_ID"_qs),
                                  {{u"qrCbteVencDet"_qs, {&Tables::CbteVencDet(), u"CBTE_VENC_ID"_qs, false, {}, {}}}}});
            break;
        case Position::CancelledDueDates:
            // Nothing is deleted first, since these rows stand beside the cancelled voucher's own
            // due dates.
            writer.store(packet, {&Tables::CbteVenc(), {}, false, cancelledBy(cbteId),
                                  {{u"qrCbteCancelVencDet"_qs,
                                    {&Tables::CbteVencDet(), u"CBTE_VENC_ID"_qs, false, {}, {}}}}});
            break;
        case Position::ImputationDiscounts:
            // The saved voucher goes into CBTE_APLIC_ID, not CBTE_ID as in the other tables.
            writer.store(packet, {&Tables::ImputDtoRgo(), {}, false, ownedBy(cbteId, u"CBTE_APLIC_ID"_qs), {}});
            break;
        case Position::Discounts:
            writer.store(packet, {&Tables::CbteDtoRgo(), {}, true, ownedBy(cbteId, u"CBTE_ID"_qs), {}});
            break;
        case Position::Legalization:
            StoreVoucherLegalization(companions.database, cbteId, packet);
            break;
        case Position::Settlements:
            StoreSettlementRows(companions.database, cbteId, packet, companions.request);
            break;
        case Position::Withholdings:
            StorePaymentOrderWithholdings(companions.database, cbteId, packet, companions.request.userId);
            break;
        case Position::Reversals:
            StoreVoucherReversals(companions.database, cbteId, packet, companions.request);
            break;
        // These were dealt with before the switch; they are listed so that it names each position
        // and a compiler can point out a newly added one.
        case Position::Values:
        case Position::VoucherSet:
        case Position::ExtraData:
        case Position::Unused:
            break;
        }
    }
    // These steps work on the voucher with its companions already stored, so a new kind of
    // position has to be written before them.
    StoreLineMovements(companions.database, cbteId, saved.created);
    RefuseClosedPeriodMovements(companions.database, cbteId);
    CheckSavingsVoucher(companions.database, cbteId);
    CheckProviderLiquidation(companions.database, cbteId);
}

// Gives the vouchers this apply created in automatic books their definitive number and puts it in
// the outcome.
void NumberCreatedVouchers(ApplyCompanions& companions)
{
    const PacketLevel& level = companions.delta.levels.front();
    const int bookField = level.store.indexOf(u"TAL_ID");
    const int dateField = level.store.indexOf(u"FEC_EMISION");
    for (AppliedRowValues& applied : companions.outcome.changedValues) {
        // Detail rows and vouchers that already existed are passed over; a stored voucher keeps
        // the number it has.
        if (applied.level != 0 || quint8(level.rowStates[size_t(applied.ordinal)] & ~rsDetailUpdates) != rsInserted)
            continue;
        const RecordStore::RowId row = RecordStore::RowId(applied.ordinal);
        const int talId = bookField < 0 || level.store.isNull(row, bookField) ? 0 : level.store.value(row, bookField).toInt();
        if (talId <= 0)
            continue;
        const VoucherBook book = bookOf(companions.database, talId);
        // The counterpart of numberNewVoucher: a fiscal voucher keeps its -1 and a manual one the
        // number that was checked there.
        if (!book.automatic || book.fiscal)
            continue;
        // The key is taken from the outcome because the delta still holds the one the client sent.
        qint64 cbteId = 0;
        for (const auto& [name, value] : applied.values)
            if (name == u"CBTE_ID")
                cbteId = value.toInt64();
        const TDateTime issued = level.store.value(row, dateField).toDateTime();
        // Taking the number is left to this point so that a save refused earlier does not use one
        // up.
        const int number = TakeNextNumber(companions.database, book, issued, cbteId);
        // The vouchers of the set that belongs to this one are numbered from the same number.
        NumberVoucherSet(companions.database, cbteId, number);
        bool reported = false;
        // The outcome may already list CBTE_NRO with the provisional 0, which is overwritten here
        // so that the number reported is the one taken.
        for (auto& [name, value] : applied.values)
            if (name == u"CBTE_NRO") {
                value = number;
                reported = true;
            }
        // Added after the loop, since appending while walking the list could invalidate the
        // iteration.
        if (!reported)
            applied.values.append({u"CBTE_NRO"_qs, number});
    }
}
