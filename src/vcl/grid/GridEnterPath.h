#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class GridTableView;
class TKeyControl;

// How Enter walks the cells a clerk types in a grid, in place of the window's
// Enter-as-Tab, which leaves the grid alone. Enter in a cell's editor goes on
// once the editor has written its cell, and not at all when the field refused
// the value: the clerk mends it where it is.
class GridEnterPath : public QObject
{
    Q_OBJECT

public:
    enum class Walk
    {
        // Enter goes down a column to the next row the path does not skip,
        // from the last row back to the first; entering the grid by keyboard
        // goes to the first such row.
        Down,
        // Enter and Right walk the editable cells of a row left to right, on
        // into the next row; past the last row, or in a grid with no row, the
        // grid appends one by its rule (SetAppendRow). Left walks back.
        Across,
    };

    struct Options
    {
        Walk walk = Walk::Down;
        // Down: the column entering the grid goes to, and Enter's column too
        // unless keepColumn. None: entering leaves the current cell alone.
        QString field{};
        // Down: Enter stays in the column being edited.
        bool keepColumn = false;
        // Down: rows Enter passes over; it reads the row's fields, the
        // dataset being on that row.
        std::function<bool()> skip{};
        // Down: a click on any cell edits field's.
        bool clickEditsField = false;
        // Down: entering the grid edits the first row's cell; when that cell
        // cannot be edited, the first Enter afterwards only ends the entering.
        bool editOnEntering = false;
        // Leaving the grid clears its row selection.
        bool clearSelectionOnLeave = false;
        // Set: the keys walk only while this holds (a window that only shows
        // its rows leaves them to the grid).
        std::function<bool()> active{};
    };

    GridEnterPath(GridTableView& grid, TKeyControl* keyControl, Options options);

    // Down: to the first row not skipped, in field's column.
    void EnterGrid();
    // To the next cell of the walk (Down: wrapping round, staying when every
    // row is skipped). Ends the entering as well.
    void Next();
    // Across: to the editable cell before the current one; stays on the
    // first row's first.
    void Prior();
    // What Enter does: Next, unless it only ends the entering.
    void Enter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool active() const;
    bool skipped(int row) const;
    void moveTo(int row, int column);
    int fieldColumn() const;
    QList<int> editableColumns() const;
    void nextDown();
    void nextAcross();
    void appendAcross();
    // Enter in a cell's editor: the walk goes on after the editor's write.
    void enterAfterWrite();
    void enterUnlessRefused();

    GridTableView& m_grid;
    Options m_options;
    bool m_entering = false;
    // Enter came while the cell's value was still being written.
    bool m_enterAwaitsWrite = false;
};
