/*
 * Keeps an ordered list of row ids in small blocks, so an edit shifts ids inside one block and
 * then adjusts the bookkeeping around it. A position finds its block through the Fenwick tree in
 * m_counts, a row through m_blockOfRow, which is filled only while there are two or more blocks.
 * Inserts end in placeIn and removals in removeFrom, which keep the tree, size, descents, tags and
 * row table in step. Splitting or dropping a block renumbers later ranks and rebuilds the tree.
 * Block ids stay put while ranks shift, so the row table stores ids.
 */
#include "midas/RowSequence.h"

#include "common/QntrAssert.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RowSequenceUnit {

// Where row is in a block (its size when absent): four ids a step where the
// processor allows, since a block is scanned on every edit of an indexed row.
size_t offsetInBlock(const std::vector<RowSequence::RowId>& rows, RowSequence::RowId row)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(int(row));
    for (; i + 4 <= rows.size(); i += 4) {
        const __m128i ids = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.data() + i));
        // The mask has one bit per id compared, lowest first: ids 7, 9, 4, 2 and row 4 give binary
        // 0100, so the match is at i + 2.
        if (const int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(ids, wanted))))
            return i + size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    // Takes the last one to three ids, or the whole block where SSE2 is absent.
    for (; i < rows.size(); ++i)
        if (rows[i] == row)
            return i;
    return rows.size();
}

// The capacity a block of rows is given: room for some inserts, since the
// first one into a block filled to the brim would copy it whole, and after a
// build every block is new.
size_t withRoom(size_t rows) { return rows + rows / 4; }

} // namespace RowSequenceUnit

void RowSequence::clear()
{
    m_blocks.clear();
    m_freeBlocks.clear();
    m_order.clear();
    m_counts.clear();
    m_topStep = 0;
    forgetFinger();
    m_blockOfRow.clear();
    // clear() alone would keep the capacity, and this table is as long as the range of ids it
    // covered.
    m_blockOfRow.shrink_to_fit();
    m_firstRow = 0;
    m_size = 0;
    m_descents = 0;
    m_tagged = false;
}

void RowSequence::assign(const std::vector<RowId>& rows)
{
    clear();
    // Half-full blocks, so that inserts split rarely.
    constexpr size_t fill = MaxBlock / 2;
    // With fill at 256, 700 rows make blocks of 256, 256 and 188 ids.
    for (size_t start = 0; start < rows.size(); start += fill) {
        const quint32 id = newBlock();
        const size_t end = std::min(rows.size(), start + fill);
        // Reserving first matters: assign keeps the larger capacity, so a block of 256 ids starts
        // with room for 320.
        m_blocks[id].rows.reserve(RowSequenceUnit::withRoom(end - start));
        m_blocks[id].rows.assign(rows.begin() + ptrdiff_t(start), rows.begin() + ptrdiff_t(end));
        m_blocks[id].rank = quint32(m_order.size());
        m_order.push_back(id);
    }
    m_size = int(rows.size());
    // Rows 3, 8, 5, 6 count one descent, the pair 8, 5.
    for (size_t i = 1; i < rows.size(); ++i)
        m_descents += descends(rows[i - 1], rows[i]);
    rebuildCounts();
    if (indexed())
        buildRowIndex();
}

void RowSequence::assign(const std::vector<RowId>& rows, const std::vector<quint32>& tags,
                         const std::vector<qint64>& leads)
{
    QNTR_ASSERT(rows.size() == tags.size() && (leads.empty() || leads.size() == rows.size()),
                QStringLiteral("Una secuencia con marcas recibe una marca por fila"));
    assign(rows);
    // Set after the plain assign, whose clear() resets the flag; that call also laid out the
    // blocks along which tags and leads are now cut.
    m_tagged = true;
    m_descents = 0; // an index's order is by its keys
    size_t start = 0;
    for (quint32 id : m_order) {
        Block& block = m_blocks[id];
        const auto from = ptrdiff_t(start), to = ptrdiff_t(start + block.rows.size());
        // At least the room rows has, so an insert that fits there reallocates neither tags nor
        // leads.
        block.tags.reserve(block.rows.capacity());
        block.leads.reserve(block.rows.capacity());
        block.tags.assign(tags.begin() + from, tags.begin() + to);
        if (leads.empty())
            block.leads.assign(block.rows.size(), 0);
        else
            block.leads.assign(leads.begin() + from, leads.begin() + to);
        start += block.rows.size();
    }
}

