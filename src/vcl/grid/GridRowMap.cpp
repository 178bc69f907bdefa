/*
 * Translates between positions in a dataset and rows on screen when the grid shows extra rows
 * between the records: group headers, group footers, master-detail rows and a row being inserted.
 * The setters that change which rows exist store their part and call merge(), which rebuilds one
 * list ordered by anchor, the position of the record each extra row stands before. The lookups are
 * binary searches over that list. They rest on one rule: the k-th extra row appears at row anchor
 * + k.
 */
#include "vcl/grid/GridRowMap.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/grid/GridRowDisplay.h"

#include <algorithm>
#include <tuple>

// The groups must come ordered by start, outer level first, as BuildGridGroups() makes them;
// GroupsOf() searches them in that order.
void GridRowMap::SetGroups(std::vector<GridGroupRow> groups)
{
    m_groups = std::move(groups);
    merge();
}

void GridRowMap::SetGroupSummaries(int group, QString summaries, std::vector<std::pair<int, QString>> columnSummaries)
{
    // Summaries change what a row says and not which rows exist, so no merge is needed. group must
    // be a valid index into the current groups.
    m_groups[size_t(group)].summaries = std::move(summaries);
    m_groups[size_t(group)].columnSummaries = std::move(columnSummaries);
}

void GridRowMap::SetGroupFooters(bool shown)
{
    if (m_groupFooters == shown)
        return;
    m_groupFooters = shown;
    merge();
}

std::vector<int> GridRowMap::GroupsOf(int position) const
{
    std::vector<int> found;
    if (position < 0)
        return found;
    // Groups run by start, outer first: walking back from the last one that
    // starts by the position, the first of each level that reaches it holds it.
    const auto after = std::upper_bound(m_groups.begin(), m_groups.end(), position,
                                        [](int value, const GridGroupRow& group) { return value < group.start; });
    // Take group 0 at level 0 over positions 0 to 9, and groups 1 and 2 at level 1 over 0 to 4 and
    // 5 to 9. For position 7 the walk takes group 2, skips group 1, which ends at 4, takes group 0
    // and stops; reversed, the result is {0, 2}.
    for (int k = int(after - m_groups.begin()) - 1; k >= 0; --k) {
        const GridGroupRow& group = m_groups[size_t(k)];
        if (group.end < position || (!found.empty() && group.level >= m_groups[size_t(found.back())].level))
            continue;
        found.push_back(k);
        if (group.level == 0)
            break;
    }
    std::reverse(found.begin(), found.end());
    return found;
}

void GridRowMap::SetDetails(std::vector<GridDetailRows> details)
{
    m_details = std::move(details);
    merge();
}

// A negative anchor takes the new row away again.
void GridRowMap::SetNewRow(int anchor)
{
    m_newRowAnchor = anchor;
    merge();
}

int GridRowMap::NewRow() const
{
    return m_newRowIndex < 0 ? -1 : m_inserted[size_t(m_newRowIndex)].anchor + m_newRowIndex;
}

void GridRowMap::merge()
{
    // At one place a master's detail level (it belongs to the row before)
    // comes first, then the footers of the groups ending before it, inner
    // first, then the groups starting there, outer first, then the row being
    // inserted: it lands right before the data row.
    enum Kind { DetailLevel, Footer, Group };
    struct Placed
    {
        // The record position the row is shown before; a row that follows the last record has the
        // record count as its anchor.
        int anchor;
        int kind;
        int order; // within one kind at one place
        GridInsertedRow row;
    };
    std::vector<Placed> placed;
    for (const GridDetailRows& rows : m_details) {
        // Detail rows follow their master, which is the same as standing before the next record.
        const int anchor = rows.master + 1;
        int order = 0;
        placed.push_back({anchor, DetailLevel, order++, {anchor, -1, rows.master, -1}});
        for (int detail : rows.details)
            placed.push_back({anchor, DetailLevel, order++, {anchor, -1, rows.master, detail}});
    }
    for (size_t group = 0; group < m_groups.size(); ++group) {
        const GridGroupRow& row = m_groups[group];
        placed.push_back({row.start, Group, int(group), {row.start, int(group), -1, -1}});
        if (m_groupFooters) {
            GridInsertedRow footer{row.end + 1};
            // Multiplying the level by the number of groups keeps the levels apart, since a
            // group's index is always smaller. With 3 groups, a footer of level 1 and index 2 gets
            // -1 and one of level 0 and index 0 gets 0, so the inner one comes first.
            footer.footer = int(group);
            // Inner levels close first; of one level, the earlier group.
            placed.push_back({row.end + 1, Footer, -row.level * int(m_groups.size()) + int(group), footer});
        }
    }
    // Every lookup depends on this order by anchor; without it the binary searches would miss
    // rows.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.anchor, a.kind, a.order) < std::tie(b.anchor, b.kind, b.order);
    });
    m_inserted.clear();
    m_inserted.reserve(placed.size() + 1);
    for (const Placed& row : placed)
        m_inserted.push_back(row.row);
    // The new row is left out of the sort and put in afterwards. The upper bound sets it behind
    // all rows with the same anchor, and its index is taken before the insertion makes the
    // iterator invalid.
    m_newRowIndex = -1;
    if (m_newRowAnchor < 0)
        return;
    const auto after = std::upper_bound(m_inserted.begin(), m_inserted.end(), m_newRowAnchor,
                                        [](int value, const GridInsertedRow& row) { return value < row.anchor; });
    m_newRowIndex = int(after - m_inserted.begin());
    m_inserted.insert(after, GridInsertedRow{m_newRowAnchor, -1, -1, -1, true});
}

