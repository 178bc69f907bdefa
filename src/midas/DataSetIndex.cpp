/*
 * Keeps rows sorted by one or more key fields and finds positions by key values. Keys obtained
 * from a KeyReader are cached in numbered slots; m_order holds the row ids in blocks, with each
 * row's slot and its lead, the first key as a 64-bit number, beside it. m_fences repeats the last
 * keys of each block, so a search first picks a block there and then bisects inside it. Each
 * insertion or removal in m_order must be handed to followChange, or the fences no longer match
 * the blocks. Rows with equal keys stand in order of placement until orderEqualsBy ranks them.
 */
#include "midas/DataSetIndex.h"

#include "common/QntrAssert.h"
#include "midas/TextCollation.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <new>
#include <numeric>
#include <unordered_set>

namespace DataSetIndexUnit {

// Blank parts drop out: " NAME ;; CITY;" gives NAME and CITY.
QStringList splitNames(const QString& names)
{
    QStringList result;
    for (const QString& part : names.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result << name;
    }
    return result;
}

bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace DataSetIndexUnit

// The order of fields sets the order of the keys; the other two lists only mark names found in it.
// Fields "A;B" with descFields "b" sort by A ascending, then by B descending, and a marked name
// that is not in fields has no effect.
QList<IndexField> ParseIndexFields(const QString& fields, const QString& descFields,
                                   const QString& caseInsFields, bool allDescending,
                                   bool allCaseInsensitive)
{
    using namespace DataSetIndexUnit;
    const QStringList descending = splitNames(descFields);
    const QStringList caseInsensitive = splitNames(caseInsFields);
    QList<IndexField> result;
    for (const QString& name : splitNames(fields)) {
        IndexField field;
        field.name = name;
        field.descending = allDescending || containsName(descending, name);
        field.caseInsensitive = allCaseInsensitive || containsName(caseInsensitive, name);
        result << field;
    }
    return result;
}

// The parameter has been moved from when m_leadsOn is set, so that initializer reads m_fields,
// which must be declared before it. An index without fields never uses leads.
DataSetIndex::DataSetIndex(QList<IndexField> fields)
    : m_fields(std::move(fields))
    , m_leadsOn(!m_fields.isEmpty())
{
    m_order.assign({}, {});
}

namespace DataSetIndexUnit {

// The types whose value CachedKey::number can stand for. Two such numbers are comparable only when
// their types are the same.
bool comparesAsNumber(VarType type)
{
    return type == VarType::Integer || type == VarType::Int64 || type == VarType::Currency;
}

// The first of count leads in the index's order that sorts after target
// (orEqual) or not before it; ~x reverses the order of a descending index.
size_t leadBound(const qint64* leads, size_t count, qint64 target, bool descending, bool orEqual)
{
    // Xor with -1 is ~x, which reverses the order of signed numbers without the overflow that
    // negating the lowest one would cause; xor with 0 changes nothing.
    const qint64 flip = descending ? -1 : 0;
    const qint64 wanted = target ^ flip;
    const qint64* base = leads;
    while (count > 1) {
        const size_t half = count / 2;
        // Both places the next step may read are fetched now: the leads of a
        // large index are mostly out of the cache, and the two waits overlap.
        __builtin_prefetch(base + (count - half) / 2 - 1);
        __builtin_prefetch(base + half + (count - half) / 2 - 1);
        const qint64 lead = base[half - 1] ^ flip;
        // For leads 3, 5, 5, 9 and target 5 the result is 1 without orEqual and 3 with it, so the
        // two calls enclose the equal leads as [1, 3). Both outcomes shrink count by the same
        // half, so the number of steps depends on count alone.
        base = (orEqual ? lead <= wanted : lead < wanted) ? base + half : base;
        count -= half;
    }
    // The halving stops with one lead still untested; with no leads at all the result is 0.
    if (count == 1 && (orEqual ? (*base ^ flip) <= wanted : (*base ^ flip) < wanted))
        ++base;
    return size_t(base - leads);
}

} // namespace DataSetIndexUnit

// Prepares a value for repeated comparison: text gets a collation key under the field's case rule,
// a number its 64-bit form. Other types carry neither and are compared through CompareValues.
DataSetIndex::CachedKey DataSetIndex::makeKey(Variant value, int keyField) const
{
    CachedKey key{std::move(value), std::nullopt, 0};
    if (key.value.isString())
        key.textKey = TextSortKey(key.value.toString(), m_fields[keyField].caseInsensitive);
    else if (key.value.type() == VarType::Currency)
        key.number = key.value.toCurrency().raw();
    else if (DataSetIndexUnit::comparesAsNumber(key.value.type()))
        key.number = key.value.toInt64();
    return key;
}

DataSetIndex::CachedKey DataSetIndex::readKey(RowId row, int keyField, const KeyReader& read) const
{
    return makeKey(read(row, keyField), keyField);
}

DataSetIndex::KeyList DataSetIndex::readKeys(RowId row, const KeyReader& read) const
{
    KeyList keys;
    keys.reserve(size_t(m_fields.size()));
    for (int f = 0; f < m_fields.size(); ++f)
        keys.push_back(readKey(row, f, read));
    return keys;
}

// Returns -1, 0 or 1 in the index's order, descending already applied, so callers must not reverse
// the result again. An Integer against a Currency goes to CompareValues, because their cached
// numbers are on different scales.
int DataSetIndex::compareCached(const CachedKey& a, const CachedKey& b, int keyField) const
{
    const IndexField& field = m_fields[keyField];
    int result;
    const VarType type = a.value.type();
    if (type == b.value.type() && DataSetIndexUnit::comparesAsNumber(type)) {
        // As CompareValues compares them.
        result = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    } else if (a.textKey && b.textKey) {
        result = a.textKey->compare(*b.textKey);
        result = result < 0 ? -1 : (result > 0 ? 1 : 0);
        // In a case-sensitive field texts that tie on the collation key are told apart by
        // CompareText; without this they would count as equal keys.
        if (result == 0 && !field.caseInsensitive)
            result = CompareText(a.value.toString(), b.value.toString(), false);
    } else {
        result = CompareValues(a.value, b.value, field.caseInsensitive);
    }
    return field.descending ? -result : result;
}

// m_slotOfRow covers a continuous window of row ids that begins at m_firstRow. With m_firstRow 100
// and three entries, rows 100 to 102 have an entry, while 99 and 103 give NoSlot.
quint32 DataSetIndex::slotOf(RowId row) const
{
    return row >= m_firstRow && row - m_firstRow < m_slotOfRow.size() ? m_slotOfRow[row - m_firstRow] : NoSlot;
}

bool DataSetIndex::contains(RowId row) const { return slotOf(row) != NoSlot; }

// The row must be in the index: a NoSlot result is not caught here.
const DataSetIndex::CachedKey& DataSetIndex::cached(RowId row, int keyField) const
{
    return slotKeys(slotOf(row))[keyField];
}

// A slot's keys lie side by side, one per field. With two fields, slot 2 * ChunkSlots + 3 begins
// at element 6 of chunk 2. Chunks are separate arrays, so pointers to keys stay valid when another
// chunk is added.
DataSetIndex::CachedKey* DataSetIndex::slotKeys(quint32 slot) const
{
    return m_keyChunks[slot / ChunkSlots].get() + size_t(slot % ChunkSlots) * size_t(m_fields.size());
}

quint32 DataSetIndex::newSlot()
{
    // Slot numbers are handed out in sequence, so a new chunk is due exactly when the count
    // reaches a multiple of ChunkSlots, zero included.
    if (m_slotCount % ChunkSlots == 0)
        m_keyChunks.push_back(std::make_unique<CachedKey[]>(size_t(ChunkSlots) * size_t(m_fields.size())));
    return m_slotCount++;
}

// A first key that is no number, Null included, takes NullLead. Equal NullLeads therefore prove
// nothing, and the keys themselves have to be compared.
qint64 DataSetIndex::leadOf(const CachedKey& first)
{
    return DataSetIndexUnit::comparesAsNumber(first.value.type()) ? first.number : NullLead;
}

// Leads can stand for the first keys only while all the numbers among them are of one type. Null
// and Unassigned fit beside any of them; text or a second number type does not.
bool DataSetIndex::fitsLeads(const CachedKey& first) const
{
    const VarType type = first.value.type();
    if (type == VarType::Null || type == VarType::Unassigned)
        return true;
    return DataSetIndexUnit::comparesAsNumber(type) && (m_leadKind == VarType::Unassigned || m_leadKind == type);
}

// Has to see each first key before its row is placed. The first number fixes the type for the
// index; a key that does not fit switches the leads off until the next build, and searches then
// compare full keys.
void DataSetIndex::noteLead(const CachedKey& first)
{
    if (!m_leadsOn)
        return;
    if (!fitsLeads(first)) {
        m_leadsOn = false;
        return;
    }
    if (DataSetIndexUnit::comparesAsNumber(first.value.type()))
        m_leadKind = first.value.type();
}

// Copies the last keys and the last lead of a block into its fence. m_fences is flat: with two
// fields, the fence of block 3 takes elements 6 and 7.
void DataSetIndex::refreshFence(int rank)
{
    const std::vector<quint32>& keySlots = m_order.blockTags(rank);
    if (keySlots.empty())
        return;
    const size_t fieldCount = size_t(m_fields.size());
    std::copy_n(slotKeys(keySlots.back()), fieldCount, m_fences.begin() + ptrdiff_t(size_t(rank) * fieldCount));
    m_fenceLeads[size_t(rank)] = m_order.blockLeads(rank).back();
}

// Needed when blocks were made without followChange being told of each one, as after a whole
// assign.
void DataSetIndex::rebuildFences()
{
    m_fences.assign(size_t(m_order.blockCount()) * size_t(m_fields.size()), CachedKey());
    m_fenceLeads.assign(size_t(m_order.blockCount()), NullLead);
    for (int rank = 0; rank < m_order.blockCount(); ++rank)
        refreshFence(rank);
}

// Brings the fences in line with one change of m_order and must run before the next search or
// change, since entry and block share the same rank. A negative rank means there is nothing to
// follow.
void DataSetIndex::followChange(const RowSequence::BlockChange& change)
{
    if (change.rank < 0)
        return;
    const size_t fieldCount = size_t(m_fields.size());
    const auto at = m_fences.begin() + ptrdiff_t(size_t(change.rank) * fieldCount);
    if (change.removed) {
        // The entries behind the removed block move down by one, as the ranks of their blocks have
        // done.
        m_fences.erase(at, at + ptrdiff_t(fieldCount));
        m_fenceLeads.erase(m_fenceLeads.begin() + change.rank);
    } else if (change.split) {
        // The old last keys now close the second half.
        m_fences.insert(at, fieldCount, CachedKey());
        m_fenceLeads.insert(m_fenceLeads.begin() + change.rank, NullLead);
        refreshFence(change.rank);
        refreshFence(change.rank + 1);
    } else if (m_fenceLeads.size() != size_t(m_order.blockCount())) {
        // The counts differ although nothing was split or removed, so there is no entry yet to
        // refresh.
        rebuildFences(); // the first block
    } else if (change.last) {
        // Fences hold only last keys, so a change further inside a block leaves them as they are.
        refreshFence(change.rank);
    }
}

const Variant& DataSetIndex::keyAt(int position, int keyField) const
{
    QNTR_ASSERT(position >= 0 && position < size() && keyField >= 0 && keyField < m_fields.size(),
                QStringLiteral("Posición de índice fuera de rango"));
    return cached(m_order.at(position), keyField).value;
}

// Gives the row a slot and moves its keys there, widening the window of row ids when needed. The
// row must not have a slot yet and is not in m_order after this; placeSlot puts it there.
void DataSetIndex::storeKeys(RowId row, KeyList keys)
{
    if (m_slotOfRow.empty()) {
        m_firstRow = row;
        m_slotOfRow.assign(1, NoSlot);
    } else if (row < m_firstRow) {
        // The gap in front is filled with NoSlot: with m_firstRow 10 and row 7, three entries are
        // inserted and m_firstRow becomes 7.
        m_slotOfRow.insert(m_slotOfRow.begin(), size_t(m_firstRow - row), NoSlot);
        m_firstRow = row;
    } else if (row - m_firstRow >= m_slotOfRow.size()) {
        const size_t needed = size_t(row - m_firstRow) + 1;
        // Growing the capacity by at least half keeps rows added one after another from
        // reallocating the table each time.
        if (needed > m_slotOfRow.capacity())
            m_slotOfRow.reserve(std::max(needed, m_slotOfRow.capacity() * 3 / 2));
        m_slotOfRow.resize(needed, NoSlot);
    }
    quint32& slot = m_slotOfRow[row - m_firstRow];
    QNTR_ASSERT(slot == NoSlot, QStringLiteral("Una fila figura dos veces en el índice"));
    const size_t fieldCount = size_t(m_fields.size());
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = newSlot();
    }
    // Must come before the move below, which empties the keys it looks at.
    if (fieldCount > 0)
        noteLead(keys.front());
    std::move(keys.begin(), keys.begin() + ptrdiff_t(fieldCount), slotKeys(slot));
}

