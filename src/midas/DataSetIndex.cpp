#include "midas/DataSetIndex.h"

#include "common/QntrAssert.h"
#include "midas/TextCollation.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace DataSetIndexUnit {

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

DataSetIndex::DataSetIndex(QList<IndexField> fields)
    : m_fields(std::move(fields))
{
}

DataSetIndex::CachedKey DataSetIndex::readKey(RowId row, int keyField, const KeyReader& read) const
{
    CachedKey key{read(row, keyField), std::nullopt};
    if (key.value.isString())
        key.textKey = TextSortKey(key.value.toString(), m_fields[keyField].caseInsensitive);
    return key;
}

int DataSetIndex::compareCached(const CachedKey& a, const CachedKey& b, int keyField) const
{
    const IndexField& field = m_fields[keyField];
    int result;
    if (a.textKey && b.textKey) {
        result = a.textKey->compare(*b.textKey);
        result = result < 0 ? -1 : (result > 0 ? 1 : 0);
        if (result == 0 && !field.caseInsensitive)
            result = CompareText(a.value.toString(), b.value.toString(), false);
    } else {
        result = CompareValues(a.value, b.value, field.caseInsensitive);
    }
    return field.descending ? -result : result;
}

const DataSetIndex::CachedKey& DataSetIndex::cached(int position, int keyField) const
{
    return m_keys[size_t(position) * size_t(m_fields.size()) + size_t(keyField)];
}

const Variant& DataSetIndex::keyAt(int position, int keyField) const
{
    QNTR_ASSERT(position >= 0 && position < size() && keyField >= 0 && keyField < m_fields.size(),
                QStringLiteral("Posición de índice fuera de rango"));
    return cached(position, keyField).value;
}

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
    std::stable_sort(permutation.begin(), permutation.end(), [&](size_t a, size_t b) {
        for (size_t f = 0; f < fieldCount; ++f) {
            if (const int c = compareCached(keys[a * fieldCount + f], keys[b * fieldCount + f], int(f)))
                return c < 0;
        }
        return false;
    });

    m_order.clear();
    m_order.reserve(rows.size());
    m_keys.clear();
    m_keys.reserve(keys.size());
    for (size_t source : permutation) {
        m_order.push_back(rows[source]);
        for (size_t f = 0; f < fieldCount; ++f)
            m_keys.push_back(std::move(keys[source * fieldCount + f]));
    }

    m_positionOfRow.clear();
    m_firstRow = 0;
    if (!m_order.empty()) {
        const auto [lowest, highest] = std::minmax_element(m_order.begin(), m_order.end());
        m_firstRow = *lowest;
        m_positionOfRow.assign(size_t(*highest - *lowest) + 1, -1);
    }
    for (size_t p = 0; p < m_order.size(); ++p) {
        int& slot = m_positionOfRow[m_order[p] - m_firstRow];
        QNTR_ASSERT(slot == -1, QStringLiteral("Una fila figura dos veces en el índice"));
        slot = int(p);
    }
}

void DataSetIndex::reindexPositionsFrom(int position)
{
    for (size_t p = size_t(position); p < m_order.size(); ++p)
        m_positionOfRow[m_order[p] - m_firstRow] = int(p);
}

int DataSetIndex::positionOf(RowId row) const
{
    return row >= m_firstRow && row - m_firstRow < m_positionOfRow.size() ? m_positionOfRow[row - m_firstRow] : -1;
}

void DataSetIndex::coverRow(RowId row)
{
    if (m_positionOfRow.empty()) {
        m_firstRow = row;
        m_positionOfRow.assign(1, -1);
    } else if (row < m_firstRow) {
        m_positionOfRow.insert(m_positionOfRow.begin(), size_t(m_firstRow - row), -1);
        m_firstRow = row;
    } else if (row - m_firstRow >= m_positionOfRow.size()) {
        m_positionOfRow.resize(size_t(row - m_firstRow) + 1, -1);
    }
}

int DataSetIndex::compareWithSearch(int position, const KeyList& keys, int count) const
{
    for (int f = 0; f < count; ++f) {
        if (const int c = compareCached(cached(position, f), keys[size_t(f)], f))
            return c;
    }
    return 0;
}

bool DataSetIndex::keyMatches(int position, int keyField, const Variant& key, bool caseInsensitive,
                              bool asPrefix) const
{
    const Variant& value = cached(position, keyField).value;
    if (asPrefix) {
        if (!value.isString())
            return false;
        const QString text = value.toString();
        const QString prefix = key.toString();
        return CompareText(QStringView(text).left(prefix.size()), prefix, caseInsensitive) == 0;
    }
    return CompareValues(value, key, caseInsensitive) == 0;
}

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
        if (keys[narrowing].isString() && caseInsensitive && !m_fields[narrowing].caseInsensitive)
            break;
        ++narrowing;
    }

    int low = 0;
    int high = size();
    if (narrowing > 0) {
        // Collation keys once per search, so that each step compares bytes.
        KeyList searchKeys;
        searchKeys.reserve(size_t(narrowing));
        for (int f = 0; f < narrowing; ++f)
            searchKeys.push_back(readKey(0, f, [&](RowId, int keyField) { return keys[keyField]; }));
        int first = 0, count = size();
        while (count > 0) {
            const int step = count / 2;
            if (compareWithSearch(first + step, searchKeys, narrowing) < 0) {
                first += step + 1;
                count -= step + 1;
            } else {
                count = step;
            }
        }
        low = first;
        count = size() - low;
        while (count > 0) {
            const int step = count / 2;
            if (compareWithSearch(first + step, searchKeys, narrowing) <= 0) {
                first += step + 1;
                count -= step + 1;
            } else {
                count = step;
            }
        }
        high = first;
    }

    for (int position = low; position < high; ++position) {
        bool all = true;
        for (int f = 0; f < keyCount && all; ++f)
            all = keyMatches(position, f, keys[f], caseInsensitive, lastIsPrefix && f == keyCount - 1);
        if (all)
            return position;
    }
    return -1;
}

void DataSetIndex::insertRow(RowId row, const KeyReader& read)
{
    removeRow(row);
    const size_t fieldCount = size_t(m_fields.size());
    KeyList keys;
    keys.reserve(fieldCount);
    for (size_t f = 0; f < fieldCount; ++f)
        keys.push_back(readKey(row, int(f), read));

    // After every row whose keys are less than or equal to the new ones.
    int first = 0, count = size();
    while (count > 0) {
        const int step = count / 2;
        int c = 0;
        for (size_t f = 0; f < fieldCount && c == 0; ++f)
            c = compareCached(cached(first + step, int(f)), keys[f], int(f));
        if (c <= 0) {
            first += step + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }

    m_order.insert(m_order.begin() + first, row);
    m_keys.insert(m_keys.begin() + ptrdiff_t(size_t(first) * fieldCount),
                  std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
    coverRow(row);
    reindexPositionsFrom(first);
}

void DataSetIndex::removeRow(RowId row)
{
    const int position = positionOf(row);
    if (position < 0)
        return;
    const size_t fieldCount = size_t(m_fields.size());
    m_order.erase(m_order.begin() + position);
    const auto keysBegin = m_keys.begin() + ptrdiff_t(size_t(position) * fieldCount);
    m_keys.erase(keysBegin, keysBegin + ptrdiff_t(fieldCount));
    m_positionOfRow[row - m_firstRow] = -1;
    reindexPositionsFrom(position);
}
