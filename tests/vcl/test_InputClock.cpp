/*
 * Checks that the input clock moves on simulated user keys and clicks but not on key events the
 * program sends itself, with the fixture's own counter standing in for real time.
 */
#include "vcl/InputClock.h"
#include "WidgetTestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

class InputClockTest : public testing::Test
{
protected:
    void SetUp() override { clock.SetClock([this] { return now; }); }
    // The singleton outlives the fixture, so the lambda holding this must not stay behind.
    void TearDown() override { clock.SetClock(nullptr); }

    TInputClock& clock = TInputClock::Instance();
    qint64 now = 1000;
};

TEST_F(InputClockTest, KeysAndClicksAreInputAndTheProgramsOwnEventsAreNot)
{
    QLineEdit edit;
    edit.show();
    EXPECT_EQ(clock.LastInputTime(), 1000);

    now = 61000;
    EXPECT_EQ(clock.MillisecondsSinceInput(), 60000);
    QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent clears the spontaneous flag that QTest sets, so the time stays 1000.
    QCoreApplication::sendEvent(&edit, &synthetic);
    EXPECT_EQ(clock.LastInputTime(), 1000);

    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(clock.LastInputTime(), 61000);

    now = 90000;
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_EQ(clock.LastInputTime(), 90000);
    EXPECT_EQ(clock.MillisecondsSinceInput(), 0);
}
