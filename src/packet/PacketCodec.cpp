/*
 * Turns a DataPacket into its binary wire form and back, checking it in both directions. Encoding
 * first checks the whole packet, then writes the head and one block of rows per level. Decoding
 * reads the head, checks the shape it describes, and only then reads the rows level by level,
 * because a nested row's parent ordinal is tested against the row count of a level already read.
 * The cap on cells and the DecodeBudget are shared by the levels of one packet. The functions
 * after the namespace are the entry points; they differ in the budget and in whether the input's
 * pages may be given back.
 */
#include "packet/PacketCodec.h"

#include "packet/FieldNameKey.h"
#include "packet/PacketCells.h"
#include "packet/WireFormat.h"

#include <QSet>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace PacketCodecUnit {

constexpr char Magic[4] = {'Q', 'N', 'D', 'P'};
constexpr quint16 Version = 1;
constexpr quint8 DeltaFlag = 0x01;

// Far above any dataset of the program; they only bound what corrupt input
// can make the decoder allocate.
constexpr quint64 MaxLevels = 1024;
constexpr quint64 MaxFields = 4096;
// A row of nulls costs a bit a cell on the wire and eight bytes in a store:
// the cap on cells keeps a small packet from claiming gigabytes.
constexpr quint64 MaxCells = quint64(1) << 27;
// Bounds the precision and scale of every field, whatever its type.
constexpr quint64 MaxBcdDigits = 32;
// checkFields refuses a field with any other bit, so a new flag must be added here before a packet
// can carry it.
constexpr quint32 KnownFieldFlags = ffKey | ffInUpdate | ffInWhere | ffRequired | ffReadOnly | ffHidden | ffInternalCalc
                                   | ffNotReturned;
constexpr quint8 KnownRowStates = rsOriginal | rsDeleted | rsInserted | rsModified | rsDetailUpdates;

// Smallest encodings, for checking counts against the bytes left.
constexpr quint64 MinLevelBytes = 5;
// One byte at least for each of the eleven parts encodeFieldDesc writes; a change there changes
// this number.
constexpr quint64 MinFieldBytes = 11;

// Whole milliseconds of 0001-01-01 00:00 and of the end of 9999-12-31.
constexpr qint64 FirstMSecs = -693593LL * TDateTime::MSecsPerDay;
// An exclusive end: the last valid date-time is EndMSecs - 1, and the last valid date starts one
// day before EndMSecs.
constexpr qint64 EndMSecs = 2958466LL * TDateTime::MSecsPerDay;

// How the cells of one field are read. The limits are inclusive and count only for the kinds sent
// as signed varints; for the others they stay 0 and are not looked at.
struct CellPlan
{
    CellKind kind = CellKind::None;
    qint64 min = 0;
    qint64 max = 0;
};

