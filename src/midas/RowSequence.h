#pragma once

#include <QtGlobal>

#include <iterator>
#include <vector>

// An ordered list of distinct row ids where finding a row's position, the row
// at a position, and inserting or removing a row anywhere cost O(log n) plus
// one block: rows live in blocks of at most MaxBlock ids, a Fenwick tree over
// the block sizes turns positions into blocks and back, and while there is
// more than one block each row knows its block. Nothing shifts every later
// position, so a dataset of a million rows edits, inserts and deletes at the
// cost of one of ten thousand.
class RowSequence
{
public:
    using RowId = quint32;
    static constexpr RowId NoRow = 0xFFFFFFFFu;
    static constexpr int MaxBlock = 512;

    RowSequence() = default;
    explicit RowSequence(const std::vector<RowId>& rows) { assign(rows); }

    void assign(const std::vector<RowId>& rows);
    // A tagged sequence: each row carries a number of its owner's (an index
    // keeps where the row's keys are) and a 64-bit lead (an index keeps its
    // first key there when that is a number) beside it in its block, so a
    // search inside a block reads them without a lookup by row. Every insert
    // into it names the tag; leads not given are 0.
    void assign(const std::vector<RowId>& rows, const std::vector<quint32>& tags,
                const std::vector<qint64>& leads = {});
    bool tagged() const { return m_tagged; }
    void clear();
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Whether the rows follow one another by ascending id, as rows read from a
    // packet or appended do: their order then compares by id, with no lookup.
    // Untagged sequences (a dataset's natural order) only.
    bool ascending() const { return m_descents == 0; }

    RowId at(int position) const;
    RowId operator[](size_t position) const { return at(int(position)); }
    // -1 when the row is not in the sequence.
    int positionOf(RowId row) const;
    // Starts fetching what finding the row needs, so that its wait overlaps
    // the caller's other work.
    void prefetch(RowId row) const
    {
        if (row >= m_firstRow && row - m_firstRow < m_blockOfRow.size())
            __builtin_prefetch(m_blockOfRow.data() + (row - m_firstRow));
    }
    bool contains(RowId row) const { return positionOf(row) >= 0; }

    // Which block a change touched: its rank after the change, whether it split
    // in two (rank and rank + 1) or went away (it was at rank), whether the
    // changed row was or is the block's last. -1: nothing changed.
    struct BlockChange
    {
        int rank = -1;
        bool split = false;
        bool removed = false;
        bool last = false;
    };

    // position in [0, size()].
    BlockChange insert(int position, RowId row);
    BlockChange insert(int position, RowId row, quint32 tag, qint64 lead = 0);
    // Before `before` (NoRow or a row not in the sequence: at the end).
    void insertBefore(RowId before, RowId row);
    void append(RowId row) { insert(m_size, row); }
    // False when the row was not in the sequence.
    bool erase(RowId row) { return remove(row).rank >= 0; }
    BlockChange remove(RowId row);
    // Where a position is: its block's rank and its offset in the block.
    struct Place
    {
        int rank = 0;
        int offset = 0;
    };
    Place locate(int position) const;
    // Inserts at a place a search found (offset up to the block's size); the
    // change as insert gives it.
    BlockChange insertAt(Place place, RowId row, quint32 tag, qint64 lead);
    RowId rowAt(Place place) const { return block(place.rank)[size_t(place.offset)]; }
    // The tag of the row at a place (tagged sequences only).
    quint32 tagAt(Place place) const { return blockTags(place.rank)[size_t(place.offset)]; }
    // Removes the row at a place the caller knows: no lookup by row.
    BlockChange removeAt(Place place);
    // Writes rows, with their tags, over the rows from position first on: the
    // same rows in another order, all of one lead (tagged sequences only).
    // Nothing moves between blocks.
    void reorderAt(int first, const std::vector<std::pair<RowId, quint32>>& rows);
    // A block's lasting name: it holds until the block splits or goes away,
    // so a place remembered by it is checked, not trusted.
    quint32 blockIdAt(int rank) const { return m_order[size_t(rank)]; }
    // Where row is, looked for in the block named block alone; false when it is
    // not there (any more). offsetHint: where it was last seen in the block.
    bool findInBlock(quint32 block, RowId row, int offsetHint, Place& place) const;
    // Writes rows, with their tags, over the count rows from place on, all in
    // its block: the same rows in another order, all of one lead.
    void reorderInBlock(Place place, const std::pair<RowId, quint32>* rows, int count);
    // Starts fetching where the block named block keeps its own lists, then,
    // once those are near, what it holds at offset: a caller working through
    // many remembered places asks for the first well ahead of the second.
    void prefetchBlock(quint32 block) const
    {
        if (block < m_blocks.size())
            __builtin_prefetch(&m_blocks[block]);
    }
    void prefetchInBlock(quint32 block, int offset) const
    {
        if (block >= m_blocks.size())
            return;
        const Block& held = m_blocks[block];
        if (size_t(offset) >= held.rows.size())
            return;
        __builtin_prefetch(held.rows.data() + offset);
        if (m_tagged) {
            __builtin_prefetch(held.tags.data() + offset);
            __builtin_prefetch(held.leads.data() + offset);
        }
    }
    // Removes a row the caller expects at position, by id when it is not there.
    void eraseAt(int position, RowId row);
    // Removes every row the predicate accepts, keeping the order of the rest; one pass.
    template <class Predicate>
    void eraseIf(Predicate remove)
    {
        std::vector<RowId> kept;
        std::vector<quint32> keptTags;
        std::vector<qint64> keptLeads;
        kept.reserve(size_t(m_size));
        for (quint32 id : m_order) {
            const Block& block = m_blocks[id];
            for (size_t i = 0; i < block.rows.size(); ++i) {
                if (remove(block.rows[i]))
                    continue;
                kept.push_back(block.rows[i]);
                if (m_tagged) {
                    keptTags.push_back(block.tags[i]);
                    keptLeads.push_back(block.leads[i]);
                }
            }
        }
        if (int(kept.size()) == m_size)
            return;
        if (m_tagged)
            assign(kept, keptTags, keptLeads);
        else
            assign(kept);
    }
    std::vector<RowId> toVector() const;

