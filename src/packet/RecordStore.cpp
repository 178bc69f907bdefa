/*
 * Stores table rows as equal runs of 64-bit words in one vector, and their text and binary bytes
 * in an arena that the slots point into. setValue converts a Variant by field type and hands it to
 * a typed setter, which writes the slot and clears the null bit; value goes the other way.
 * Overwritten or cleared cells leave their old bytes behind until compact() rewrites the arena and
 * the slots together. Appending rows or bytes may move the memory, so row ids can be kept across
 * writes but pointers and views cannot.
 */
#include "packet/RecordStore.h"

#include "common/Exceptions.h"
#include "packet/FieldNameKey.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace RecordStoreUnit {

// The low 40 bits of an arena slot are the offset, the 24 above them the length.
constexpr quint64 OffsetMask = (quint64(1) << 40) - 1;
// As a length this is a marker, not a size: the low bits are then an index into m_large. The
// longest value kept in the arena is therefore 16777214 bytes.
constexpr quint64 LargeLength = 0xFFFFFF;

bool usesArena(TFieldType type)
{
    return IsStringFieldType(type) || type == ftBytes || type == ftVarBytes || IsBlobFieldType(type);
}

// packSpan(100, 5) gives back 5 with >> 40 and 100 with & OffsetMask. Nothing is masked here: an
// offset over 40 bits would spill into the length.
quint64 packSpan(quint64 offset, quint64 length) { return (length << 40) | offset; }

// Also the size of setString's stack buffer, so the length test in shortAscii must come before the
// first write.
constexpr qsizetype ShortText = 128;

// Text of at most ShortText characters, all ASCII, as its bytes in out.
bool shortAscii(QStringView text, char* out)
{
    if (text.size() > ShortText)
        return false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
        *out++ = char(c.unicode());
    }
    return true;
}