// The row must already be out of m_order, because the next storeKeys may give this slot to another
// row.
void DataSetIndex::dropKeys(RowId row, quint32 slot)
{
    // The keys stay until the slot is reused or the index rebuilt: freeing
    // their texts now would cost a deletion as much again.
    m_freeSlots.push_back(slot);
    m_slotOfRow[row - m_firstRow] = NoSlot;
}

// Replaces the whole content of the index. The keys are read once per row and field, sorted
// through a permutation, and moved to their slots only when the order is known.
void DataSetIndex::build(std::vector<RowId> rows, const KeyReader& read)
{
    const size_t fieldCount = size_t(m_fields.size());
    std::vector<CachedKey> keys;
    keys.reserve(rows.size() * fieldCount);
    for (RowId row : rows) {
        for (size_t f = 0; f < fieldCount; ++f)
            keys.push_back(readKey(row, int(f), read));
    }

    std::vector<size_t> permutation(rows.size());
    std::iota(permutation.begin(), permutation.end(), size_t(0));
    // The sort is stable, so rows with equal keys keep the order they have in rows. The keys of
    // row number a start at a * fieldCount, and the first field that differs decides.
    std::stable_sort(permutation.begin(), permutation.end(), [&](size_t a, size_t b) {
        for (size_t f = 0; f < fieldCount; ++f) {
            if (const int c = compareCached(keys[a * fieldCount + f], keys[b * fieldCount + f], int(f)))
                return c < 0;
        }
        return false;
    });

    // Slots in the index's order, so that neighbours in it are neighbours in memory.
    m_keyChunks.clear();
    m_slotCount = 0;
    // Leads that an earlier key had switched off get a new chance with the new rows.
    m_leadsOn = !m_fields.isEmpty();
    m_leadKind = VarType::Unassigned;
    m_freeSlots.clear();
    m_slotOfRow.clear();
    m_firstRow = 0;
    if (!rows.empty()) {
        // The window runs from the lowest to the highest id: rows 5, 9 and 7 need five entries, of
        // which two stay NoSlot.
        const auto [lowest, highest] = std::minmax_element(rows.begin(), rows.end());
        m_firstRow = *lowest;
        m_slotOfRow.assign(size_t(*highest - *lowest) + 1, NoSlot);
    }
    std::vector<RowId> ordered;
    ordered.reserve(rows.size());
    std::vector<quint32> keySlots;
    keySlots.reserve(rows.size());
    std::vector<qint64> leads;
    leads.reserve(rows.size());
    for (size_t source : permutation) {
        const RowId row = rows[source];
        quint32& slot = m_slotOfRow[row - m_firstRow];
        QNTR_ASSERT(slot == NoSlot, QStringLiteral("Una fila figura dos veces en el índice"));
        slot = newSlot();
        ordered.push_back(row);
        keySlots.push_back(slot);
        std::move(keys.begin() + ptrdiff_t(source * fieldCount), keys.begin() + ptrdiff_t((source + 1) * fieldCount),
                  slotKeys(slot));
        if (fieldCount > 0) {
            // A misfit can switch the leads off halfway through; the leads are still collected,
            // one per row, but searches stop consulting them.
            noteLead(*slotKeys(slot));
            leads.push_back(leadOf(*slotKeys(slot)));
        }
    }
    m_order.assign(ordered, keySlots, leads);
    rebuildFences();
    // The order just made counts as settled, so marks about rows placed earlier no longer apply.
    m_placedAfterEquals.clear();
    m_slotPlacedAfterEquals.clear();
    m_manyPlacedAfterEquals = false;
}