    // Blocks in order, for searches that narrow by block before looking inside one.
    int blockCount() const { return int(m_order.size()); }
    const std::vector<RowId>& block(int rank) const { return m_blocks[m_order[size_t(rank)]].rows; }
    // The tags of block(rank), one for each of its rows (tagged sequences only).
    const std::vector<quint32>& blockTags(int rank) const { return m_blocks[m_order[size_t(rank)]].tags; }
    const std::vector<qint64>& blockLeads(int rank) const { return m_blocks[m_order[size_t(rank)]].leads; }
    int blockStart(int rank) const;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = RowId;
        using difference_type = std::ptrdiff_t;
        using pointer = const RowId*;
        using reference = const RowId&;

        const_iterator() = default;
        const_iterator(const RowSequence* sequence, int rank, int offset = 0)
            : m_sequence(sequence), m_rank(rank), m_offset(offset)
        {
            skipEmpty();
        }
        reference operator*() const { return m_sequence->block(m_rank)[size_t(m_offset)]; }
        const_iterator& operator++()
        {
            ++m_offset;
            skipEmpty();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_rank == other.m_rank && m_offset == other.m_offset; }

    private:
        void skipEmpty()
        {
            while (m_rank < m_sequence->blockCount() && m_offset >= int(m_sequence->block(m_rank).size())) {
                ++m_rank;
                m_offset = 0;
            }
        }
        const RowSequence* m_sequence = nullptr;
        int m_rank = 0;
        int m_offset = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, blockCount()); }
    // The iterator at position (end() at size()).
    const_iterator iteratorAt(int position) const;
    using iterator = const_iterator;
    using value_type = RowId;

    bool operator==(const RowSequence& other) const;
    bool operator==(const std::vector<RowId>& rows) const;

private:
    static constexpr quint32 NoBlock = 0xFFFFFFFFu;

    struct Block
    {
        std::vector<RowId> rows;
        std::vector<quint32> tags; // parallel to rows in a tagged sequence
        std::vector<qint64> leads; // likewise
        quint32 rank = 0;
    };

    BlockChange place(int position, RowId row, quint32 tag, qint64 lead);
    BlockChange placeIn(int rank, int offset, RowId row, quint32 tag, qint64 lead);
    // The start of a block, from the last block located when it is that one.
    int startOf(int rank) const { return rank == m_fingerRank ? m_fingerStart : blockStart(rank); }
    void forgetFinger() const { m_fingerRank = -1; }
    // A block gained or lost rows (delta): a later block starts that much
    // further on; the finger stays, as the next lookup is usually nearby.
    // A split or a removed block renumbers blocks and forgets it.
    void shiftFinger(int rank, int delta) const
    {
        if (m_fingerRank > rank)
            m_fingerStart += delta;
    }
    BlockChange removeFrom(int rank, size_t offset);
    // The block rank holding position (the last block for position == size()).
    int rankAt(int position) const;
    quint32 blockOf(RowId row) const;
    void setBlockOf(RowId row, quint32 block);
    void coverRow(RowId row);
    quint32 newBlock();
    void splitBlock(int rank);
    void removeBlock(int rank);
    void renumberFrom(int rank);
    void rebuildCounts();
    void addCount(int rank, int delta);
    bool indexed() const { return m_order.size() > 1; }
    void buildRowIndex();
    // The rows beside a place, NoRow at either end.
    RowId rowBefore(int rank, size_t offset) const;
    RowId rowFrom(int rank, size_t offset) const;
    static int descends(RowId a, RowId b) { return a != NoRow && b != NoRow && a > b ? 1 : 0; }

    std::vector<Block> m_blocks;        // by block id
    std::vector<quint32> m_freeBlocks;  // ids of removed blocks
    std::vector<quint32> m_order;       // block ids by rank
    std::vector<int> m_counts;          // Fenwick tree of block sizes by rank, 1-based
    size_t m_topStep = 0;               // the highest power of two up to the block count
    // The block last located and its start: the rows a clerk works on lie
    // together, so most lookups find their block here, without the tree.
    mutable int m_fingerRank = -1;
    mutable int m_fingerStart = 0;
    // Block id by row id from m_firstRow on, while there is more than one block.
    RowId m_firstRow = 0;
    std::vector<quint32> m_blockOfRow;
    int m_size = 0;
    // Neighbouring pairs whose first row has the higher id (untagged sequences).
    int m_descents = 0;
    bool m_tagged = false;
};
