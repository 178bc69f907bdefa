#include "vcl/CursorSnapshot.h"

#include <QCursor>
#include <QGuiApplication>

Qt::CursorShape ScreenCursor()
{
    const QCursor* current = QGuiApplication::overrideCursor();
    return current ? current->shape() : Qt::ArrowCursor;
}

void SetScreenCursor(Qt::CursorShape shape)
{
    // One override at most: the screen cursor is a single value, not a stack,
    // so snapshots released out of order still end on the right cursor.
    if (shape == Qt::ArrowCursor) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}

TCursorSnapshot::TCursorSnapshot(Qt::CursorShape cursor)
    : m_saved(ScreenCursor())
{
    SetScreenCursor(cursor);
}

TCursorSnapshot::~TCursorSnapshot()
{
    SetScreenCursor(m_saved);
}

std::shared_ptr<TCursorSnapshot> NewCursorSnapshot(Qt::CursorShape cursor)
{
    return std::make_shared<TCursorSnapshot>(cursor);
}