int DataSetIndex::positionOf(RowId row) const
{
    // The slot table answers for a row that is not in the index, without a search in m_order.
    return slotOf(row) == NoSlot ? -1 : m_order.positionOf(row);
}

template <class Predicate>
int DataSetIndex::partitionPoint(Predicate before, const qint64* target) const
{
    const RowSequence::Place place = partitionPlace(before, target);
    // A rank equal to the block count means past the last row and has no block start to ask for.
    return place.rank == m_order.blockCount() ? size() : m_order.blockStart(place.rank) + place.offset;
}

// Finds the first place for which before is false. The predicate must hold for a first stretch of
// the order and fail from there on, or the bisection ends at an arbitrary row. When it holds
// everywhere, the rank is the block count and the offset 0.
template <class Predicate>
RowSequence::Place DataSetIndex::partitionPlace(Predicate before, const qint64* target) const
{
    if (m_order.empty())
        return {0, 0};
    // Once the leads are off they may mix types, so the search falls back on comparing keys.
    if (!m_leadsOn)
        target = nullptr;
    const size_t fieldCount = size_t(m_fields.size());
    // With a target the leads fix a range, without a branch the processor
    // must guess; only rows whose lead equals it need their keys.
    const bool descending = !m_fields.isEmpty() && m_fields.front().descending;
    const auto within = [&](const std::vector<qint64>& leads, size_t& first, size_t& last) {
        if (!target)
            return;
        // Leads ahead of first sort before the target and leads from last on sort after it, so
        // only the stretch between them is left for the predicate.
        first = DataSetIndexUnit::leadBound(leads.data(), leads.size(), *target, descending, false);
        last = DataSetIndexUnit::leadBound(leads.data(), leads.size(), *target, descending, true);
    };
    size_t low = 0, high = size_t(m_order.blockCount());
    // With fence leads 10, 20, 20, 30 and target 20, low becomes 1 and high 3, and only two fences
    // need their keys compared. If both sort before, low ends at 3, the block that closes with 30.
    within(m_fenceLeads, low, high);
    while (low < high) {
        const size_t middle = (low + high) / 2;
        // A fence holds the last keys of its block: when they sort before, so does the entire
        // block.
        if (before(m_fences.data() + middle * fieldCount))
            low = middle + 1;
        else
            high = middle;
    }
    if (low == size_t(m_order.blockCount()))
        return {int(low), 0};
    // The block's leads and slots, not its rows: no lookup of a slot by row at each step.
    const std::vector<qint64>& leads = m_order.blockLeads(int(low));
    const std::vector<quint32>& keySlots = m_order.blockTags(int(low));
    size_t first = 0, last = keySlots.size();
    within(leads, first, last);
    while (first < last) {
        const size_t middle = (first + last) / 2;
        if (before(slotKeys(keySlots[middle])))
            first = middle + 1;
        else
            last = middle;
    }
    return {int(low), int(first)};
}

