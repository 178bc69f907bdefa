#pragma once

#include "common/Variant.h"
#include "midas/RowSequence.h"

#include <QCollatorSortKey>
#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct IndexField
{
    QString name;
    bool descending = false;
    bool caseInsensitive = false;
};

// Reads the field list of an index ("A;B;C", as IndexFieldNames gives it) with
// the descending and case-insensitive lists of an index definition; names in
// those lists match case-insensitively. The two flags apply to every field.
QList<IndexField> ParseIndexFields(const QString& fields, const QString& descFields = {},
                                   const QString& caseInsFields = {}, bool allDescending = false,
                                   bool allCaseInsensitive = false);

// An order of a dataset's rows: the row ids in a RowSequence with each row's
// key values cached, so that positions and searches need no access to the
// rows. A change costs O(log n): nothing shifts every later position.
class DataSetIndex
{
public:
    using RowId = quint32;
    using KeyReader = std::function<Variant(RowId row, int keyField)>;

    explicit DataSetIndex(QList<IndexField> fields);

    const QList<IndexField>& fields() const { return m_fields; }

    // Sorts rows (stable: equal keys keep their given order), caching each
    // row's key values; one sort, n log n compares, no row copied.
    void build(std::vector<RowId> rows, const KeyReader& read);
    const RowSequence& order() const { return m_order; }
    int size() const { return m_order.size(); }
    // Position of row in order(), -1 when absent.
    int positionOf(RowId row) const;
    // Whether row is in order(), without finding its position.
    bool contains(RowId row) const;
    // Starts fetching where the row's keys and block are, before a change of
    // the row: in a large index they are far off in memory.
    void prefetch(RowId row) const
    {
        if (row >= m_firstRow && row - m_firstRow < m_slotOfRow.size())
            __builtin_prefetch(m_slotOfRow.data() + (row - m_firstRow));
        m_order.prefetch(row);
    }
    // The cached key value of the row at position.
    const Variant& keyAt(int position, int keyField) const;

    // First position whose leading keys equal keys (keys.size() <= fields().size()).
    // partialKey: the last key, when text, matches as a prefix. caseInsensitive:
    // texts compare without regard to case for this search. Binary search over
    // the leading keys that the index's own order can narrow; -1 when none.
    int find(const VariantArray& keys, bool caseInsensitive, bool partialKey) const;
    // The positions [first, end) of the rows whose leading keys equal keys as
    // the index orders them (keys.size() <= fields().size()); first == end
    // when none.
    std::pair<int, int> equalRange(const VariantArray& keys) const;

    // Keep the index valid after one row changed, was added or was removed.
    // A changed or added row goes after the rows with equal keys. insertRow
    // gives the row's position.
    int insertRow(RowId row, const KeyReader& read);
    void removeRow(RowId row);
    // The same for a row the caller expects at position: found there, no lookup by row.
    void removeRowAt(int position, RowId row);
    // A row of the index whose values may have changed: it keeps its place
    // when its keys sort as before (only their cached values are renewed),
    // otherwise it moves after its new equals. False when nothing moved.
    bool updateRow(RowId row, const KeyReader& read);
    // The same for a row the caller expects at position (a dataset's current
    // row): found there, it needs no lookup by row. Gives the row's position
    // afterwards.
    int updateRowAt(int position, RowId row, const KeyReader& read);
    // Puts rows with equal keys back in the order rank gives them (their
    // natural order), as build() orders them; a change puts a row after its
    // equals instead. Costs nothing unless a change placed a row beside an
    // equal one since the index was built or last put in order.
    void orderEqualsBy(const std::function<qint64(RowId row)>& rank);
    // Whether rows of equal keys rank by id in their natural order (rows read
    // or appended): a row placed after equals of lower ids is in that order
    // already, and orderEqualsBy need not look at it.
    void setEqualsRankById(bool byId) { m_equalsRankById = byId; }
    // Whether rows of equal keys are all in the order build() gave them: no
    // change placed a row beside an equal one since then.
    bool equalsInBuiltOrder() const { return m_placedAfterEquals.empty() && !m_manyPlacedAfterEquals; }

private:
    struct CachedKey
    {
        Variant value;
        std::optional<QCollatorSortKey> textKey;
        // An integer or amount, whose keys of one kind compare as numbers.
        qint64 number = 0;
    };
    using KeyList = std::vector<CachedKey>;
    // While every first key is Null or a number of one kind (an integer or
    // amount column, the usual sort of a browser), each row's first key is
    // also kept as a 64-bit lead beside the row in its block, Null as the
    // lowest: a search compares leads, read in a row, and reads a row's keys,
    // far off in memory, only when two leads are equal. A first key of any
    // other kind turns leads off until the index is built again.
    static constexpr qint64 NullLead = std::numeric_limits<qint64>::min();
    static constexpr quint32 NoSlot = 0xFFFFFFFFu;