// The kind alone does not give the range: ftSmallint and ftWord are both Integer, yet 40000 is
// valid for the second and refused for the first.
CellPlan cellPlan(TFieldType type)
{
    const CellKind kind = CellKindOf(type);
    switch (type) {
    case ftSmallint: return {kind, -32768, 32767};
    case ftWord: return {kind, 0, 65535};
    case ftInteger:
    case ftAutoInc: return {kind, INT_MIN, INT_MAX};
    case ftLargeint: return {kind, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    case ftCurrency:
    case ftBCD: return {kind, Currency::min().raw(), Currency::max().raw()};
    case ftDate: return {kind, FirstMSecs, EndMSecs - 1};
    case ftTime: return {kind, 0, TDateTime::MSecsPerDay - 1};
    case ftDateTime: return {kind, FirstMSecs, EndMSecs - 1};
    default: return {kind};
    }
}

// CellKindOf gives Bytes for a type it does not list, so the types that have no cell form must be
// refused here, before a plan is made for them.
bool isStorable(TFieldType type)
{
    switch (type) {
    case ftUnknown:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference: return false;
    default: return int(type) < FieldTypeCount;
    }
}

// Made once per level, in field order, so the row loops look a plan up by field index instead of
// working it out for each cell.
std::vector<CellPlan> cellPlans(const FieldDescs& fields)
{
    std::vector<CellPlan> plans;
    plans.reserve(size_t(fields.size()));
    for (const FieldDesc& field : fields)
        plans.push_back(cellPlan(field.type));
    return plans;
}

QString truncatedMessage() { return QStringLiteral("El paquete de datos está incompleto."); }
QString corruptMessage() { return QStringLiteral("El paquete de datos está dañado."); }

// detail ends the sentence the message starts, so it is written in lower case and with its own
// final period.
[[noreturn]] void badShape(const QString& detail)
{
    throw EPacketError(QStringLiteral("La estructura del paquete de datos es inválida: %1").arg(detail));
}

// Whether a field's name repeats an earlier one's, without regard to case.
// A packet's fields compare pairwise, on their names' keys first; very many
// go through a set.
class RepeatedNames
{
public:
    // Keeps a reference, so the list must outlive this object. Keys are made only for a list short
    // enough to compare pairwise.
    explicit RepeatedNames(const FieldDescs& fields) : m_fields(fields)
    {
        if (m_fields.size() > PairwiseFields)
            return;
        m_keys.reserve(size_t(m_fields.size()));
        for (const FieldDesc& field : m_fields)
            m_keys.push_back(FieldNameKey(field.name));
    }
    // With many fields the answer depends on the names earlier calls left in the set, so it must
    // be asked once for each field, from 0 upwards. Asking twice about the same field would report
    // it as a repeat of itself.
    bool repeats(int field)
    {
        const QString& name = m_fields[field].name;
        if (m_fields.size() <= PairwiseFields) {
            const quint32 key = m_keys[size_t(field)];
            for (int earlier = 0; earlier < field; ++earlier) {
                // The keys spare most full comparisons; the comparison of the names decides.
                if (MayBeSameFieldName(m_keys[size_t(earlier)], key)
                    && QString::compare(m_fields[earlier].name, name, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        }
        // Folded, so that equality in the set ignores case as the pairwise comparison does.
        const QString folded = name.toCaseFolded();
        if (m_names.contains(folded))
            return true;
        m_names.insert(folded);
        return false;
    }

private:
    // At the limit the pairwise way costs at most 256 * 255 / 2 = 32640 key comparisons.
    static constexpr qsizetype PairwiseFields = 256;
    const FieldDescs& m_fields;
    std::vector<quint32> m_keys;
    QSet<QString> m_names;
};

// Throws at the first field that breaks a rule. The rest of the code relies on what passes here:
// sizes that are not negative, storable types and child levels within the packet.
void checkFields(const FieldDescs& fields, int levelIndex, int levelCount)
{
    RepeatedNames names(fields);
    for (int f = 0; f < fields.size(); ++f) {
        const FieldDesc& field = fields[f];
        if (field.name.isEmpty())
            badShape(QStringLiteral("un campo no tiene nombre."));
        if (!isStorable(field.type))
            throw EPacketError(QStringLiteral("El campo '%1' del paquete de datos es de un tipo no soportado (%2).")
                                   .arg(field.name, FieldTypeName(field.type)));
        // The alignment is compared as a number because decodeFieldDesc turns any byte into the
        // enum unchecked.
        if (field.size < 0 || field.precision < 0 || quint64(field.precision) > MaxBcdDigits || field.scale < 0
            || quint64(field.scale) > MaxBcdDigits || (field.flags & ~KnownFieldFlags) != 0
            || quint8(field.alignment) > quint8(FieldAlignment::Center))
            badShape(QStringLiteral("el campo '%1' tiene propiedades imposibles.").arg(field.name));
        const bool nested = field.type == ftDataSet;
        // A nested field must point to a later level, which rules out cycles: in level 0 of a
        // packet of three, only 1 and 2 are valid. A field of another type must hold -1.
        if (nested ? (field.childLevel <= levelIndex || field.childLevel >= levelCount) : field.childLevel != -1)
            badShape(QStringLiteral("el campo '%1' no corresponde a un nivel anidado válido.").arg(field.name));
        if (names.repeats(f))
            badShape(QStringLiteral("el campo '%1' está repetido.").arg(field.name));
    }
}

// row counts from 0; the message counts from 1.
[[noreturn]] void badCell(const FieldDesc& field, quint64 row)
{
    throw EPacketError(QStringLiteral("El valor del campo '%1' en el registro %2 del paquete de datos es inválido.")
                           .arg(field.name)
                           .arg(row + 1));
}

// decodeFieldDesc reads the same parts in the same order, so the two change together. A negative
// size, precision or scale would turn into a huge number here; checkFields has to refuse it first.
void encodeFieldDesc(WireWriter& out, const FieldDesc& field)
{
    out.text(field.name);
    out.byte(quint8(field.type));
    out.varint(quint64(field.size));
    out.varint(quint64(field.precision));
    out.varint(quint64(field.scale));
    out.varint(field.flags);
    out.text(field.displayLabel);
    out.text(field.displayFormat);
    out.text(field.editFormat);
    out.byte(quint8(field.alignment));
    // Shifted by one so that -1, no child level, travels as 0; level 2 travels as 3.
    out.varint(quint64(field.childLevel + 1));
}

// Refuses only what would not fit the members of FieldDesc or is no known type. Whether the values
// make sense together is left to checkShape, which needs the whole head.
FieldDesc decodeFieldDesc(WireReader& in)
{
    FieldDesc field;
    field.name = in.text();
    const quint8 type = in.byte();
    if (type >= FieldTypeCount)
        throw EPacketError(QStringLiteral("El campo '%1' del paquete de datos es de un tipo desconocido (%2).")
                               .arg(field.name)
                               .arg(type));
    field.type = TFieldType(type);
    // Tested before narrowing: 2147483648 would otherwise come out as a negative int.
    const auto small = [&in]() {
        const quint64 value = in.varint();
        if (value > quint64(INT_MAX))
            in.corrupt();
        return int(value);
    };
    field.size = small();
    field.precision = small();
    field.scale = small();
    const quint64 flags = in.varint();
    if (flags > 0xFFFFFFFFu)
        in.corrupt();
    field.flags = quint32(flags);
    field.displayLabel = in.text();
    field.displayFormat = in.text();
    field.editFormat = in.text();
    field.alignment = FieldAlignment(in.byte());
    // Carries the level plus one, so MaxLevels itself is still valid here; 0 becomes -1.
    const quint64 childLevel = in.varint();
    if (childLevel > MaxLevels)
        in.corrupt();
    field.childLevel = int(childLevel) - 1;
    return field;
}

// Goes over the rows twice, because the total of text and binary bytes is written before them: the
// decoder reserves its arena from it. decodeRows must read exactly what is written here.
void encodeRows(WireWriter& out, const PacketLevel& level, bool isDelta)
{
    const RecordStore& store = level.store;
    const int fieldCount = store.fieldCount();
    const std::vector<CellPlan> plans = cellPlans(store.fields());
    quint64 arenaBytes = 0;
    for (int r = 0; r < store.rowCount(); ++r) {
        for (int f = 0; f < fieldCount; ++f) {
            // Null cells are not skipped, so the total relies on their view being empty: the
            // decoder refuses a block whose cells do not add up to it.
            if (plans[size_t(f)].kind == CellKind::Bytes)
                arenaBytes += store.bytesView(RecordStore::RowId(r), f).size();
        }
    }
    out.varint(quint64(store.rowCount()));
    out.varint(arenaBytes);
    const int bitmapBytes = NullBitmapBytes(fieldCount);
    std::string bitmap(size_t(bitmapBytes), '\0');
    for (int r = 0; r < store.rowCount(); ++r) {
        const auto row = RecordStore::RowId(r);
        if (isDelta)
            out.byte(level.rowStates[size_t(r)]);
        if (level.parentLevel >= 0)
            out.varint(store.parent(row));
        // One bitmap serves all the rows, so the bits of the previous row must go first.
        std::fill(bitmap.begin(), bitmap.end(), '\0');
        for (int f = 0; f < fieldCount; ++f) {
            // Field f is bit f % 8 of byte f / 8: field 10 is bit 2 of byte 1.
            if (plans[size_t(f)].kind == CellKind::None || store.isNull(row, f))
                bitmap[size_t(f / 8)] = char(bitmap[size_t(f / 8)] | (1 << (f % 8)));
        }
        out.raw(bitmap);
        for (int f = 0; f < fieldCount; ++f) {
            // Read back from the bitmap, so the values written agree with the bits the decoder
            // will see, nested fields included.
            if ((quint8(bitmap[size_t(f / 8)]) >> (f % 8)) & 1)
                continue;
            if (plans[size_t(f)].kind == CellKind::Bytes)
                out.bytes(store.bytesView(row, f));
            else
                WriteSlotCell(out, plans[size_t(f)].kind, store.slot(row, f));
        }
    }
}

// Gives the pages of wire bytes already decoded back to the system, a step at
// a time. Only for bytes that are the decoder's alone and never read again.
class ConsumedPages
{
public:
    // Without an end nothing is ever released, for input that must stay intact.
    ConsumedPages() = default;
    ConsumedPages(char* begin, char* end) : m_released(begin), m_end(end) {}

    // remaining: the bytes not yet decoded, all at the end of the data.
    void release(quint64 remaining)
    {
        if (m_end == nullptr)
            return;
        // What is left unread sits at the end, so everything before this point has been decoded.
        const char* upTo = m_end - remaining;
        // Waits for a whole step, so there is about one system call per MiB instead of one per
        // row.
        if (upTo - m_released < Step)
            return;
#if defined(Q_OS_LINUX)
        static const quintptr pageSize = quintptr(sysconf(_SC_PAGESIZE));
        // The start is rounded up and the end down to whole pages. With pages of 4096 bytes, a
        // range from address 5000 to 1060000 gives back 8192 to 1056768.
        const quintptr first = (quintptr(m_released) + pageSize - 1) & ~(pageSize - 1);
        const quintptr last = quintptr(upTo) & ~(pageSize - 1);
        // Pages partly outside the data or partly unread stay.
        if (last > first) {
            // The range stays mapped and the array can still be freed, but private memory reads as
            // zeros from now on, which is why nobody may look at these bytes again.
            madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
            // Moves to the page boundary and not to upTo, so the page left half read is given back
            // by a later call.
            m_released = reinterpret_cast<const char*>(last);
        }
#else
        m_released = upTo;
#endif
    }

private:
    static constexpr qsizetype Step = qsizetype(1) << 20;
    const char* m_released = nullptr;
    const char* m_end = nullptr;
};

// What a row of the level costs in its store: its slots, its null words, its
// parent (a vector that may double as it grows) and its delta state.
quint64 storedRowBytes(int fieldCount, bool nested, bool isDelta)
{
    const quint64 nullWords = quint64(std::max(1, (fieldCount + 63) / 64));
    // A nested delta row of 70 fields costs 560 bytes of slots, 16 of null words, 8 of parent and
    // 1 of state: 585.
    return quint64(fieldCount) * 8 + nullWords * 8 + (nested ? 8 : 0) + (isDelta ? 1 : 0);
}

// Reads one level's rows; cellsLeft is what remains of the packet's cap.
void decodeRows(WireReader& in, PacketLevel& level, int parentRowCount, bool isDelta, quint64& cellsLeft,
                DecodeBudget& budget, ConsumedPages& consumed)
{
    RecordStore& store = level.store;
    const int fieldCount = store.fieldCount();
    const std::vector<CellPlan> plans = cellPlans(store.fields());
    const bool nested = level.parentLevel >= 0;
    const int bitmapBytes = NullBitmapBytes(fieldCount);
    // The shortest row has only nulls: its bitmap, a state byte in a delta and a parent of one
    // byte. With 10 fields, nested and in a delta, that is 2 + 1 + 1 = 4 bytes.
    const quint64 minRowBytes = quint64(bitmapBytes) + (isDelta ? 1 : 0) + (nested ? 1 : 0);
    // Rows are numbered with int, and a level without fields still pays one cell a row. With the
    // whole cap left, 10 fields allow 134217728 / 10 = 13421772 rows.
    const quint64 rowLimit = std::min<quint64>(std::numeric_limits<int>::max(), cellsLeft / quint64(std::max(1, fieldCount)));
    const quint64 rowCount = in.count(minRowBytes, rowLimit);
    // Cannot go below zero, as rowLimit came from dividing cellsLeft by the same number.
    cellsLeft -= rowCount * quint64(std::max(1, fieldCount));
    // Rows of nulls are a bit a cell on the wire but whole slots in the store:
    // the budget, not the input's length, bounds them.
    budget.charge(rowCount * storedRowBytes(fieldCount, nested, isDelta));
    const quint64 arenaBytes = in.varint();
    // The text and binary bytes are all still to come in the input, so a larger total is refused
    // before it is charged or reserved.
    if (arenaBytes > in.remaining())
        in.truncated();
    budget.charge(arenaBytes);
    // Room for the edit buffers of the cursors that open a loaded store: the
    // first edit of a large list would otherwise copy every row to a new place.
    constexpr quint64 EditBufferRows = 8;
    store.reserve(int(std::min<quint64>(rowCount + (isDelta ? 0 : EditBufferRows), std::numeric_limits<int>::max())),
                  qsizetype(arenaBytes));
    if (isDelta)
        level.rowStates.reserve(size_t(rowCount));
    // Counts down the announced total: the cells may not exceed it, and at the end of the level
    // nothing may be left over.
    quint64 arenaLeft = arenaBytes;
    for (quint64 r = 0; r < rowCount; ++r) {
        if (isDelta)
            level.rowStates.push_back(in.byte());
        RecordStore::RowId parent = RecordStore::NoRow;
        if (nested) {
            const quint64 ordinal = in.varint();
            // The ordinal is the position from 0 of a row in the parent level, already read whole.
            // If that level has no rows, any nested row is refused.
            if (ordinal >= quint64(parentRowCount))
                throw EPacketError(
                    QStringLiteral("El registro %1 de un nivel anidado del paquete de datos no tiene registro padre.")
                        .arg(r + 1));
            parent = RecordStore::RowId(ordinal);
        }
        const RecordStore::RowId row = store.appendRow(parent);
        // Points into the input, as the cells' views do, so those bytes must stay in place until
        // the row is finished.
        const auto* bitmap = reinterpret_cast<const quint8*>(in.take(quint64(bitmapBytes)).data());
        for (int f = 0; f < fieldCount; ++f) {
            // A null cell has no bytes on the wire; it stays as appendRow left it.
            if ((bitmap[f / 8] >> (f % 8)) & 1)
                continue;
            const CellPlan& plan = plans[size_t(f)];
            switch (plan.kind) {
            // A nested dataset field has no value here, so nothing is read even if its null bit is
            // clear.
            case CellKind::None:
                break;
            case CellKind::Boolean: {
                const quint8 flag = in.byte();
                if (flag > 1)
                    badCell(store.field(f), r);
                store.setInt(row, f, flag);
                break;
            }
            case CellKind::Float:
                store.setFloat(row, f, in.float64());
                break;
            case CellKind::Integer:
            case CellKind::Currency:
            case CellKind::Time:
            case CellKind::DateTime: {
                const qint64 value = in.signedVarint();
                if (value < plan.min || value > plan.max)
                    badCell(store.field(f), r);
                store.setInt(row, f, value);
                break;
            }
            case CellKind::Date: {
                const qint64 value = in.signedVarint();
                // A date must be a whole number of days. The remainder is also zero for whole days
                // before day 0, whose values are negative.
                if (value < plan.min || value > plan.max || value % TDateTime::MSecsPerDay != 0)
                    badCell(store.field(f), r);
                store.setInt(row, f, value);
                break;
            }
            case CellKind::Bytes: {
                const std::string_view bytes = in.bytes();
                if (bytes.size() > arenaLeft)
                    in.corrupt();
                arenaLeft -= bytes.size();
                store.setBytes(row, f, bytes);
                break;
            }
            }
        }
        // Only after the row's last cell, when no view into the bytes read so far is in use.
        consumed.release(in.remaining());
    }
    if (arenaLeft != 0)
        in.corrupt();
}

// For packets that were not just decoded; decodeRows makes the same test on each ordinal as it
// reads it.
void checkParents(const PacketLevel& level, int parentRowCount)
{
    for (int r = 0; r < level.store.rowCount(); ++r) {
        if (level.store.parent(RecordStore::RowId(r)) >= RecordStore::RowId(parentRowCount))
            throw EPacketError(
                QStringLiteral("El registro %1 de un nivel anidado del paquete de datos no tiene registro padre.")
                    .arg(r + 1));
    }
}

// Looks only at the levels and their fields, not at the rows, so decode can call it before it
// allocates any. The first loop checks each level against those before it; the second checks the
// links in the other direction.
void checkShape(const DataPacket& packet)
{
    const int levelCount = int(packet.levels.size());
    if (levelCount == 0)
        badShape(QStringLiteral("no tiene niveles."));
    if (quint64(levelCount) > MaxLevels)
        badShape(QStringLiteral("tiene demasiados niveles."));
    // The main level is 0. A parent comes before its children, so its depth is known when theirs
    // is worked out.
    std::vector<int> depth(size_t(levelCount), 0);
    for (int i = 0; i < levelCount; ++i) {
        const PacketLevel& level = packet.levels[i];
        if (quint64(level.store.fieldCount()) > MaxFields)
            badShape(QStringLiteral("el nivel %1 tiene demasiados campos.").arg(i));
        checkFields(level.store.fields(), i, levelCount);
        if (i == 0) {
            if (level.parentLevel != -1 || level.parentField != -1)
                badShape(QStringLiteral("el nivel principal no puede tener padre."));
            continue;
        }
        // Parents come first, so a packet is read level by level without recursion.
        if (level.parentLevel < 0 || level.parentLevel >= i)
            badShape(QStringLiteral("el nivel %1 no tiene un nivel padre anterior.").arg(i));
        const PacketLevel& parent = packet.levels[level.parentLevel];
        if (level.parentField < 0 || level.parentField >= parent.store.fieldCount()
            || parent.store.field(level.parentField).childLevel != i)
            badShape(QStringLiteral("el nivel %1 no corresponde a un campo anidado de su padre.").arg(i));
        depth[size_t(i)] = depth[size_t(level.parentLevel)] + 1;
        // A level at depth MaxPacketNestingDepth still passes; the next one down does not.
        if (depth[size_t(i)] > MaxPacketNestingDepth)
            badShape(QStringLiteral("supera los %1 niveles de anidamiento.").arg(MaxPacketNestingDepth));
    }
    // Each nested field must own its level, and that level must point back to it.
    for (int i = 0; i < levelCount; ++i) {
        const FieldDescs& fields = packet.levels[i].store.fields();
        for (int f = 0; f < fields.size(); ++f) {
            if (fields[f].type != ftDataSet)
                continue;
            // The index is in range because checkFields has already passed for every level. Two
            // fields that name the same level cannot both match, as a level holds one parent
            // field.
            const PacketLevel& child = packet.levels[fields[f].childLevel];
            if (child.parentLevel != i || child.parentField != f)
                badShape(QStringLiteral("el campo '%1' no corresponde a un nivel anidado válido.").arg(fields[f].name));
        }
    }
}

// A change travels as two rows, the original values and then the modified ones, under the same
// parent. Original, modified, deleted is valid; a modified row alone, or an original in last
// place, is not.
void checkStates(const PacketLevel& level, int levelIndex)
{
    const std::vector<quint8>& states = level.rowStates;
    const RecordStore& store = level.store;
    if (states.size() != size_t(store.rowCount()))
        badShape(QStringLiteral("el nivel %1 no tiene el estado de cada registro.").arg(levelIndex));
    // rsDetailUpdates may accompany any other state, so it is taken off before the states are
    // compared.
    const auto base = [&states](size_t row) { return quint8(states[row] & ~rsDetailUpdates); };
    for (size_t r = 0; r < states.size(); ++r) {
        const quint8 state = base(r);
        // Two of these states combined in one row are refused. A base of 0 is what remains when
        // only rsDetailUpdates is set.
        const bool single = state == 0 || state == rsOriginal || state == rsDeleted || state == rsInserted
                         || state == rsModified;
        if (states[r] == rsUnmodified || (states[r] & ~KnownRowStates) != 0 || !single)
            throw EPacketError(QStringLiteral("El registro %1 del paquete de datos tiene un estado inválido (%2).")
                                   .arg(r + 1)
                                   .arg(states[r]));
        // The modified half of a valid pair is skipped below, so one that gets here has no
        // original before it.
        if (state == rsModified)
            throw EPacketError(
                QStringLiteral("El registro modificado %1 del paquete de datos no sigue a sus valores originales.")
                    .arg(r + 1));
        if (state != rsOriginal)
            continue;
        const auto original = RecordStore::RowId(r);
        // The test for the last row must come first: it keeps the next two from reading past the
        // end.
        if (r + 1 == states.size() || base(r + 1) != rsModified
            || store.parent(original) != store.parent(original + 1))
            throw EPacketError(
                QStringLiteral("Los valores originales del registro %1 del paquete de datos no van seguidos del registro modificado.")
                    .arg(r + 1));
        // Passes over the modified row, which the comparison above has already checked.
        ++r;
    }
}

// The shape goes first, because the loop uses parentLevel as an index.
void check(const DataPacket& packet)
{
    checkShape(packet);
    for (int i = 0; i < packet.levels.size(); ++i) {
        const PacketLevel& level = packet.levels[i];
        if (packet.isDelta)
            checkStates(level, i);
        if (level.parentLevel >= 0)
            checkParents(level, packet.levels[level.parentLevel].store.rowCount());
    }
}

// Everything before the rows: header and the metadata of every level.
void encodeHead(WireWriter& out, const DataPacket& packet)
{
    out.raw(std::string_view(Magic, sizeof Magic));
    out.byte(quint8(Version & 0xFF));
    // The low byte goes first, so version 1 is the bytes 1 and 0.
    out.byte(quint8(Version >> 8));
    out.byte(packet.isDelta ? DeltaFlag : 0);
    out.varint(quint64(packet.levels.size()));
    for (const PacketLevel& level : packet.levels) {
        // Both links are shifted by one, so the main level's -1 travels as 0.
        out.varint(quint64(level.parentLevel + 1));
        out.varint(quint64(level.parentField + 1));
        out.varint(quint64(level.store.fieldCount()));
        for (const FieldDesc& field : level.store.fields())
            encodeFieldDesc(out, field);
    }
}

// Everything is checked before the first byte is written, so a bad packet throws without leaving a
// partial result.
QByteArray encode(const DataPacket& packet)
{
    check(packet);
    // Only a reservation, so a wrong guess costs room or a reallocation, not correctness. It takes
    // 3 bytes a cell and 2 a row: 1000 rows of 10 fields give 64 + 32000 bytes plus the arena.
    qsizetype estimate = 64;
    for (const PacketLevel& level : packet.levels)
        estimate += qsizetype(level.store.rowCount()) * (level.store.fieldCount() * 3 + 2) + level.store.arenaSize();
    QByteArray result;
    result.reserve(estimate);
    WireWriter out(result);
    encodeHead(out, packet);
    for (const PacketLevel& level : packet.levels)
        encodeRows(out, level, packet.isDelta);
    return result;
}

// The packet is returned only when all its levels have been read and the input is used up; any
// failure throws and drops what was built.
DataPacket decode(QByteArrayView data, DecodeBudget& budget, ConsumedPages& consumed)
{
    if (data.isEmpty())
        throw EPacketError(QStringLiteral("El paquete de datos está vacío."));
    if (data.size() < qsizetype(sizeof Magic) || data.first(sizeof Magic) != QByteArrayView(Magic, sizeof Magic))
        throw EPacketError(QStringLiteral("Los datos recibidos no son un paquete de datos."));
    WireReader in(data.sliced(sizeof Magic), truncatedMessage(), corruptMessage());
    const quint8 versionLow = in.byte();
    const quint16 version = quint16(versionLow | (in.byte() << 8));
    if (version != Version)
        throw EPacketError(QStringLiteral("La versión %1 del paquete de datos no está soportada.").arg(version));
    const quint8 flags = in.byte();
    // An unknown flag may change how the rows are laid out, so the packet is refused instead of
    // being misread.
    if ((flags & ~DeltaFlag) != 0)
        in.corrupt();
    DataPacket packet;
    packet.isDelta = (flags & DeltaFlag) != 0;
    // The five bytes a level needs at least are its parent level, parent field and field count
    // here, and its row count and arena size in the row blocks.
    const quint64 levelCount = in.count(MinLevelBytes, MaxLevels);
    packet.levels.reserve(qsizetype(levelCount));
    for (quint64 i = 0; i < levelCount; ++i) {
        const quint64 parentLevel = in.varint();
        const quint64 parentField = in.varint();
        // Bounded before the narrowing to int below; whether the links are right is checked by
        // checkShape.
        if (parentLevel > MaxLevels || parentField > MaxFields)
            in.corrupt();
        const quint64 fieldCount = in.count(MinFieldBytes, MaxFields);
        FieldDescs fields;
        fields.reserve(qsizetype(fieldCount));
        for (quint64 f = 0; f < fieldCount; ++f)
            fields.append(decodeFieldDesc(in));
        PacketLevel level{RecordStore(std::move(fields)), int(parentLevel) - 1, int(parentField) - 1, {}};
        packet.levels.append(std::move(level));
    }
    // Must come before the rows: the loop below indexes the levels by parentLevel and makes cell
    // plans from the field types.
    checkShape(packet);
    quint64 cellsLeft = MaxCells;
    for (int i = 0; i < packet.levels.size(); ++i) {
        PacketLevel& level = packet.levels[i];
        // The parent level comes earlier, so its rows are all in place and the count is final.
        const int parentRows = level.parentLevel >= 0 ? packet.levels[level.parentLevel].store.rowCount() : 0;
        decodeRows(in, level, parentRows, packet.isDelta, cellsLeft, budget, consumed);
        if (packet.isDelta)
            checkStates(level, i);
    }
    // Extra bytes mean the input is not what the head described.
    if (!in.atEnd())
        throw EPacketError(QStringLiteral("El paquete de datos tiene bytes sobrantes al final."));
    return packet;
}

} // namespace PacketCodecUnit

void checkPacket(const DataPacket& packet)
{
    PacketCodecUnit::check(packet);
}

QByteArray encodePacket(const DataPacket& packet)
{
    return PacketCodecUnit::encode(packet);
}

// Builds a packet without rows only to pass it through the same check and writer as a full one.
// The row count and arena size that follow the head are left to the caller.
QByteArray encodePacketHead(const FieldDescs& fields)
{
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fields), -1, -1, {}});
    PacketCodecUnit::checkShape(packet);
    QByteArray head;
    WireWriter out(head);
    PacketCodecUnit::encodeHead(out, packet);
    return head;
}

DataPacket decodePacket(QByteArrayView data, DecodeBudget& budget)
{
    // The caller still owns these bytes, so none of their pages are given back.
    PacketCodecUnit::ConsumedPages keepAll;
    return PacketCodecUnit::decode(data, budget, keepAll);
}

DataPacket decodePacket(QByteArrayView data)
{
    DecodeBudget unlimited;
    return decodePacket(data, unlimited);
}

DataPacket decodePacketConsuming(QByteArray&& data, DecodeBudget& budget)
{
    QByteArray owned = std::move(data);
    // With another holder, giving pages back would wipe the data under it, so the bytes are
    // decoded as a plain view.
    if (!owned.isDetached())
        return decodePacket(owned, budget);
    // Detached, so data() writes nothing and no one else sees the pages go.
    PacketCodecUnit::ConsumedPages consumed(owned.data(), owned.data() + owned.size());
    // owned lives until the decoding is over, so the range held by consumed stays valid
    // throughout.
    return PacketCodecUnit::decode(owned, budget, consumed);
}

DataPacket decodePacketConsuming(QByteArray&& data)
{
    DecodeBudget unlimited;
    return decodePacketConsuming(std::move(data), unlimited);
}