// Compares only the first count fields, so rows that agree on the leading keys are equal to a
// search that gives no more than those.
int DataSetIndex::compareWithSearch(const CachedKey* cachedKeys, const KeyList& keys, int count) const
{
    for (int f = 0; f < count; ++f) {
        if (const int c = compareCached(cachedKeys[f], keys[size_t(f)], f))
            return c;
    }
    return 0;
}

bool DataSetIndex::keyMatches(RowId row, int keyField, const Variant& key, bool caseInsensitive, bool asPrefix) const
{
    const Variant& value = cached(row, keyField).value;
    if (asPrefix) {
        // Only text can begin with a prefix; numbers, dates and Null do not match one.
        if (!value.isString())
            return false;
        const QString text = value.toString();
        const QString prefix = key.toString();
        return CompareText(QStringView(text).left(prefix.size()), prefix, caseInsensitive) == 0;
    }
    return CompareValues(value, key, caseInsensitive) == 0;
}

// Gives the first position whose lead does not sort before the given one or, with orEqual, the
// first that sorts after it. The caller must have made sure that leads are on and that an index
// field exists.
int DataSetIndex::leadPosition(qint64 lead, bool orEqual) const
{
    const bool descending = m_fields.front().descending;
    const int rank = int(DataSetIndexUnit::leadBound(m_fenceLeads.data(), m_fenceLeads.size(), lead, descending, orEqual));
    if (rank >= m_order.blockCount())
        return size();
    const std::vector<qint64>& leads = m_order.blockLeads(rank);
    return m_order.blockStart(rank) + int(DataSetIndexUnit::leadBound(leads.data(), leads.size(), lead, descending, orEqual));
}

std::optional<std::pair<int, int>> DataSetIndex::leadRange(const Variant& key) const
{
    // Leads of one number kind equal exactly when the keys do: a search on
    // the first key alone needs no row's keys.
    if (!m_leadsOn || m_fields.isEmpty() || !DataSetIndexUnit::comparesAsNumber(key.type()))
        return std::nullopt;
    const CachedKey search = makeKey(key, 0);
    // A number of another type than the stored leads is on another scale; the caller then compares
    // full keys.
    if (!fitsLeads(search))
        return std::nullopt;
    const qint64 lead = leadOf(search);
    if (lead == NullLead) // the lowest number shares its lead with Null
        return std::nullopt;
    if (m_order.empty())
        return std::pair{0, 0};
    return std::pair{leadPosition(lead, false), leadPosition(lead, true)};
}

