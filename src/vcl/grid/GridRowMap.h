#pragma once

#include <QString>

#include <utility>
#include <vector>

class TClientDataSet;

// One group row of a grouped grid: the rows of the dataset's view from
// start to end (inclusive) share the values of the first level + 1 group
// fields; the group row shows text ("Localidad : Rosario"), then summaries
// over its rows ("  (Suma Importe = 30,00)", empty without any). With group
// footers the summaries stand under their columns in the group's footer
// row instead, each column's as the footer shows it.
struct GridGroupRow
{
    int level = 0;
    int start = 0;
    int end = 0;
    QString text;
    QString summaries;
    std::vector<std::pair<int, QString>> columnSummaries;
};

// The detail rows of one expanded master row: positions in the detail
// dataset's view, shown under a row of the detail level's captions.
struct GridDetailRows
{
    int master = 0;
    std::vector<int> details;
};

// A row of a grid that is not a row of its dataset: a group row, a group's
// footer row, the caption row of an expanded master's detail level, one of
// its detail rows, or the row being inserted into the dataset (one of its
// rows only once posted).
struct GridInsertedRow
{
    int anchor = 0;  // the dataset position it comes before
    int group = -1;  // index into Groups(), or -1
    int master = -1; // detail level rows: the master's position, else -1
    int detail = -1; // detail rows: the detail dataset's position; -1 on the caption row
    bool newRecord = false;
    int footer = -1; // a group's footer row: index into Groups(), else -1
};

// The rows of a grid over the rows of its dataset's view: without groups or
// expanded masters the same rows; each group's row comes right before its
// first data row (groups are always expanded), with group footers its footer
// row right after its last (and after that row's detail level), an expanded
// master's detail level right after it, and a row being inserted where it
// will land: right before the data row it is inserted at, after the last one
// when appended. Positions are the dataset's, rows the view's.
class GridRowMap
{
public:
    bool Grouped() const { return !m_groups.empty(); }
    bool HasDetailRows() const { return !m_details.empty(); }
    const std::vector<GridGroupRow>& Groups() const { return m_groups; }
    // Groups in the order the view shows them: by start, outer level first.
    void SetGroups(std::vector<GridGroupRow> groups);
    // The group's rows changed their values, not their places.
    void SetGroupSummaries(int group, QString summaries, std::vector<std::pair<int, QString>> columnSummaries);
    // Each group closes with a footer row.
    void SetGroupFooters(bool shown);
    bool GroupFooters() const { return m_groupFooters; }
    // The groups holding a dataset position, one a level, as indexes into Groups().
    std::vector<int> GroupsOf(int position) const;
    // Masters in the order of their positions.
    void SetDetails(std::vector<GridDetailRows> details);
    // The row being inserted comes before the data row of anchor (anchor is
    // the count of positions for an append); -1: no row is being inserted.
    void SetNewRow(int anchor);
    // The row showing the row being inserted, -1 without one.
    int NewRow() const;

    // The rows of the first positions, with the rows they bring along.
    int RowCount(int positions) const { return positions + insertedUpTo(positions); }
    // The row shown at row when it is not a dataset row, else nullptr.
    const GridInsertedRow* InsertedAt(int row) const;
    // The group shown at row, nullptr for any other row.
    const GridGroupRow* GroupAt(int row) const;
    // The group whose footer is shown at row, nullptr for any other row.
    const GridGroupRow* FooterAt(int row) const;
    // The dataset position shown at row, -1 for an inserted row (the row
    // being inserted too).
    int PositionAt(int row) const;
    // The row showing a dataset position (-1 stays -1).
    int RowOf(int position) const;
    // The row of each group, for spanning.
    std::vector<int> GroupRows() const;

private:
    void merge();
    // How many inserted rows come before the data row of position.
    int insertedUpTo(int position) const;

    std::vector<GridGroupRow> m_groups;
    std::vector<GridDetailRows> m_details;
    std::vector<GridInsertedRow> m_inserted;
    bool m_groupFooters = false;
    int m_newRowAnchor = -1;
    int m_newRowIndex = -1; // into m_inserted
};

// The group rows of a dataset ordered by the group fields: a new group starts
// at every change of the value of a field or of a field before it. Reads each
// row once through the record switch; captions name the fields in the texts
// ("Localidad : Rosario").
std::vector<GridGroupRow> BuildGridGroups(TClientDataSet& dataSet, const std::vector<int>& fieldIndexes,
                                          const std::vector<QString>& captions);