// A recycled id comes back with empty vectors but its old rank, so the caller must set the rank.
// Growing m_blocks may move every block, which ends any reference to one taken before this call.
quint32 RowSequence::newBlock()
{
    if (!m_freeBlocks.empty()) {
        const quint32 id = m_freeBlocks.back();
        m_freeBlocks.pop_back();
        return id;
    }
    m_blocks.emplace_back();
    return quint32(m_blocks.size() - 1);
}

void RowSequence::rebuildCounts()
{
    forgetFinger();
    const size_t n = m_order.size();
    m_counts.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i)
        m_counts[i] = int(m_blocks[m_order[i - 1]].rows.size());
    // Builds the tree in one pass, each node adding its finished sum to its parent. Block sizes 3,
    // 5, 2, 4 become 3, 8, 2, 14 at indexes 1 to 4.
    for (size_t i = 1; i <= n; ++i) {
        // i & (~i + 1) is the lowest set bit of i: for 6 it is 2, so the parent is 8.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_counts[parent] += m_counts[i];
    }
    // Five blocks give 4. Zero is handled apart because __builtin_clzll is undefined for it.
    m_topStep = n == 0 ? 0 : size_t(1) << (63 - __builtin_clzll(quint64(n)));
}

void RowSequence::addCount(int rank, int delta)
{
    // Visits just the nodes whose sums include this block: with four blocks, rank 0 updates
    // indexes 1, 2 and 4.
    for (size_t i = size_t(rank) + 1; i < m_counts.size(); i += i & (~i + 1))
        m_counts[i] += delta;
}

int RowSequence::blockStart(int rank) const
{
    int sum = 0;
    // Adds up the sizes of the blocks before rank. For sizes 3, 5, 2, 4 and rank 3 it takes index
    // 3 (2) and index 2 (8), giving 10.
    for (size_t i = size_t(rank); i > 0; i -= i & (~i + 1))
        sum += m_counts[i];
    return sum;
}

int RowSequence::rankAt(int position) const
{
    const size_t n = m_order.size();
    size_t rank = 0;
    int remaining = position;
    // Descends by halving steps, passing over whole groups of blocks that end at or before the
    // position. For sizes 3, 5, 2, 4 and position 9, step 4 fails (14 > 9), step 2 passes 8 rows,
    // and step 1 fails (2 > 1): rank 2, with offset 1 left over.
    for (size_t step = m_topStep; step > 0; step /= 2) {
        if (rank + step <= n && m_counts[rank + step] <= remaining) {
            rank += step;
            remaining -= m_counts[rank];
        }
    }
    // position == size() passes over every block and is brought back to the last one, so an append
    // lands there. There must be at least one block, or n - 1 would wrap.
    return int(std::min(rank, n - 1));
}

void RowSequence::renumberFrom(int rank)
{
    for (size_t r = size_t(rank); r < m_order.size(); ++r)
        m_blocks[m_order[r]].rank = quint32(r);
}

quint32 RowSequence::blockOf(RowId row) const
{
    // The first comparison keeps the unsigned subtraction from wrapping. An id inside the range
    // but not in the sequence reads NoBlock from its slot.
    return row >= m_firstRow && row - m_firstRow < m_blockOfRow.size() ? m_blockOfRow[row - m_firstRow] : NoBlock;
}

