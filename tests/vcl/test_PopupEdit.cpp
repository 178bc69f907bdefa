/*
 * Checks that TPopupEdit opens its drop-down on F4 with a control lent by the host, gives that
 * control back when it is destroyed, and signals a value only when it changes.
 */
#include "vcl/PopupEdit.h"

#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace PopupEditTest {

TEST(PopupEdit, TheControlDropsDownAndGoesBackToItsParentWhenTheEditGoes)
{
    QWidget host;
    auto* control = new QWidget(&host);
    auto edit = std::make_unique<TPopupEdit>(&host);
    edit->SetPopupControl(control);
    host.show();
    EXPECT_FALSE(edit->DroppedDown());
    QTest::keyClick(edit.get(), Qt::Key_F4);
    EXPECT_TRUE(edit->DroppedDown());
    EXPECT_TRUE(control->isVisible());
    edit->ClosePopup();
    EXPECT_FALSE(edit->DroppedDown());

    // The QPointer turns null if the control dies with the edit, so the assert can stop the test
    // before parentWidget is called on it.
    QPointer<QWidget> watched(control);
    edit.reset();
    ASSERT_FALSE(watched.isNull()) << "the drop-down does not take the control down";
    EXPECT_EQ(control->parentWidget(), &host);
}

TEST(PopupEdit, TheValueShowsAsTextAndSignalsOnlyWhenItChanges)
{
    TPopupEdit edit;
    QSignalSpy changed(&edit, &TPopupEdit::EditValueChanged);
    edit.SetEditValue(Variant(QStringLiteral("Depósito central")));
    edit.SetEditValue(Variant(QStringLiteral("Depósito central")));
    EXPECT_EQ(edit.text(), QStringLiteral("Depósito central"));
    EXPECT_EQ(changed.count(), 1);
    // Null is a change as well: it empties the text and takes the count from 1 to 2.
    edit.SetEditValue(Variant::null());
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace PopupEditTest