// Returns a half-open range, first match to one past the last. An empty range gives the same
// position twice, the place where such a row would go; no keys at all match every row.
std::pair<int, int> DataSetIndex::equalRange(const VariantArray& keys) const
{
    const int keyCount = int(keys.size());
    QNTR_ASSERT(keyCount <= m_fields.size(), QStringLiteral("Más valores de búsqueda que campos del índice"));
    if (keyCount == 0)
        return {0, size()};
    if (keyCount == 1) {
        if (const std::optional<std::pair<int, int>> range = leadRange(keys.front()))
            return *range;
    }
    // Collation keys once per search, so that each step compares bytes.
    KeyList searchKeys;
    searchKeys.reserve(size_t(keyCount));
    for (int f = 0; f < keyCount; ++f)
        searchKeys.push_back(makeKey(keys[f], f));
    const qint64 lead = leadOf(searchKeys.front());
    // Null and Unassigned keys can narrow by lead too, since NullLead is their lead and the
    // predicate checks the rows that share it. A misfit passes no target.
    const qint64* target = fitsLeads(searchKeys.front()) ? &lead : nullptr;
    // The two searches differ only in < and <=: the first stops at the first equal row, the second
    // behind the last one.
    const int low = partitionPoint([&](const CachedKey* cachedKeys) {
        return compareWithSearch(cachedKeys, searchKeys, keyCount) < 0;
    }, target);
    const int high = partitionPoint([&](const CachedKey* cachedKeys) {
        return compareWithSearch(cachedKeys, searchKeys, keyCount) <= 0;
    }, target);
    return {low, high};
}

// Returns the position of the first matching row in index order, or -1. The order narrows the
// search as far as it can, and the rows left over are tested one by one.
int DataSetIndex::find(const VariantArray& keys, bool caseInsensitive, bool partialKey) const
{
    const int keyCount = int(keys.size());
    QNTR_ASSERT(keyCount <= m_fields.size(), QStringLiteral("Más valores de búsqueda que campos del índice"));
    const bool lastIsPrefix = partialKey && keyCount > 0 && keys.last().isString();

    // The index's order narrows a search on the leading keys it sorts the same
    // way: equal without regard to case includes equal with regard to case,
    // but not the other way round, and prefixes are not contiguous in a
    // collated order.
    int narrowing = 0;
    while (narrowing < keyCount) {
        if (lastIsPrefix && narrowing == keyCount - 1)
            break;
        // In a case-sensitive field a search without regard to case ends the narrowing. If that is
        // the first field, the range is the whole index and each row up to the match is tested.
        if (keys[narrowing].isString() && caseInsensitive && !m_fields[narrowing].caseInsensitive)
            break;
        ++narrowing;
    }

    const auto [low, high] = equalRange(narrowing == keyCount ? keys : keys.mid(0, narrowing));
    int position = low;
    // The iterator moves on row by row, which spares locating a block for each position.
    for (auto it = m_order.iteratorAt(low); position < high; ++it, ++position) {
        bool all = true;
        // Narrowed keys are tested again: a case-insensitive index may put "ana" and "ANA" in one
        // range while the search asks for exact case.
        for (int f = 0; f < keyCount && all; ++f)
            all = keyMatches(*it, f, keys[f], caseInsensitive, lastIsPrefix && f == keyCount - 1);
        if (all)
            return position;
    }
    return -1;
}

// The row must not be in the index; storeKeys asserts this. The slot is filled first because
// placeSlot reads the keys from there.
int DataSetIndex::placeRow(RowId row, KeyList keys)
{
    storeKeys(row, std::move(keys));
    return placeSlot(row, slotOf(row));
}

// Puts a row whose slot is already filled into m_order and returns its position. Its old entry
// must be gone and noteLead must have seen the first key, or the leads used here could be of mixed
// types.
int DataSetIndex::placeSlot(RowId row, quint32 slot)
{
    const int fieldCount = int(m_fields.size());
    // After every row whose keys are less than or equal to the new ones.
    const CachedKey* placed = slotKeys(slot);
    const qint64 lead = fieldCount > 0 ? leadOf(placed[0]) : 0;
    RowSequence::Place place;
    if (fieldCount == 1 && m_leadsOn && lead != NullLead && !m_order.empty()) {
        // A single number key is its lead: the leads alone place the row, no
        // row's keys are read.
        const bool descending = m_fields.front().descending;
        // With orEqual a new 5 among 3, 5, 5, 9 goes to position 3, behind its equals.
        place.rank = int(DataSetIndexUnit::leadBound(m_fenceLeads.data(), m_fenceLeads.size(), lead, descending, true));
        if (place.rank < m_order.blockCount()) {
            const std::vector<qint64>& leads = m_order.blockLeads(place.rank);
            place.offset = int(DataSetIndexUnit::leadBound(leads.data(), leads.size(), lead, descending, true));
        }
    } else {
        place = partitionPlace([&](const CachedKey* other) {
            int c = 0;
            for (int f = 0; f < fieldCount && c == 0; ++f)
                c = compareCached(other[f], placed[f], f);
            // Equal rows count as before, which puts the new one at the end of its run.
            return c <= 0;
        }, &lead);
    }
    // Without blocks there is no place to insert at; the first row creates one.
    if (m_order.empty()) {
        followChange(m_order.insert(0, row, slot, lead));
        return 0;
    }
    if (place.rank == m_order.blockCount()) // after every row: the end of the last block
        place = {place.rank - 1, int(m_order.block(place.rank - 1).size())};
    RowSequence::Place previous;
    // Has to look before the insertion, since place and previous describe the order as it is now.
    // Once the list has grown too long, nothing more is noted.
    if (!m_manyPlacedAfterEquals && followsEqual(place, slot, lead, previous))
        notePlacedAfterEqual(row, slot, place, previous);
    // Computed ahead of insertAt, which may split the block and make the place out of date.
    const int position = m_order.blockStart(place.rank) + place.offset;
    followChange(m_order.insertAt(place, row, slot, lead));
    return position;
}