void RowSequence::coverRow(RowId row)
{
    if (m_blockOfRow.empty()) {
        m_firstRow = row;
        m_blockOfRow.assign(1, NoBlock);
    } else if (row < m_firstRow) {
        // A lower id shifts the whole table: with m_firstRow 100, row 97 puts three NoBlock
        // entries in front. m_firstRow must move with it, since every lookup subtracts it.
        m_blockOfRow.insert(m_blockOfRow.begin(), size_t(m_firstRow - row), NoBlock);
        m_firstRow = row;
    } else if (row - m_firstRow >= m_blockOfRow.size()) {
        // Amortised growth: new rows come with ever higher ids.
        const size_t needed = size_t(row - m_firstRow) + 1;
        if (needed > m_blockOfRow.capacity())
            m_blockOfRow.reserve(std::max(needed, m_blockOfRow.capacity() * 3 / 2));
        m_blockOfRow.resize(needed, NoBlock);
    }
}

void RowSequence::setBlockOf(RowId row, quint32 block)
{
    coverRow(row);
    m_blockOfRow[row - m_firstRow] = block;
}

void RowSequence::buildRowIndex()
{
    m_blockOfRow.clear();
    RowId lowest = NoRow, highest = 0;
    // Walks blocks by id, not by rank; freed ones are empty and add nothing to the range.
    for (const Block& block : m_blocks) {
        for (RowId row : block.rows) {
            lowest = std::min(lowest, row);
            highest = std::max(highest, row);
        }
    }
    if (lowest == NoRow)
        return;
    m_firstRow = lowest;
    m_blockOfRow.assign(size_t(highest - lowest) + 1, NoBlock);
    for (quint32 id : m_order) {
        for (RowId row : m_blocks[id].rows) {
            quint32& slot = m_blockOfRow[row - m_firstRow];
            // Duplicates are looked for while the table is built, not on later inserts, so callers
            // must keep the ids distinct.
            QNTR_ASSERT(slot == NoBlock, QStringLiteral("Una fila figura dos veces en una secuencia"));
            slot = id;
        }
    }
}

RowSequence::RowId RowSequence::at(int position) const
{
    return rowAt(locate(position));
}

int RowSequence::positionOf(RowId row) const
{
    if (m_size == 0)
        return -1;
    // A sole block has no row table; rank 0 is then scanned directly.
    int rank = 0;
    if (indexed()) {
        const quint32 id = blockOf(row);
        if (id == NoBlock)
            return -1;
        rank = int(m_blocks[id].rank);
    }
    const std::vector<RowId>& rows = block(rank);
    const size_t offset = RowSequenceUnit::offsetInBlock(rows, row);
    if (offset == rows.size())
        return -1;
    return startOf(rank) + int(offset);
}

RowSequence::BlockChange RowSequence::insert(int position, RowId row)
{
    QNTR_ASSERT(!m_tagged, QStringLiteral("Una fila sin marca en una secuencia con marcas"));
    return place(position, row, 0, 0);
}

RowSequence::BlockChange RowSequence::insert(int position, RowId row, quint32 tag, qint64 lead)
{
    QNTR_ASSERT(m_tagged, QStringLiteral("Una fila con marca en una secuencia sin marcas"));
    return place(position, row, tag, lead);
}

RowSequence::BlockChange RowSequence::place(int position, RowId row, quint32 tag, qint64 lead)
{
    QNTR_ASSERT(position >= 0 && position <= m_size, QStringLiteral("Posición de fila fuera de rango"));
    // rankAt needs a block to land in, so the first row of an empty sequence creates one.
    if (m_order.empty()) {
        const quint32 id = newBlock();
        m_blocks[id].rank = 0;
        m_order.push_back(id);
        rebuildCounts();
    }
    const int rank = rankAt(position);
    return placeIn(rank, position - startOf(rank), row, tag, lead);
}

