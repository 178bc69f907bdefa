#pragma once

#include <Qt>

#include <memory>

// The screen's cursor: the arrow unless a long operation has set another.
Qt::CursorShape ScreenCursor();
void SetScreenCursor(Qt::CursorShape shape);

// Holds a cursor for as long as a reference lives; the last reference going
// away puts back the cursor that was current when it was taken.
class TCursorSnapshot
{
public:
    explicit TCursorSnapshot(Qt::CursorShape cursor);
    ~TCursorSnapshot();
    TCursorSnapshot(const TCursorSnapshot&) = delete;
    TCursorSnapshot& operator=(const TCursorSnapshot&) = delete;

private:
    Qt::CursorShape m_saved;
};

// Callers keep the result for the length of a long operation.
std::shared_ptr<TCursorSnapshot> NewCursorSnapshot(Qt::CursorShape cursor = Qt::WaitCursor);
