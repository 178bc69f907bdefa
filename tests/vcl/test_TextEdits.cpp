#include "vcl/TextEdits.h"
#include "WidgetTestSupport.h"

#include "common/Exceptions.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

TEST(TextEdits, MaskMatchesAnywhereUnlessItAnchors)
{
    TMaskEdit edit;
    const struct
    {
        const char* mask;
        const char* text;
        bool accepted;
    } cases[] = {
        {"[0-9]{4}", "CP 5000", true},
        {"^[0-9]{4}$", "CP 5000", false},
        {"^[0-9]{4}$", "5000", true},
        {"^[0-9]{4}$", "", true},
        {"", "cualquier cosa", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mask + std::string(" / ") + row.text);
        edit.SetEditMask(QString::fromLatin1(row.mask));
        if (row.accepted)
            EXPECT_NO_THROW(edit.CheckMask(QString::fromLatin1(row.text), QStringLiteral("Código postal")));
        else
            EXPECT_THROW(edit.CheckMask(QString::fromLatin1(row.text), QStringLiteral("Código postal")), Exception);
    }
    edit.SetEditMask(QStringLiteral("[0-9"));
    EXPECT_THROW(edit.CheckMask(QStringLiteral("1"), QStringLiteral("Código postal")), Exception);
}

TEST(TextEdits, ReadOnlyHoldsWhileEitherTheProgramOrTheDataLocks)
{
    TTextEdit edit;
    edit.SetLockedByData(true);
    edit.SetReadOnly(false);
    EXPECT_TRUE(edit.isReadOnly());
    edit.SetLockedByData(false);
    EXPECT_FALSE(edit.isReadOnly());
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(edit.ReadOnly());
}

TEST(TextEdits, ButtonEditReportsWhichButtonAndCanHideThem)
{
    TButtonEdit edit;
    const int second = edit.AddButton(QStringLiteral("X"));
    QList<int> clicked;
    edit.OnButtonClick = [&](TButtonEdit&, int index) { clicked << index; };
    edit.Button(0)->trigger();
    edit.Button(second)->trigger();
    EXPECT_EQ(clicked, (QList<int>{0, 1}));

    edit.SetButtonsVisible(false);
    EXPECT_FALSE(edit.Button(0)->isVisible());
    EXPECT_FALSE(edit.Button(second)->isVisible());
}

TEST(TextEdits, HyperLinkStartsOnDoubleClickUntilItsHandlerIsRemoved)
{
    RecordingMessageBoxes boxes;
    THyperLinkEdit edit;
    edit.setText(QStringLiteral("https://example.org"));
    edit.show();
    int starts = 0;
    edit.OnStartClick = [&](THyperLinkEdit&) { ++starts; };
    QTest::mouseDClick(&edit, Qt::LeftButton);
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(starts, 2);

    edit.OnStartClick = nullptr;
    QTest::mouseDClick(&edit, Qt::LeftButton);
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}