RowSequence::BlockChange RowSequence::placeIn(int rank, int offset, RowId row, quint32 tag, qint64 lead)
{
    // Only a finger on a later block moves; the start of this block does not change when it grows.
    shiftFinger(rank, 1);
    const quint32 id = m_order[size_t(rank)];
    std::vector<RowId>& rows = m_blocks[id].rows;
    QNTR_ASSERT(offset >= 0 && size_t(offset) <= rows.size(), QStringLiteral("Posición de fila fuera de rango"));
    if (!m_tagged) {
        // Both neighbours are read before the insert, while offset still separates them. Putting 9
        // between 4 and 6 adds the descent 9, 6 and takes none away, so m_descents grows by one.
        const RowId before = rowBefore(rank, size_t(offset)), after = rowFrom(rank, size_t(offset));
        m_descents += descends(before, row) + descends(row, after) - descends(before, after);
    }
    rows.insert(rows.begin() + offset, row);
    if (m_tagged) {
        m_blocks[id].tags.insert(m_blocks[id].tags.begin() + offset, tag);
        m_blocks[id].leads.insert(m_blocks[id].leads.begin() + offset, lead);
    }
    addCount(rank, 1);
    ++m_size;
    if (indexed())
        setBlockOf(row, id);
    // A block may hold exactly MaxBlock rows; the 513th splits it into 256 and 257.
    if (rows.size() <= size_t(MaxBlock))
        return {rank, false, false, size_t(offset) + 1 == rows.size()};
    splitBlock(rank);
    return {rank, true, false, true};
}

void RowSequence::insertBefore(RowId before, RowId row)
{
    const int position = before == NoRow ? -1 : positionOf(before);
    insert(position < 0 ? m_size : position, row);
}

void RowSequence::splitBlock(int rank)
{
    // Comes before the references below, which would dangle if m_blocks grew.
    const quint32 fresh = newBlock();
    const quint32 id = m_order[size_t(rank)];
    std::vector<RowId>& full = m_blocks[id].rows;
    const auto half = full.begin() + ptrdiff_t(full.size() / 2);
    const size_t room = RowSequenceUnit::withRoom(full.size() - full.size() / 2);
    m_blocks[fresh].rows.reserve(room);
    // Tags and leads are cut before rows, because their midpoints are measured with full.size(),
    // which shrinks once rows gives up its half.
    if (m_tagged) {
        m_blocks[fresh].tags.reserve(room);
        m_blocks[fresh].leads.reserve(room);
        std::vector<quint32>& tags = m_blocks[id].tags;
        const auto tagHalf = tags.begin() + ptrdiff_t(full.size() / 2);
        m_blocks[fresh].tags.assign(tagHalf, tags.end());
        tags.erase(tagHalf, tags.end());
        std::vector<qint64>& leads = m_blocks[id].leads;
        const auto leadHalf = leads.begin() + ptrdiff_t(full.size() / 2);
        m_blocks[fresh].leads.assign(leadHalf, leads.end());
        leads.erase(leadHalf, leads.end());
    }
    m_blocks[fresh].rows.assign(half, full.end());
    full.erase(half, full.end());
    m_order.insert(m_order.begin() + rank + 1, fresh);
    renumberFrom(rank + 1);
    rebuildCounts();
    // The first split is the moment the row table becomes necessary, so it is built for both
    // blocks. Later splits only redirect the rows that moved, as the others keep their block id.
    if (m_order.size() == 2) {
        buildRowIndex();
    } else {
        for (RowId moved : m_blocks[fresh].rows)
            setBlockOf(moved, fresh);
    }
}

RowSequence::BlockChange RowSequence::remove(RowId row)
{
    if (m_size == 0)
        return {};
    int rank = 0;
    if (indexed()) {
        const quint32 id = blockOf(row);
        if (id == NoBlock)
            return {};
        rank = int(m_blocks[id].rank);
    }
    const std::vector<RowId>& rows = block(rank);
    const size_t offset = RowSequenceUnit::offsetInBlock(rows, row);
    if (offset == rows.size())
        return {};
    return removeFrom(rank, offset);
}

