#pragma once

// Checks a window's numbered tabs as the clerk meets them. Header-only so
// that the test binaries of the client can use it too.

#include "vcl/PageControl.h"

#include <QApplication>
#include <QKeySequence>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

// The visible tabs of pages read "&1. ", "&2. "... in page order, with no
// tab left unnumbered, and Alt with each digit, pressed where the focus is,
// brings its own tab forward. Shown is the count expected.
inline void ExpectTabsNumberedInOrder(TPageControl& pages, int shown)
{
    QList<int> visible;
    for (int index = 0; index < pages.count(); ++index) {
        if (!pages.isTabVisible(index))
            continue;
        visible.append(index);
        EXPECT_TRUE(pages.tabText(index).startsWith(QStringLiteral("&%1. ").arg(visible.size())))
            << pages.tabText(index).toStdString();
    }
    ASSERT_EQ(visible.size(), shown);
    // From the last one back, so each key has a tab to change to.
    for (int number = shown; number >= 1; --number) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : pages.window();
        QTest::keyClick(focus, Qt::Key(Qt::Key_0 + number), Qt::AltModifier);
        EXPECT_EQ(pages.currentIndex(), visible[number - 1]) << pages.tabText(visible[number - 1]).toStdString();
    }
}