int DataSetIndex::insertRow(RowId row, const KeyReader& read)
{
    // A row already present is taken out first, so inserting it again replaces its keys and does
    // not trip the assertion in storeKeys.
    removeRow(row);
    return placeRow(row, readKeys(row, read));
}

void DataSetIndex::removeRow(RowId row)
{
    const quint32 slot = slotOf(row);
    if (slot == NoSlot)
        return;
    followChange(m_order.remove(row));
    dropKeys(row, slot);
}

// The position is a hint that saves finding the row. It is used only if that row really stands
// there; otherwise the row is looked up.
void DataSetIndex::removeRowAt(int position, RowId row)
{
    if (position >= 0 && position < size()) {
        const RowSequence::Place place = m_order.locate(position);
        if (m_order.rowAt(place) == row) {
            // Read before the removal, after which the place belongs to another row.
            const quint32 slot = m_order.tagAt(place);
            followChange(m_order.removeAt(place));
            dropKeys(row, slot);
            return;
        }
    }
    removeRow(row);
}

// Adds the row if it is not there yet. The result tells whether the row was placed anew, which is
// also true when it lands at its old position.
bool DataSetIndex::updateRow(RowId row, const KeyReader& read)
{
    const quint32 slot = slotOf(row);
    if (slot == NoSlot) {
        placeRow(row, readKeys(row, read));
        return true;
    }
    bool moved = false;
    update(row, slot, nullptr, -1, read, moved);
    return moved;
}

// Returns the row's position after the update. A hint that no longer fits costs a lookup of the
// row but changes nothing in the outcome.
int DataSetIndex::updateRowAt(int position, RowId row, const KeyReader& read)
{
    bool moved = false;
    if (position >= 0 && position < size()) {
        const RowSequence::Place place = m_order.locate(position);
        if (m_order.rowAt(place) == row)
            return update(row, m_order.tagAt(place), &place, position, read, moved);
    }
    updateRow(row, read);
    return positionOf(row);
}

// Has three outcomes: unchanged keys touch nothing, keys that sort alike are rewritten in the
// slot, and otherwise the row is taken out and placed again. For the first two it returns the
// position it was given, so without a place the caller must find the position itself.
int DataSetIndex::update(RowId row, quint32 slot, const RowSequence::Place* place, int position,
                         const KeyReader& read, bool& moved)
{
    const size_t fieldCount = size_t(m_fields.size());
    moved = false;
    if (fieldCount == 1 && m_leadsOn && place) {
        // One number key: the number beside the row in its block tells whether
        // it changed, and the row's cached key, far off in memory once rows
        // have moved, is written without being read first.
        CachedKey key = makeKey(read(row, 0), 0);
        const qint64 before = m_order.blockLeads(place->rank)[size_t(place->offset)];
        const qint64 after = leadOf(key);
        // Both leads must stand for real numbers of the type in use. Otherwise equal leads would
        // not prove equal keys, and the slower way below decides.
        if (before != NullLead && after != NullLead && fitsLeads(key)) {
            if (after == before) // numbers of one kind: the same value
                return position;
            noteLead(key);
            // The key it replaces is a number: nothing of it to free.
            new (slotKeys(slot)) CachedKey(std::move(key));
            moved = true;
            // Out before in, so that the search for the new place does not meet the row's old
            // entry.
            followChange(m_order.removeAt(*place));
            return placeSlot(row, slot);
        }
    }
    CachedKey* current = slotKeys(slot);
    QVarLengthArray<Variant, 8> values;
    values.resize(qsizetype(fieldCount));
    bool identical = true;
    for (size_t f = 0; f < fieldCount; ++f) {
        values[qsizetype(f)] = read(row, int(f));
        // The type counts too: an equal amount that comes back as another type still has to be
        // stored, because the type decides how later comparisons are made.
        identical = identical && values[qsizetype(f)].type() == current[f].value.type() &&
                    values[qsizetype(f)] == current[f].value;
    }
    if (identical)
        return position;
    KeyList keys;
    keys.reserve(fieldCount);
    bool sortsAsBefore = true;
    for (size_t f = 0; f < fieldCount; ++f) {
        CachedKey key = makeKey(std::move(values[qsizetype(f)]), int(f));
        // Compared while the slot still holds the old keys; the move below overwrites them.
        sortsAsBefore = sortsAsBefore && compareCached(key, current[f], int(f)) == 0;
        keys.push_back(std::move(key));
    }
    // The row keeps its slot: its keys are rewritten in place.
    if (fieldCount > 0)
        noteLead(keys.front());
    std::move(keys.begin(), keys.end(), current);
    // "Ana" changed to "ANA" in a case-insensitive field ends here: the new text is stored and the
    // row stays put. The fence may still hold the old text, which sorts the same.
    if (sortsAsBefore)
        return position;
    moved = true;
    followChange(place ? m_order.removeAt(*place) : m_order.remove(row));
    return placeSlot(row, slot);
}

