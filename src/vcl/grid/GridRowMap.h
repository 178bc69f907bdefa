#pragma once

#include <QString>

#include <vector>

class TClientDataSet;

// One group row of a grouped grid: the rows of the dataset's view from
// start to end (inclusive) share the values of the first level + 1 group
// fields; text is what the group row shows.
struct GridGroupRow
{
    int level = 0;
    int start = 0;
    int end = 0;
    QString text;
};

// The rows of a grid over the rows of its dataset's view: without groups the
// same rows; with groups, each group's row comes right before its first data
// row (groups are always expanded). Positions are the dataset's, rows the view's.
class GridRowMap
{
public:
    bool Grouped() const { return !m_groups.empty(); }
    const std::vector<GridGroupRow>& Groups() const { return m_groups; }
    // Groups in the order the view shows them: by start, outer level first.
    void SetGroups(std::vector<GridGroupRow> groups);
    void Clear() { m_groups.clear(); }

    int RowCount(int positions) const { return positions + int(m_groups.size()); }
    // The group shown at row, nullptr for a data row.
    const GridGroupRow* GroupAt(int row) const;
    // The dataset position shown at row, -1 for a group row.
    int PositionAt(int row) const;
    // The row showing a dataset position (-1 stays -1).
    int RowOf(int position) const;
    // The first row of each group, for spanning.
    std::vector<int> GroupRows() const;

private:
    // How many group rows come before the data row of position.
    int groupsUpTo(int position) const;

    std::vector<GridGroupRow> m_groups;
};

// The group rows of a dataset ordered by the group fields: a new group starts
// at every change of the value of a field or of a field before it. Reads each
// row once through the record switch; captions name the fields in the texts
// ("Localidad : Rosario").
std::vector<GridGroupRow> BuildGridGroups(TClientDataSet& dataSet, const std::vector<int>& fieldIndexes,
                                          const std::vector<QString>& captions);
