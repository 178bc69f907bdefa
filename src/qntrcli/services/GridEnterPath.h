#pragma once

#include <QObject>
#include <QString>

#include <functional>

class GridTableView;
class TKeyControl;

// How Enter walks a grid in which the clerk types one column row after row:
// Enter goes down to the next row the path does not skip, from the last row
// back to the first, and edits the cell; entering the grid by keyboard goes
// to the first such row. The dialog's own Enter-as-Tab leaves the grid alone.
class TGridEnterPath : public QObject
{
    Q_OBJECT

public:
    struct TOptions
    {
        // The column entering the grid goes to, and Enter's column too
        // unless KeepColumn.
        QString Field;
        // Enter stays in the column being edited.
        bool KeepColumn = false;
        // Rows Enter passes over; it reads the row's fields, the dataset
        // being on that row.
        std::function<bool()> Skip;
        // A click on any cell edits Field's.
        bool ClickEditsField = false;
        // Entering the grid edits the first row's cell; when that cell cannot
        // be edited, the first Enter afterwards only ends the entering.
        bool EditOnEntering = false;
        // Leaving the grid clears its row selection.
        bool ClearSelectionOnLeave = false;
    };

    TGridEnterPath(GridTableView& Grid, TKeyControl* KeyControl, TOptions Options);

    // To the first row not skipped, in Field's column.
    void EnterGrid();
    // To the next row not skipped, wrapping round; stays when every row is
    // skipped. Ends the entering as well.
    void Next();
    // What Enter does: Next, unless it only ends the entering.
    void Enter();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool skipped(int Row) const;
    void moveTo(int Row, int Column);
    int fieldColumn() const;

    GridTableView& m_grid;
    TOptions m_options;
    bool m_entering = false;
};
