#pragma once

#include "common/Variant.h"
#include "midas/RowSequence.h"

#include <QCollatorSortKey>
#include <QList>
#include <QString>

#include <functional>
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
    // The cached key value of the row at position.
    const Variant& keyAt(int position, int keyField) const;

    // First position whose leading keys equal keys (keys.size() <= fields().size()).
    // partialKey: the last key, when text, matches as a prefix. caseInsensitive:
    // texts compare without regard to case for this search. Binary search over
    // the leading keys that the index's own order can narrow; -1 when none.
    int find(const VariantArray& keys, bool caseInsensitive, bool partialKey) const;

    // Keep the index valid after one row changed, was added or was removed.
    // A changed or added row goes after the rows with equal keys.
    void insertRow(RowId row, const KeyReader& read);
    void removeRow(RowId row);
    // A row of the index whose values may have changed: it keeps its place
    // when its keys sort as before (only their cached values are renewed),
    // otherwise it moves after its new equals. False when nothing moved.
    bool updateRow(RowId row, const KeyReader& read);

private:
    struct CachedKey
    {
        Variant value;
        std::optional<QCollatorSortKey> textKey;
        // An integer or amount, whose keys of one kind compare as numbers.
        qint64 number = 0;
    };
    using KeyList = std::vector<CachedKey>;
    // The first key of a row, when a number, kept apart from the rest in a
    // small array by slot: a search inside a block reads it instead of the
    // whole key, far off in memory, of every row it passes.
    struct LeadKey
    {
        qint64 number = 0;
        VarType type = VarType::Unassigned;
    };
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
    // With target's lead, a row whose lead number differs from it is told
    // apart without reading its keys.
    template <class Predicate>
    int partitionPoint(Predicate before, const LeadKey* target = nullptr) const;
    LeadKey leadOf(const CachedKey* keys) const;
    // A lead that is no number tells no row apart: a search for it reads no leads.
    static const LeadKey* leadTarget(const LeadKey& lead)
    {
        return lead.type == VarType::Unassigned ? nullptr : &lead;
    }
    int compareLeads(const LeadKey& a, const LeadKey& b) const;
    void setLead(quint32 slot);
    // Keeps each block's last keys after a change of the order.
    void followChange(const RowSequence::BlockChange& change);
    void refreshFence(int rank);
    void rebuildFences();
    quint32 slotOf(RowId row) const;
    void storeKeys(RowId row, KeyList keys);
    void dropKeys(RowId row);
    void placeRow(RowId row, KeyList keys);

    QList<IndexField> m_fields;
    RowSequence m_order;
    // The keys of each block's last row, by block rank: a search narrows to one
    // block without touching the rows of the others.
    std::vector<CachedKey> m_fences;
    // Key values in slots of fields().size() entries, in chunks of ChunkSlots
    // slots that never move: a growing index copies no keys.
    static constexpr quint32 ChunkSlots = 4096;
    CachedKey* slotKeys(quint32 slot) const;
    quint32 newSlot();
    std::vector<std::unique_ptr<CachedKey[]>> m_keyChunks;
    std::vector<LeadKey> m_leads; // by slot
    quint32 m_slotCount = 0;
    std::vector<quint32> m_freeSlots;
    // Slot by row id from m_firstRow on; NoSlot for rows not in the index.
    // The rows of a detail of one master row are a narrow band of ids.
    RowId m_firstRow = 0;
    std::vector<quint32> m_slotOfRow;
};