// Equal means equal in the index's order, so texts that differ only in case are the same key in a
// case-insensitive field.
bool DataSetIndex::sameKeys(const CachedKey* a, const CachedKey* b) const
{
    for (int f = 0; f < m_fields.size(); ++f) {
        if (compareCached(a[f], b[f], f) != 0)
            return false;
    }
    return true;
}

// Remembers a row that landed behind an equal one, for orderEqualsBy to look at later. The block
// is noted by its id and not its rank, which shifts as blocks come and go.
void DataSetIndex::notePlacedAfterEqual(RowId row, quint32 slot, const RowSequence::Place& place,
                                        const RowSequence::Place& previous)
{
    const quint32 previousSlot = m_order.tagAt(previous);
    const auto marked = [this](quint32 s) { return s < m_slotPlacedAfterEquals.size() && m_slotPlacedAfterEquals[s]; };
    // Behind a smaller id the row is already right where equals rank by id. If the previous row is
    // itself marked, its own place is not settled, so this one is noted as well.
    if (m_equalsRankById && m_order.rowAt(previous) < row && !marked(previousSlot))
        return;
    m_placedAfterEquals.push_back({row, slot, m_order.blockIdAt(place.rank), place.offset});
    if (slot >= m_slotPlacedAfterEquals.size())
        m_slotPlacedAfterEquals.resize(std::max<size_t>(m_slotCount, size_t(slot) + 1), 0);
    m_slotPlacedAfterEquals[slot] = 1;
    // Beyond this one walk over the whole order costs less than a search for each run.
    m_manyPlacedAfterEquals = m_placedAfterEquals.size() > size_t(size()) / 16 + 64;
}

// Only the neighbour in front needs checking, as a new row goes behind all its equals. It is
// handed back through previous and may be the last row of the block before; the very first place
// has none.
bool DataSetIndex::followsEqual(const RowSequence::Place& place, quint32 slot, qint64 lead,
                                RowSequence::Place& previous) const
{
    previous = place;
    if (previous.offset > 0) {
        --previous.offset;
    } else if (previous.rank > 0) {
        --previous.rank;
        previous.offset = int(m_order.block(previous.rank).size()) - 1;
    } else {
        return false;
    }
    // Leads beside the rows tell most rows apart without reading their keys.
    if (m_leadsOn && m_order.blockLeads(previous.rank)[size_t(previous.offset)] != lead)
        return false;
    if (m_fields.size() == 1 && m_leadsOn && lead != NullLead)
        return true; // one number key: equal leads are equal keys
    return sameKeys(slotKeys(m_order.tagAt(previous)), slotKeys(slot));
}

// Sorts one run of equal rows, starting at position first, by the given rank; rows of the same
// rank go by id. Rows 7, 4, 9 with ranks 2, 1, 3 end up as 4, 7, 9.
void DataSetIndex::orderRun(int first, std::vector<std::pair<qint64, RowId>>& run,
                            const std::function<qint64(RowId row)>& rank)
{
    if (run.size() < 2)
        return;
    for (auto& [natural, row] : run)
        natural = rank(row);
    // A run already in order leaves the blocks unwritten.
    if (std::is_sorted(run.begin(), run.end()))
        return;
    std::sort(run.begin(), run.end());
    // Equal keys: the rows trade places and no block's last keys change value.
    std::vector<std::pair<RowId, quint32>> ordered;
    ordered.reserve(run.size());
    for (const auto& [natural, row] : run)
        ordered.emplace_back(row, slotOf(row));
    m_order.reorderAt(first, ordered);
}

// Handles a run that lies within one block and is recognised by its leads alone. False means
// nothing was done and the caller must take the general way; true means the run is in order.
bool DataSetIndex::orderRunInBlock(const RowSequence::Place& place, const std::function<qint64(RowId row)>& rank)
{
    const std::vector<qint64>& leads = m_order.blockLeads(place.rank);
    const qint64 lead = leads[size_t(place.offset)];
    if (m_fields.size() != 1 || !m_leadsOn || lead == NullLead)
        return false;
    size_t first = size_t(place.offset), end = first + 1;
    while (first > 0 && leads[first - 1] == lead)
        --first;
    while (end < leads.size() && leads[end] == lead)
        ++end;
    if ((first == 0 && place.rank > 0 && m_order.blockLeads(place.rank - 1).back() == lead) ||
        (end == leads.size() && place.rank + 1 < m_order.blockCount() &&
         m_order.blockLeads(place.rank + 1).front() == lead))
        return false; // the run goes on in the next block
    if (end - first < 2)
        return true;
    const std::vector<RowId>& rows = m_order.block(place.rank);
    const std::vector<quint32>& keySlots = m_order.blockTags(place.rank);
    // Each rank is paired with the index in the block, so rows of equal rank keep their present
    // order.
    QVarLengthArray<std::pair<qint64, size_t>, 16> run;
    for (size_t i = first; i < end; ++i)
        run.append({rank(rows[i]), i});
    if (std::is_sorted(run.begin(), run.end()))
        return true;
    std::sort(run.begin(), run.end());
    // Copied out first, because rows and keySlots refer to the very block that reorderInBlock
    // writes.
    QVarLengthArray<std::pair<RowId, quint32>, 16> ordered;
    for (const auto& [natural, i] : run)
        ordered.append({rows[i], keySlots[i]});
    m_order.reorderInBlock({place.rank, int(first)}, ordered.data(), int(ordered.size()));
    return true;
}