    CachedKey readKey(RowId row, int keyField, const KeyReader& read) const;
    CachedKey makeKey(Variant value, int keyField) const;
    KeyList readKeys(RowId row, const KeyReader& read) const;
    int compareCached(const CachedKey& a, const CachedKey& b, int keyField) const;
    // Compares cached keys with keys[0..count) in the index's order.
    int compareWithSearch(const CachedKey* cachedKeys, const KeyList& keys, int count) const;
    bool keyMatches(RowId row, int keyField, const Variant& key, bool caseInsensitive, bool asPrefix) const;
    const CachedKey& cached(RowId row, int keyField) const;
    const CachedKey* keysOf(RowId row) const { return slotKeys(slotOf(row)); }
    // The first position whose keys the predicate rejects (it accepts those of a
    // prefix of the order): by the blocks' last keys, then inside one block.
    // With a target lead, a row whose lead differs from it is told apart
    // without reading its keys.
    template <class Predicate>
    int partitionPoint(Predicate before, const qint64* target = nullptr) const;
    // The same as a block and an offset in it (the block count when past the last block).
    template <class Predicate>
    RowSequence::Place partitionPlace(Predicate before, const qint64* target) const;
    static qint64 leadOf(const CachedKey& first);
    // The range of rows whose first key is the number lead, found by the leads
    // alone; none when the leads cannot tell (then the keys must be compared).
    std::optional<std::pair<int, int>> leadRange(const Variant& key) const;
    // The first position whose lead sorts after lead (orEqual) or not before it.
    int leadPosition(qint64 lead, bool orEqual) const;
    // Whether a first key can stand beside the leads kept so far.
    bool fitsLeads(const CachedKey& first) const;
    // Turns leads off when a stored first key does not fit them.
    void noteLead(const CachedKey& first);
    // Keeps each block's last keys after a change of the order.
    void followChange(const RowSequence::BlockChange& change);
    void refreshFence(int rank);
    void rebuildFences();
    quint32 slotOf(RowId row) const;
    void storeKeys(RowId row, KeyList keys);
    void dropKeys(RowId row, quint32 slot);
    int placeRow(RowId row, KeyList keys);
    // Puts a row whose keys are in slot after its equals; its position.
    int placeSlot(RowId row, quint32 slot);
    // The row in slot, at place (when known), with its new values read; its
    // position afterwards (-1: not known).
    int update(RowId row, quint32 slot, const RowSequence::Place* place, int position, const KeyReader& read,
               bool& moved);

    bool sameKeys(const CachedKey* a, const CachedKey* b) const;
    // Whether the row going to place, whose keys are in slot, follows a row of
    // equal keys, and where that row is.
    bool followsEqual(const RowSequence::Place& place, quint32 slot, qint64 lead, RowSequence::Place& previous) const;
    // Remembers a row placed after an equal one unless that keeps the equals
    // in their natural order.
    void notePlacedAfterEqual(RowId row, quint32 slot, const RowSequence::Place& place,
                              const RowSequence::Place& previous);

    QList<IndexField> m_fields;
    RowSequence m_order;
    // Puts the run of equal keys from position first on, as (0, row) pairs,
    // in the order rank gives.
    void orderRun(int first, std::vector<std::pair<qint64, RowId>>& run, const std::function<qint64(RowId row)>& rank);
    // The rows a change placed after an equal one: the runs of equals that may
    // be out of their natural order. Past a bound every run is looked at.
    struct PlacedRow
    {
        RowId row;
        quint32 slot;
        quint32 block; // where it was placed, by the block's lasting name and offset
        int offset;
    };
    std::vector<PlacedRow> m_placedAfterEquals;
    // By slot: whether its row is in m_placedAfterEquals. A run holding such a
    // row may be out of order, so a row placed after it is remembered too.
    std::vector<quint8> m_slotPlacedAfterEquals;
    bool m_equalsRankById = false;
    // Puts the run of equal numbers around place, all in its block, in the
    // order rank gives; false when the run is not a run of one number key
    // inside one block (the general search then follows it).
    bool orderRunInBlock(const RowSequence::Place& place, const std::function<qint64(RowId row)>& rank);
    bool m_manyPlacedAfterEquals = false;
    // The keys of each block's last row, by block rank: a search narrows to one
    // block without touching the rows of the others.
    std::vector<CachedKey> m_fences;
    std::vector<qint64> m_fenceLeads; // by block rank
    bool m_leadsOn = true;
    VarType m_leadKind = VarType::Unassigned; // the numbers' kind, Unassigned until one is seen
    // Key values in slots of fields().size() entries, in chunks of ChunkSlots
    // slots that never move: a growing index copies no keys.
    static constexpr quint32 ChunkSlots = 4096;
    CachedKey* slotKeys(quint32 slot) const;
    quint32 newSlot();
    std::vector<std::unique_ptr<CachedKey[]>> m_keyChunks;
    quint32 m_slotCount = 0;
    std::vector<quint32> m_freeSlots;
    // Slot by row id from m_firstRow on; NoSlot for rows not in the index.
    // The rows of a detail of one master row are a narrow band of ids.
    RowId m_firstRow = 0;
    std::vector<quint32> m_slotOfRow;
};
