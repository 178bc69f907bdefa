#include "GridRowMap.h"

#include "ClientDataSet.h"
#include "Field.h"

#include <algorithm>

void GridRowMap::SetGroups(std::vector<GridGroupRow> groups) { m_groups = std::move(groups); }

int GridRowMap::groupsUpTo(int position) const
{
    // Groups are ordered by start: those starting at or before position precede its row.
    const auto after = std::upper_bound(m_groups.begin(), m_groups.end(), position,
                                        [](int value, const GridGroupRow& group) { return value < group.start; });
    return int(after - m_groups.begin());
}

const GridGroupRow* GridRowMap::GroupAt(int row) const
{
    if (m_groups.empty() || row < 0)
        return nullptr;
    // The k-th group is shown at row start + k.
    int low = 0;
    int high = int(m_groups.size()) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int groupRow = m_groups[size_t(middle)].start + middle;
        if (groupRow == row)
            return &m_groups[size_t(middle)];
        if (groupRow < row)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

int GridRowMap::PositionAt(int row) const
{
    if (m_groups.empty() || row < 0)
        return row;
    if (GroupAt(row))
        return -1;
    // The data row's position p satisfies p + groupsUpTo(p) == row; groupsUpTo
    // grows with p, so p is found by searching p in [row - groups, row].
    int low = std::max(0, row - int(m_groups.size()));
    int high = row;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (middle + groupsUpTo(middle) < row)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int GridRowMap::RowOf(int position) const
{
    if (position < 0)
        return -1;
    return position + groupsUpTo(position);
}

std::vector<int> GridRowMap::GroupRows() const
{
    std::vector<int> rows;
    rows.reserve(m_groups.size());
    for (size_t k = 0; k < m_groups.size(); ++k)
        rows.push_back(m_groups[k].start + int(k));
    return rows;
}

std::vector<GridGroupRow> BuildGridGroups(TClientDataSet& dataSet, const std::vector<int>& fieldIndexes,
                                          const std::vector<QString>& captions)
{
    std::vector<GridGroupRow> groups;
    const int levels = int(fieldIndexes.size());
    const int count = dataSet.RecordCount();
    if (levels == 0 || count == 0)
        return groups;
    std::vector<Variant> previous(static_cast<size_t>(levels));
    std::vector<size_t> open(static_cast<size_t>(levels), 0); // the group of each level the walk is in
    for (int position = 0; position < count; ++position) {
        dataSet.withRecord(position, [&] {
            int changedLevel = position == 0 ? 0 : levels;
            std::vector<Variant> values(static_cast<size_t>(levels));
            for (int level = 0; level < levels; ++level) {
                values[size_t(level)] = dataSet.Fields(fieldIndexes[size_t(level)])->Value();
                if (level < changedLevel && values[size_t(level)] != previous[size_t(level)])
                    changedLevel = level;
            }
            for (int level = changedLevel; level < levels; ++level) {
                if (position > 0)
                    groups[open[size_t(level)]].end = position - 1;
                const QString text = dataSet.Fields(fieldIndexes[size_t(level)])->DisplayText();
                open[size_t(level)] = groups.size();
                groups.push_back(GridGroupRow{level, position, count - 1, captions[size_t(level)] + QStringLiteral(" : ") + text});
            }
            previous = std::move(values);
        });
    }
    return groups;
}