// Puts each run of equal keys into the order given by rank. Few noted rows are followed up one by
// one; beyond the limit the whole index is walked once.
void DataSetIndex::orderEqualsBy(const std::function<qint64(RowId row)>& rank)
{
    std::vector<PlacedRow> placed;
    // The list and its marks are emptied together, so that rows placed after this call start from
    // a settled order.
    placed.swap(m_placedAfterEquals);
    for (const PlacedRow& row : placed)
        m_slotPlacedAfterEquals[row.slot] = 0;
    // Set while rows were being noted: in an index of 1600 rows the limit is 1600 / 16 + 64 = 164,
    // and the 165th noted row turns to the full walk.
    const bool walkAll = m_manyPlacedAfterEquals;
    std::vector<std::pair<qint64, RowId>> run;
    if (walkAll) {
        // Every run of equals found first, by where it starts: putting one in
        // order rewrites the blocks being read.
        std::vector<std::pair<int, std::vector<std::pair<qint64, RowId>>>> runs;
        const CachedKey* previous = nullptr;
        int position = 0;
        for (int b = 0; b < m_order.blockCount(); ++b) {
            const std::vector<RowId>& rows = m_order.block(b);
            const std::vector<quint32>& keySlots = m_order.blockTags(b);
            for (size_t i = 0; i < rows.size(); ++i, ++position) {
                const CachedKey* keys = slotKeys(keySlots[i]);
                if ((!previous || !sameKeys(previous, keys)) && !run.empty()) {
                    // The current row opens a new run, so the finished one starts its own length
                    // back: at position 7 a run of three began at 4. Single rows need no ordering.
                    if (run.size() > 1)
                        runs.emplace_back(position - int(run.size()), std::move(run));
                    run.clear();
                }
                run.emplace_back(0, rows[i]);
                previous = keys;
            }
        }
        // No later row closes the last run, so it is added here. In an empty index it is empty,
        // and orderRun passes over it.
        runs.emplace_back(position - int(run.size()), std::move(run));
        for (auto& [first, equals] : runs)
            orderRun(first, equals, rank);
    } else {
        // The run of each row placed after an equal, once, found from the
        // row's place by its neighbours: runs are short.
        std::unordered_set<int> runStarts;
        for (size_t p = 0; p < placed.size(); ++p) {
            // Most runs sit where their row was placed: found there, a run is
            // put in order without a lookup by row, the next ones fetched meanwhile.
            constexpr size_t Ahead = 8;
            if (p + 2 * Ahead < placed.size())
                m_order.prefetchBlock(placed[p + 2 * Ahead].block);
            if (p + Ahead < placed.size())
                m_order.prefetchInBlock(placed[p + Ahead].block, placed[p + Ahead].offset);
            const RowId row = placed[p].row;
            RowSequence::Place found;
            if (m_order.findInBlock(placed[p].block, row, placed[p].offset, found) && orderRunInBlock(found, rank))
                continue;
            const quint32 slot = slotOf(row);
            // The row was removed after it had been noted.
            if (slot == NoSlot)
                continue;
            // The noted place did not lead to a finished run: the row may have moved, the run may
            // cross a block boundary, or the key may not be a single number. Its run is now
            // measured from the row's present position in both directions.
            const int at = m_order.positionOf(row);
            const RowSequence::Place place = m_order.locate(at);
            const qint64 lead = m_order.blockLeads(place.rank)[size_t(place.offset)];
            // One number key: equal leads are equal keys, and no row's keys are read.
            const bool leadIsKey = m_fields.size() == 1 && m_leadsOn && lead != NullLead;
            const auto equal = [&](const RowSequence::Place& other) {
                if (m_leadsOn && m_order.blockLeads(other.rank)[size_t(other.offset)] != lead)
                    return false;
                return leadIsKey || sameKeys(slotKeys(m_order.tagAt(other)), slotKeys(slot));
            };
            int first = at;
            for (RowSequence::Place before = place;;) {
                if (before.offset > 0)
                    --before.offset;
                else if (before.rank > 0)
                    before = {before.rank - 1, int(m_order.block(before.rank - 1).size()) - 1};
                else
                    break;
                if (!equal(before))
                    break;
                --first;
            }
            int last = at + 1;
            for (RowSequence::Place after = place;;) {
                if (size_t(after.offset) + 1 < m_order.block(after.rank).size())
                    ++after.offset;
                else if (after.rank + 1 < m_order.blockCount())
                    after = {after.rank + 1, 0};
                else
                    break;
                if (!equal(after))
                    break;
                ++last;
            }
            // Several noted rows can share a run; its start tells whether it was done already.
            // Ordering moves rows only inside their run, so the starts collected so far stay
            // valid.
            if (last - first < 2 || !runStarts.insert(first).second)
                continue;
            run.clear();
            auto it = m_order.iteratorAt(first);
            // The zeros are placeholders; orderRun fills in the ranks.
            for (int position = first; position < last; ++position, ++it)
                run.emplace_back(0, *it);
            orderRun(first, run, rank);
        }
    }
    m_placedAfterEquals.clear();
    m_manyPlacedAfterEquals = false;
}
