#include "SessionFixture.h"

#include "Actions.h"
#include "ModalResult.h"
#include "StdControls.h"
#include "TextEdits.h"
#include "uLockSession.h"

#include <QTest>

#include <gtest/gtest.h>

namespace LockSessionTests {

bool isLock(QWidget* widget)
{
    return qobject_cast<TdlgLockSession*>(widget) != nullptr;
}

void typeInto(TTextEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The administrator's session, locked.
class LockSessionTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        ASSERT_TRUE(md->Login(u"admin"_qs, AdminPassword));
    }

    int runLock(const std::function<void(TdlgLockSession&)>& drive)
    {
        int result = mrNone;
        DriveModal([&] { result = ExecuteNoParams<TdlgLockSession>(); }, isLock,
                   [&](QWidget* widget) { drive(*static_cast<TdlgLockSession*>(widget)); });
        return result;
    }
};

TEST_F(LockSessionTest, UnlocksOnlyWithTheSessionUsersPassword)
{
    const int result = runLock([&](TdlgLockSession& dialog) {
        EXPECT_EQ(dialog.Caption(), u"Sesión bloqueada"_qs);
        EXPECT_EQ(dialog.lbUsrName()->text(), u"admin"_qs);
        EXPECT_EQ(dialog.focusWidget(), dialog.edUsrPsw());
        // No photo reaches the dialog: the drawn picture shows.
        EXPECT_TRUE(dialog.ShowsDefaultPicture());

        // A wrong password and the other user's own one are both refused.
        for (const QString& password : {u"otra"_qs, ClerkPassword}) {
            typeInto(dialog.edUsrPsw(), password);
            QTest::keyClick(dialog.edUsrPsw(), Qt::Key_F10);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), dialog.edUsrPsw());
            EXPECT_TRUE(dialog.edUsrPsw()->isEnabled());
            EXPECT_TRUE(dialog.acCancel()->isEnabled());
        }
        ASSERT_EQ(boxes.boxes.size(), 2);
        for (const auto& box : boxes.boxes) {
            EXPECT_EQ(box.text, u"La contraseña no es correcta."_qs);
            EXPECT_EQ(box.caption, u"Error"_qs);
        }
        typeInto(dialog.edUsrPsw(), AdminPassword);
        QTest::keyClick(dialog.edUsrPsw(), Qt::Key_F10);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(boxes.boxes.size(), 2);
}

TEST_F(LockSessionTest, AnEmptyPasswordCannotUnlock)
{
    const int result = runLock([&](TdlgLockSession& dialog) {
        dialog.UpdateActions();
        EXPECT_FALSE(dialog.acOk()->isEnabled());
        QTest::keyClick(dialog.edUsrPsw(), Qt::Key_F10);
        EXPECT_TRUE(dialog.isVisible());
        typeInto(dialog.edUsrPsw(), u"x"_qs);
        dialog.UpdateActions();
        EXPECT_TRUE(dialog.acOk()->isEnabled());
        dialog.edUsrPsw()->clear();
        dialog.UpdateActions();
        EXPECT_FALSE(dialog.acOk()->isEnabled());
        QTest::keyClick(dialog.edUsrPsw(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(LockSessionTest, TheWaysOutOtherThanUnlocking)
{
    struct Case
    {
        const char* what;
        std::function<void(TdlgLockSession&)> press;
        int expected;
    };
    const Case cases[] = {
        {"Cambiar Usuario", [](TdlgLockSession& dialog) { QTest::mouseClick(dialog.btnChangeUsr(), Qt::LeftButton); },
         mrRetry},
        {"Cerrar", [](TdlgLockSession& dialog) { QTest::keyClick(dialog.edUsrPsw(), Qt::Key_Escape); }, mrCancel},
        {"the border", [](TdlgLockSession& dialog) { dialog.close(); }, mrCancel},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runLock(c.press), c.expected) << c.what;
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(LockSessionTest, AServerFailureIsShownAndTheDialogStaysLocked)
{
    const int result = runLock([&](TdlgLockSession& dialog) {
        // The session ended on the server meanwhile.
        md->Logout();
        typeInto(dialog.edUsrPsw(), AdminPassword);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.edUsrPsw()->isEnabled());
        EXPECT_EQ(dialog.focusWidget(), dialog.edUsrPsw());
        QTest::mouseClick(dialog.btnChangeUsr(), Qt::LeftButton);
    });
    EXPECT_EQ(result, mrRetry);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, u"Error"_qs);
    EXPECT_TRUE(boxes.boxes[0].text.contains(u"sesión"_qs)) << boxes.boxes[0].text.toStdString();
}

} // namespace LockSessionTests
