#pragma once

#include "midas/ClientDataSet.h"

#include <QPointer>

#include <memory>

// Finds which row stands at a position of a dataset's view, and where a row
// stands, without moving the dataset's cursor or firing its events: the grid
// asks this while the clerk's cursor must stay put. A browsing dataset answers
// from its own view; one being edited or inserted into, through a private
// clone cursor that follows the dataset's index and filter; Invalidate() after
// every change of the dataset's rows or order makes the next question rebuild
// it. A filter given only through OnFilterRecord is shared with the clone, so
// such handlers must read the dataset they are handed, not a captured one.
class GridRowLocator
{
public:
    GridRowLocator();
    ~GridRowLocator();
    GridRowLocator(const GridRowLocator&) = delete;
    GridRowLocator& operator=(const GridRowLocator&) = delete;

    void SetDataSet(TClientDataSet* dataSet);
    void Invalidate();

    // An invalid bookmark for a position outside the view.
    TBookmark BookmarkAt(int position);
    // -1 when the row is gone or filtered out.
    int PositionOf(const TBookmark& bookmark);

private:
    TClientDataSet* cursor();

    QPointer<TClientDataSet> m_dataSet;
    std::unique_ptr<TClientDataSet> m_clone;
};
