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

    // Keep the index valid after one row changed, was added or was removed.
    // A changed or added row goes after the rows with equal keys, or among
    // them by rankEqualsBy. insertRow gives the row's position.
    int insertRow(RowId row, const KeyReader& read);
    void removeRow(RowId row);
    // The same for a row the caller expects at position: found there, no lookup by row.
    void removeRowAt(int position, RowId row);
    // A row of the index whose values may have changed: it keeps its place
    // when its keys sort as before (only their cached values are renewed),
    // otherwise it moves to its new equals. False when nothing moved.
    bool updateRow(RowId row, const KeyReader& read);
    // The same for a row the caller expects at position (a dataset's current
    // row): found there, it needs no lookup by row. Gives the row's position
    // afterwards.
    int updateRowAt(int position, RowId row, const KeyReader& read);
    // From now on a changed or added row goes among its equals in the order
    // rank gives (the rows' natural order, as build() leaves them) instead
    // of after them.
    void rankEqualsBy(std::function<qint64(RowId row)> rank) { m_rank = std::move(rank); }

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
    // Whether the row going to place, whose keys are in slot, follows a row of equal keys.
    bool followsEqual(const RowSequence::Place& place, quint32 slot, qint64 lead) const;
    // Whether the row at place has the keys in slot (whose lead is lead).
    bool equalAt(const RowSequence::Place& place, quint32 slot, qint64 lead) const;
    // Where among its equals, the last of which is just before end, the row
    // whose keys are in slot goes by its rank.
    RowSequence::Place placeAmongEquals(const RowSequence::Place& end, RowId row, quint32 slot, qint64 lead) const;

    QList<IndexField> m_fields;
    RowSequence m_order;
    std::function<qint64(RowId row)> m_rank;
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