void RowSequence::reorderAt(int first, const std::vector<std::pair<RowId, quint32>>& rows)
{
    if (rows.empty())
        return;
    Place place = locate(first);
    for (const auto& [row, tag] : rows) {
        const quint32 id = m_order[size_t(place.rank)];
        Block& target = m_blocks[id];
        target.rows[size_t(place.offset)] = row;
        target.tags[size_t(place.offset)] = tag;
        // A row may land in another block than the one it was in, so its table entry is rewritten.
        if (indexed())
            setBlockOf(row, id);
        // Goes on at the start of the next block once this one is used up. After the final row of
        // the last block the place stays one past the end, so rows must not reach further.
        if (size_t(++place.offset) == target.rows.size() && place.rank + 1 < blockCount())
            place = {place.rank + 1, 0};
    }
}

bool RowSequence::findInBlock(quint32 id, RowId row, int offsetHint, Place& place) const
{
    // The id may be an old one: its block may have split, emptied or been reused, so nothing is
    // believed until the row itself is found.
    if (id >= m_blocks.size())
        return false;
    const Block& block = m_blocks[id];
    // A negative hint turns into a huge size_t and falls through to the scan, like any other wrong
    // hint.
    size_t offset = size_t(offsetHint);
    if (offset >= block.rows.size() || block.rows[offset] != row) {
        offset = RowSequenceUnit::offsetInBlock(block.rows, row);
        if (offset == block.rows.size())
            return false; // a freed block is empty
    }
    place = {int(block.rank), int(offset)};
    return true;
}

void RowSequence::reorderInBlock(Place place, const std::pair<RowId, quint32>* rows, int count)
{
    Block& target = m_blocks[m_order[size_t(place.rank)]];
    QNTR_ASSERT(m_tagged && place.offset >= 0 && size_t(place.offset + count) <= target.rows.size(),
                QStringLiteral("Posición de fila fuera de rango"));
    const size_t first = size_t(place.offset);
    // The row table needs no update, as no row leaves its block; leads stay because the rows
    // exchanged share one.
    for (int i = 0; i < count; ++i) {
        target.rows[first + size_t(i)] = rows[i].first;
        target.tags[first + size_t(i)] = rows[i].second;
    }
}

RowSequence::RowId RowSequence::rowBefore(int rank, size_t offset) const
{
    if (offset > 0)
        return block(rank)[offset - 1];
    // Only a sole block can be empty.
    return rank > 0 ? block(rank - 1).back() : NoRow;
}

RowSequence::RowId RowSequence::rowFrom(int rank, size_t offset) const
{
    // An offset equal to the block's size is allowed and means the first row of the next block,
    // which is how removeFrom asks for the row after a block's last.
    if (offset < block(rank).size())
        return block(rank)[offset];
    return rank + 1 < blockCount() ? block(rank + 1).front() : NoRow;
}


RowSequence::Place RowSequence::locate(int position) const
{
    QNTR_ASSERT(position >= 0 && position < m_size, QStringLiteral("Posición de fila fuera de rango"));
    // Answers from the last block located when the position falls inside it. Otherwise the tree is
    // searched and the finger rewritten, even though the method is const.
    if (m_fingerRank >= 0 && position >= m_fingerStart &&
        position - m_fingerStart < int(block(m_fingerRank).size()))
        return {m_fingerRank, position - m_fingerStart};
    const int rank = rankAt(position);
    m_fingerRank = rank;
    m_fingerStart = blockStart(rank);
    return {rank, position - m_fingerStart};
}

RowSequence::BlockChange RowSequence::insertAt(Place place, RowId row, quint32 tag, qint64 lead)
{
    QNTR_ASSERT(m_tagged, QStringLiteral("Una fila con marca en una secuencia sin marcas"));
    // With no block yet, rank names nothing, so insert creates the first one. An offset other than
    // 0 cannot exist there and changes nothing.
    if (m_order.empty())
        return place.offset == 0 ? insert(0, row, tag, lead) : BlockChange{};
    return placeIn(place.rank, place.offset, row, tag, lead);
}