// Counts the extra rows shown above the record at this position; those anchored at the position
// itself stand before it and are included.
int GridRowMap::insertedUpTo(int position) const
{
    const auto after = std::upper_bound(m_inserted.begin(), m_inserted.end(), position,
                                        [](int value, const GridInsertedRow& row) { return value < row.anchor; });
    return int(after - m_inserted.begin());
}

const GridInsertedRow* GridRowMap::InsertedAt(int row) const
{
    if (m_inserted.empty() || row < 0)
        return nullptr;
    // The k-th inserted row is shown at row anchor + k.
    int low = 0;
    int high = int(m_inserted.size()) - 1;
    // Anchors never fall and k rises by one, so anchor + k strictly increases and can be searched.
    // Anchors 0, 0 and 5 show at rows 0, 1 and 7. The pointer returned is good only until the next
    // merge().
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int insertedRow = m_inserted[size_t(middle)].anchor + middle;
        if (insertedRow == row)
            return &m_inserted[size_t(middle)];
        if (insertedRow < row)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

const GridGroupRow* GridRowMap::GroupAt(int row) const
{
    const GridInsertedRow* inserted = InsertedAt(row);
    return inserted && inserted->group >= 0 ? &m_groups[size_t(inserted->group)] : nullptr;
}

const GridGroupRow* GridRowMap::FooterAt(int row) const
{
    const GridInsertedRow* inserted = InsertedAt(row);
    return inserted && inserted->footer >= 0 ? &m_groups[size_t(inserted->footer)] : nullptr;
}

int GridRowMap::PositionAt(int row) const
{
    if (m_inserted.empty() || row < 0)
        return row;
    // Extra rows must be ruled out first: the search below assumes a data row and would give a
    // neighbouring record's position for any other.
    if (InsertedAt(row))
        return -1;
    // The data row's position p satisfies p + insertedUpTo(p) == row, and
    // insertedUpTo grows with p, so p is found between row - inserted and row.
    int low = std::max(0, row - int(m_inserted.size()));
    int high = row;
    // With anchors 0, 0 and 5, row 8 is searched between 5 and 8: position 6 gives 6 + 3 = 9,
    // which is not below 8, and position 5 gives 5 + 3 = 8, so the result is 5. There is no check
    // against the record count.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (middle + insertedUpTo(middle) < row)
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
    // The inverse of PositionAt(): with anchors 0, 0 and 5, position 4 is at row 6 and position 5
    // at row 8.
    return position + insertedUpTo(position);
}

std::vector<int> GridRowMap::GroupRows() const
{
    std::vector<int> rows;
    for (size_t k = 0; k < m_inserted.size(); ++k) {
        if (m_inserted[k].group >= 0)
            rows.push_back(m_inserted[k].anchor + int(k));
    }
    return rows;
}

std::vector<GridGroupRow> BuildGridGroups(TClientDataSet& dataSet, const std::vector<int>& fieldIndexes,
                                          const std::vector<QString>& captions)
{
    // The records must already be sorted by the group fields, because a value that comes back
    // later opens a new group. captions needs an entry for every field.
    std::vector<GridGroupRow> groups;
    const int levels = int(fieldIndexes.size());
    const int count = dataSet.RecordCount();
    if (levels == 0 || count == 0)
        return groups;
    std::vector<Variant> previous(static_cast<size_t>(levels));
    std::vector<size_t> open(static_cast<size_t>(levels), 0); // the group of each level the walk is in
    for (int position = 0; position < count; ++position) {
        dataSet.withRecord(position, [&] {
            // The first record opens every level, so the still empty previous values are never
            // compared. Later records start from levels, meaning that nothing changed.
            int changedLevel = position == 0 ? 0 : levels;
            std::vector<Variant> values(static_cast<size_t>(levels));
            for (int level = 0; level < levels; ++level) {
                values[size_t(level)] = dataSet.Fields(fieldIndexes[size_t(level)])->Value();
                // Keeps the outermost level that differs. The loop still reads the inner values,
                // as the next record is compared with them.
                if (level < changedLevel && values[size_t(level)] != previous[size_t(level)])
                    changedLevel = level;
            }
            // A change closes and reopens its own level and all inner ones, even where the inner
            // value stays the same. Records (A,x), (A,y), (B,y) give A over 0 to 1, x over 0, y
            // over 1, then B and a second y over 2.
            for (int level = changedLevel; level < levels; ++level) {
                if (position > 0)
                    groups[open[size_t(level)]].end = position - 1;
                const QString text = GridCellText(*dataSet.Fields(fieldIndexes[size_t(level)]));
                open[size_t(level)] = groups.size();
                // The end is set to the last record for now; groups still open when the walk
                // finishes keep it and need no closing.
                groups.push_back(GridGroupRow{level, position, count - 1, captions[size_t(level)] + QStringLiteral(" : ") + text, {}, {}});
            }
            previous = std::move(values);
        });
    }
    return groups;
}
