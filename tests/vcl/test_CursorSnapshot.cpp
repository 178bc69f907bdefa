/*
 * Checks the screen cursor as a single value, and the shared snapshot that sets a busy cursor and
 * puts the earlier one back when its last reference goes.
 */
#include "vcl/CursorSnapshot.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(CursorSnapshot, LastReferenceRestoresTheCursorOfItsCreation)
{
    ASSERT_EQ(ScreenCursor(), Qt::ArrowCursor);
    {
        auto busy = NewCursorSnapshot();
        EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
        auto copy = busy;
        // The copy still holds the snapshot, so the wait cursor stays.
        busy.reset();
        EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
        {
            auto inner = NewCursorSnapshot(Qt::BusyCursor);
            EXPECT_EQ(ScreenCursor(), Qt::BusyCursor);
        }
        EXPECT_EQ(ScreenCursor(), Qt::WaitCursor);
    }
    EXPECT_EQ(ScreenCursor(), Qt::ArrowCursor);
}

TEST(CursorSnapshot, ScreenCursorIsOneValueNotAStack)
{
    SetScreenCursor(Qt::WaitCursor);
    SetScreenCursor(Qt::BusyCursor);
    SetScreenCursor(Qt::ArrowCursor);
    // Setting the arrow removes Qt's override altogether; two stacked overrides would have left
    // one behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