RowSequence::BlockChange RowSequence::removeAt(Place place) { return removeFrom(place.rank, size_t(place.offset)); }

void RowSequence::eraseAt(int position, RowId row)
{
    if (position >= 0 && position < m_size) {
        const Place place = locate(position);
        // The expected position may be out of date, so the row there is compared first; on a
        // mismatch the removal goes by id.
        if (rowAt(place) == row) {
            removeAt(place);
            return;
        }
    }
    erase(row);
}

RowSequence::BlockChange RowSequence::removeFrom(int rank, size_t offset)
{
    shiftFinger(rank, -1);
    Block& block = m_blocks[m_order[size_t(rank)]];
    std::vector<RowId>& rows = block.rows;
    // Copied by value, since its slot is overwritten by the erase and the id is still needed for
    // the row table.
    const RowId row = rows[offset];
    const bool last = offset + 1 == rows.size();
    if (!m_tagged) {
        const RowId before = rowBefore(rank, offset), after = rowFrom(rank, offset + 1);
        // The reverse of the sum in placeIn: taking 9 out of 4, 9, 6 removes one descent, and the
        // new pair 4, 6 adds none.
        m_descents -= descends(before, row) + descends(row, after) - descends(before, after);
    }
    if (m_tagged) {
        block.tags.erase(block.tags.begin() + ptrdiff_t(offset));
        block.leads.erase(block.leads.begin() + ptrdiff_t(offset));
    }
    rows.erase(rows.begin() + ptrdiff_t(offset));
    addCount(rank, -1);
    --m_size;
    if (indexed()) {
        m_blockOfRow[row - m_firstRow] = NoBlock;
        // Emptied blocks go at once, because rowBefore and rowFrom call back() and front() on
        // neighbouring blocks. A sole block stays even when empty and takes the next insert.
        if (rows.empty()) {
            removeBlock(rank);
            return {rank, false, true, true};
        }
    }
    return {rank, false, false, last};
}

void RowSequence::removeBlock(int rank)
{
    const quint32 id = m_order[size_t(rank)];
    // Swapping with a temporary frees the memory, which clear() would keep. The emptied block also
    // makes findInBlock fail for places remembered under this id.
    std::vector<RowId>().swap(m_blocks[id].rows);
    std::vector<quint32>().swap(m_blocks[id].tags);
    std::vector<qint64>().swap(m_blocks[id].leads);
    m_freeBlocks.push_back(id);
    m_order.erase(m_order.begin() + rank);
    renumberFrom(rank);
    rebuildCounts();
    // Back to one block, the table is dropped; the next split builds it anew.
    if (!indexed()) {
        m_blockOfRow.clear();
        m_blockOfRow.shrink_to_fit();
    }
}

std::vector<RowSequence::RowId> RowSequence::toVector() const
{
    std::vector<RowId> rows;
    rows.reserve(size_t(m_size));
    for (quint32 id : m_order)
        rows.insert(rows.end(), m_blocks[id].rows.begin(), m_blocks[id].rows.end());
    return rows;
}

RowSequence::const_iterator RowSequence::iteratorAt(int position) const
{
    if (position >= m_size)
        return end();
    const Place place = locate(position);
    return const_iterator(this, place.rank, place.offset);
}

bool RowSequence::operator==(const RowSequence& other) const
{
    // Sizes are compared first because this form of std::equal has no end for the second range and
    // would read past a shorter one.
    return m_size == other.m_size && std::equal(begin(), end(), other.begin());
}

bool RowSequence::operator==(const std::vector<RowId>& rows) const
{
    return size_t(m_size) == rows.size() && std::equal(begin(), end(), rows.begin());
}