// A large table is filled row by row right after it is allocated: asking for
// huge pages makes that one page fault per 2 MiB instead of one per 4 KiB,
// which is most of the cost of loading or editing a long list.
void adviseHugePages(const void* data, size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t HugePage = uintptr_t(2) << 20;
    // Start is rounded up and end down, so that only whole huge pages inside the buffer are
    // advised. A buffer from 1 MiB to 5 MiB gives 2 MiB to 4 MiB; one too small to hold a whole
    // page gives no call. The result of madvise is ignored because it is only a hint.
    const uintptr_t start = (uintptr_t(data) + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(HugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

// Room for that many cells. The rows move to their new place only once it
// asked for huge pages, so that copying them faults by huge pages too.
void reserveCells(std::vector<quint64>& cells, size_t count)
{
    if (count <= cells.capacity())
        return;
    std::vector<quint64> larger;
    larger.reserve(count);
    adviseHugePages(larger.data(), larger.capacity() * sizeof(quint64));
    // The assign fits the capacity reserved above, so it fills the advised memory instead of
    // allocating again. The old buffer goes away with larger after the swap.
    larger.assign(cells.begin(), cells.end());
    cells.swap(larger);
}

// The same for the text of the rows.
void reserveArena(std::string& arena, size_t bytes)
{
    if (bytes <= arena.capacity())
        return;
    std::string larger;
    larger.reserve(bytes);
    adviseHugePages(larger.data(), larger.capacity());
    larger.append(arena);
    arena.swap(larger);
}

} // namespace RecordStoreUnit

using namespace RecordStoreUnit;

// Each member here is computed from the ones before it, so their declaration order in the class
// matters. With 65 fields there are 2 null words, slots start at word 3 and a row takes 68 words.
// With no fields a row still has one null word and its row word.
RecordStore::RecordStore(FieldDescs fields)
    : m_fields(std::move(fields))
    , m_fieldCount(int(m_fields.size()))
    , m_nullWords(std::max(1, (m_fieldCount + 63) / 64))
    , m_slotOffset(size_t(m_nullWords) + 1)
    , m_rowWords(m_slotOffset + size_t(m_fieldCount))
{
    m_arenaField.resize(size_t(m_fieldCount));
    m_nameKeys.resize(size_t(m_fieldCount));
    for (int i = 0; i < m_fieldCount; ++i) {
        m_arenaField[size_t(i)] = usesArena(m_fields[i].type);
        m_nameKeys[size_t(i)] = FieldNameKey(m_fields[i].name);
    }
}

// The key comparison is a cheap filter; the full name comparison decides. Of two fields with the
// same name the first is found.
int RecordStore::indexOf(QStringView name) const
{
    const quint32 key = FieldNameKey(name);
    for (int i = 0; i < m_fieldCount; ++i) {
        if (MayBeSameFieldName(m_nameKeys[size_t(i)], key) && m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Both figures are totals for the store, not additions to what it holds, and smaller ones change
// nothing.
void RecordStore::reserve(int rows, qsizetype arenaBytes)
{
    reserveCells(m_cells, size_t(rows) * m_rowWords);
    if (!m_parents.empty())
        m_parents.reserve(size_t(rows));
    if (arenaBytes > 0)
        reserveArena(m_arena, size_t(arenaBytes));
}

RecordStore::RowId RecordStore::appendRow(RowId parent)
{
    // Checked before anything changes, so a refused append leaves the store as it was. The limit
    // also keeps ids well below NoRow.
    if (m_rowCount == std::numeric_limits<int>::max())
        throw EDatabaseError(QStringLiteral("Se superó la cantidad máxima de registros de un conjunto de datos."));
    if (m_cells.size() + m_rowWords > m_cells.capacity()) {
        // Growth by a half: rows appended one by one (an import into a
        // preview) are copied twice on average, not eight times as growth by
        // an eighth would; a loaded store's edit buffers have room of their own.
        const int rows = m_rowCount + std::max(64, m_rowCount / 2);
        reserveCells(m_cells, size_t(rows) * m_rowWords);
        if (!m_parents.empty())
            m_parents.reserve(size_t(rows));
    }
    const RowId row = RowId(m_rowCount++);
    // The row word and slots start at 0; the null words are then set to all ones, which makes each
    // cell null, and the spare bits past the last field are set too.
    m_cells.resize(m_cells.size() + m_rowWords, 0);
    std::fill_n(m_cells.end() - ptrdiff_t(m_rowWords), m_nullWords, ~quint64(0));
    // m_parents stays empty until some row gets a parent, then has one entry per row. The resize
    // fills earlier rows with NoRow.
    if (parent != NoRow || !m_parents.empty()) {
        m_parents.resize(size_t(m_rowCount), NoRow);
        m_parents[row] = parent;
    }
    return row;
}

RecordStore::RowId RecordStore::duplicateRow(RowId source)
{
    const RowId row = appendRow(parent(source));
    copyValues(source, row);
    return row;
}

void RecordStore::copyValues(RowId from, RowId to)
{
    // Copying a row onto itself would add a needless second copy of each of its large cells.
    if (from == to)
        return;
    // Spans into the arena may be shared between rows: the arena is append-only
    // until compact(), which follows every slot.
    // Everything but the row word.
    quint64* target = &m_cells[rowStart(to)];
    // Both pointers stay good through the two copies because nothing here resizes m_cells.
    const quint64* source = &m_cells[rowStart(from)];
    std::copy_n(source, m_nullWords, target);
    std::copy_n(source + m_slotOffset, m_fieldCount, target + m_slotOffset);
    for (int f = 0; f < m_fieldCount; ++f) {
        if (!isArenaField(f) || isNull(to, f))
            continue;
        const quint64 raw = slot(to, f);
        // Both rows now hold the same m_large index. compact() moves each large string out through
        // the slot that names it, so a shared index would leave the second row with a moved-from
        // string.
        if ((raw >> 40) == LargeLength) {
            // Large cells are owned one per row.
            m_large.push_back(m_large[size_t(raw & OffsetMask)]);
            slotRef(to, f) = packSpan(m_large.size() - 1, LargeLength);
        }
    }
}

void RecordStore::setParent(RowId row, RowId parentRow)
{
    if (m_parents.empty()) {
        if (parentRow == NoRow)
            return;
        m_parents.resize(size_t(m_rowCount), NoRow);
    }
    m_parents[row] = parentRow;
}

// The slot is zeroed as well because the fixed-size getters do not look at the null bit: they read
// a null cell as 0. Field 70 has its bit in null word 1, bit 6.
void RecordStore::setNull(RowId row, int field)
{
    nullWord(row, field) |= quint64(1) << (field % 64);
    slotRef(row, field) = 0;
}

void RecordStore::clearNull(RowId row, int field)
{
    nullWord(row, field) &= ~(quint64(1) << (field % 64));
}

void RecordStore::setInt(RowId row, int field, qint64 value)
{
    slotRef(row, field) = quint64(value);
    clearNull(row, field);
}

// The word is stored unchecked: for a text or binary field it must be a span that packSpan made
// for this store's arena or m_large.
void RecordStore::setSlot(RowId row, int field, quint64 raw)
{
    slotRef(row, field) = raw;
    clearNull(row, field);
}

double RecordStore::floatValue(RowId row, int field) const
{
    const quint64 raw = slot(row, field);
    double value;
    // Copies the bit pattern, not the number, so a double comes back exactly as stored, NaN and
    // negative zero included.
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

void RecordStore::setFloat(RowId row, int field, double value)
{
    quint64 raw;
    std::memcpy(&raw, &value, sizeof raw);
    setSlot(row, field, raw);
}

std::string_view RecordStore::bytesView(RowId row, int field) const
{
    // A null cell and an empty text both give an empty view; only isNull tells them apart.
    if (isNull(row, field))
        return {};
    const quint64 raw = slot(row, field);
    const quint64 length = raw >> 40;
    if (length == LargeLength)
        return m_large[size_t(raw & OffsetMask)];
    return std::string_view(m_arena.data() + (raw & OffsetMask), size_t(length));
}

void RecordStore::prefetchText(RowId row) const
{
    for (int f = 0; f < m_fieldCount; ++f) {
        if (!isArenaField(f) || isNull(row, f))
            continue;
        const quint64 raw = slot(row, f);
        // Empty cells have nothing to fetch, and large ones live outside the arena. Only the start
        // of each text is fetched.
        if ((raw >> 40) != LargeLength && (raw >> 40) != 0)
            __builtin_prefetch(m_arena.data() + (raw & OffsetMask));
    }
}

QString RecordStore::stringValue(RowId row, int field) const
{
    const std::string_view bytes = bytesView(row, field);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// bytes must not be a view into this store: compacting or growing the arena can free the memory it
// points to before it is copied. The cell's previous bytes stay where they are, since another row
// may share them.
void RecordStore::setBytes(RowId row, int field, std::string_view bytes)
{
    if (bytes.size() >= LargeLength) {
        m_large.emplace_back(bytes);
        setSlot(row, field, packSpan(m_large.size() - 1, LargeLength));
        return;
    }
    if (m_arena.size() + bytes.size() > OffsetMask)
        compact();
    // Read after compact(), which may have shortened the arena and moved its end.
    const quint64 offset = m_arena.size();
    // At least doubling keeps the copying low over many appends: with capacity 1000, 990 bytes
    // used and 50 to add, the arena grows to 2000, not 1040. Going through reserveArena also gets
    // the huge page request, which the string's own growth would skip.
    if (offset + bytes.size() > m_arena.capacity())
        reserveArena(m_arena, std::max<size_t>(offset + bytes.size(), 2 * m_arena.capacity()));
    m_arena.append(bytes);
    setSlot(row, field, packSpan(offset, bytes.size()));
}

void RecordStore::setString(RowId row, int field, QStringView text)
{
    // Most cells are short ASCII texts: their bytes are the characters
    // themselves, with no UTF-8 copy allocated on the way.
    char ascii[RecordStoreUnit::ShortText];
    // An empty text takes this path too and is stored with length 0, as a value that is not null.
    if (RecordStoreUnit::shortAscii(text, ascii)) {
        setBytes(row, field, std::string_view(ascii, size_t(text.size())));
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    setBytes(row, field, std::string_view(utf8.constData(), size_t(utf8.size())));
}

Variant RecordStore::value(RowId row, int field) const
{
    const TFieldType type = m_fields[field].type;
    // Tested before the null bit, so a nested dataset cell is Unassigned whatever its bit says.
    if (type == ftDataSet)
        return Variant();
    if (isNull(row, field))
        return Variant::null();
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return Variant(int(intValue(row, field)));
    case ftLargeint:
        return Variant(intValue(row, field));
    case ftBoolean:
        return Variant(boolValue(row, field));
    case ftFloat:
        return Variant(floatValue(row, field));
    case ftCurrency:
    case ftBCD:
        return Variant(currencyValue(row, field));
    case ftDate:
    case ftTime:
    case ftDateTime:
        return Variant(dateTimeValue(row, field));
    default:
        break;
    }
    // Must precede the arena test: string fields are in the arena too and would otherwise come out
    // as bytes.
    if (IsStringFieldType(type))
        return Variant(stringValue(row, field));
    if (isArenaField(field)) {
        const std::string_view bytes = bytesView(row, field);
        return Variant(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    return Variant::null();
}

// Conversions and checks finish before the setter writes, so a value that raises leaves the cell
// as it was. Null is accepted for any field type, even those that refuse values below.
void RecordStore::setValue(RowId row, int field, const Variant& value)
{
    const FieldDesc& desc = m_fields[field];
    if (value.isEmptyOrNull()) {
        setNull(row, field);
        return;
    }
    try {
        switch (desc.type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc: {
            const qint64 v = value.toInt64();
            // The slot would take any 64-bit number, so the range is enforced here: 40000 fits
            // ftWord but not ftSmallint, and -1 the reverse. setInt called directly has no such
            // check.
            const bool fits = desc.type == ftSmallint ? (v >= -32768 && v <= 32767)
                            : desc.type == ftWord     ? (v >= 0 && v <= 65535)
                                                      : (v >= INT_MIN && v <= INT_MAX);
            if (!fits)
                throw EDatabaseError(QStringLiteral("El valor %1 está fuera del rango del campo '%2'.")
                                         .arg(v)
                                         .arg(desc.name));
            setInt(row, field, v);
            return;
        }
        case ftLargeint:
            setInt(row, field, value.toInt64());
            return;
        case ftBoolean:
            setBool(row, field, value.toBool());
            return;
        case ftFloat:
            setFloat(row, field, value.toDouble());
            return;
        case ftCurrency:
        case ftBCD:
            setCurrency(row, field, value.toCurrency());
            return;
        // Date and time fields keep just their own part, because sameValue compares the stored
        // milliseconds: two values of one day must give one slot.
        case ftDate:
            setDateTime(row, field, value.toDateTime().datePart());
            return;
        case ftTime:
            setDateTime(row, field, value.toDateTime().timePart());
            return;
        case ftDateTime:
            setDateTime(row, field, value.toDateTime());
            return;
        case ftDataSet:
        case ftUnknown:
        case ftCursor:
        case ftADT:
        case ftArray:
        case ftReference:
            throw EDatabaseError(QStringLiteral("El campo '%1' no admite valores.").arg(desc.name));
        default:
            break;
        }
        if (IsStringFieldType(desc.type)) {
            // Bytes for a text field are read as UTF-8 and encoded again, so invalid sequences
            // become replacement characters and the arena holds valid text.
            if (value.type() == VarType::Bytes) {
                const QByteArray bytes = value.toBytes();
                setString(row, field, QString::fromUtf8(bytes));
            } else {
                setString(row, field, value.toString());
            }
            return;
        }
        if (value.type() != VarType::Bytes && value.type() != VarType::String)
            throw EDatabaseError(QStringLiteral("El campo '%1' sólo admite datos binarios.").arg(desc.name));
        // Binary fields take bytes unchanged, and text as its UTF-8 form.
        const QByteArray bytes = value.type() == VarType::Bytes ? value.toBytes() : value.toString().toUtf8();
        setBytes(row, field, std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const EDatabaseError&) {
        // The range and kind errors raised above already name the field; without this handler the
        // next one could wrap them a second time.
        throw;
    } catch (const Exception& e) {
        throw EDatabaseError(QStringLiteral("Valor inválido para el campo '%1': %2").arg(desc.name, e.message()));
    }
}

bool RecordStore::sameValue(RowId a, RowId b, int field) const
{
    // Two nulls are equal, while null differs from an empty text or a zero.
    const bool nullA = isNull(a, field);
    if (nullA != isNull(b, field))
        return false;
    if (nullA)
        return true;
    // One span (a row and its edit buffer share them) needs no reading of its bytes.
    if (isArenaField(field))
        return slot(a, field) == slot(b, field) || bytesView(a, field) == bytesView(b, field);
    // Fixed-size values are compared by their bits, so for doubles 0.0 and -0.0 differ and a NaN
    // equals an identical one.
    return slot(a, field) == slot(b, field);
}

// Each row counts as live, since the store does not know which ones its owner has dropped. A span
// shared by two rows is counted and copied once per row: 10 shared bytes become 20. Earlier views
// are invalid afterwards.
void RecordStore::compact()
{
    size_t liveBytes = 0;
    for (int r = 0; r < m_rowCount; ++r) {
        for (int f = 0; f < m_fieldCount; ++f) {
            if (isArenaField(f) && !isNull(RowId(r), f) && (slot(RowId(r), f) >> 40) != LargeLength)
                liveBytes += size_t(slot(RowId(r), f) >> 40);
        }
    }
    // Sized by the first pass, so the copying below needs no further growth.
    std::string fresh;
    fresh.reserve(liveBytes);
    std::vector<std::string> large;
    for (int r = 0; r < m_rowCount; ++r) {
        for (int f = 0; f < m_fieldCount; ++f) {
            if (!isArenaField(f) || isNull(RowId(r), f))
                continue;
            // A reference, so that the new span is written back in place. The old offset in it
            // still addresses m_arena, which stays untouched until the swap.
            quint64& raw = slotRef(RowId(r), f);
            const quint64 length = raw >> 40;
            if (length == LargeLength) {
                // Moved in the order the slots are met; strings no slot names are left behind and
                // freed with the old vector.
                large.push_back(std::move(m_large[size_t(raw & OffsetMask)]));
                raw = packSpan(large.size() - 1, LargeLength);
                continue;
            }
            const quint64 offset = fresh.size();
            fresh.append(m_arena, size_t(raw & OffsetMask), size_t(length));
            raw = packSpan(offset, length);
        }
    }
    m_arena.swap(fresh);
    m_large.swap(large);
}
