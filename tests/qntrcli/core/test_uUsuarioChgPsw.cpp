/*
 * Drives the change-password dialog as the logged-in clerk and checks what reaches the server. The
 * dialog sends its change through a replaceable function; the fixture installs one that counts
 * each attempt and forwards it to the users module. The count shows whether a refusal came before
 * or after asking the server, and fresh logins afterwards show which password is in force.
 */
#include "SessionFixture.h"

#include "common/CliError.h"
#include "midas/ConnectionErrors.h"
#include "vcl/ModalResult.h"
#include "midas/SharedConnection.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uUsuarioChgPsw.h"

#include <QTest>

#include <gtest/gtest.h>

namespace UsuarioChgPswTests {

bool isPasswordChange(QWidget* widget)
{
    return qobject_cast<TdlgUsuarioChgPsw*>(widget) != nullptr;
}

// Clears the box first, so a second attempt replaces the earlier text instead of adding to it.
void typeInto(TTextEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The clerk's session, with the change going to the server's users module
// as the program's users data module sends it.
class UsuarioChgPswTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        ASSERT_TRUE(md->Login(u"cajero"_qs, ClerkPassword));
        // The changer is shared by all dialogs of the class, so the one it replaces is kept for
        // TearDown.
        m_previous = TdlgUsuarioChgPsw::SetPasswordChanger([this](const QString& oldPassword, const QString& newPassword) {
            // Counted before the call, so a change the server refuses counts as well.
            ++changesSent;
            TSharedConnection users(md->SharedConnectionParent(), u"rdmMDU"_qs);
            VariantArray arguments{UserSession().SID, oldPassword, newPassword};
            users.Call(13, arguments);
        });
    }
    void TearDown() override
    {
        // The installed function captures this fixture and uses its connection, so it is taken out
        // before the base tears the session down.
        TdlgUsuarioChgPsw::SetPasswordChanger(m_previous);
        SessionFixture::TearDown();
    }

    void fill(TdlgUsuarioChgPsw& dialog, const QString& oldPassword, const QString& newPassword,
              const QString& confirmation)
    {
        typeInto(dialog.edUsrPswOld(), oldPassword);
        typeInto(dialog.edUsrPswNew(), newPassword);
        typeInto(dialog.edUsrPswConfirm(), confirmation);
    }

    // A fresh login of the clerk with the password; false when refused.
    bool clerkCanLogIn(const QString& password)
    {
        // Only a refusal by the application server counts as false; any other exception goes on to
        // the test.
        try {
            return md->Login(u"cajero"_qs, password);
        } catch (const EAppServerError&) {
            return false;
        }
    }

    int changesSent = 0;

private:
    TdlgUsuarioChgPsw::PasswordChanger m_previous;
};

TEST_F(UsuarioChgPswTest, AWrongOldPasswordKeepsTheDialogOpenWithItsDataThenTheRightOneChangesIt)
{
    const QString newPassword = u"Nueva clave 3"_qs;
    int result = mrNone;
    DriveModal([&] { result = TdlgUsuarioChgPsw::ExecuteForUser(UserSession().UsrID); }, isPasswordChange,
               [&](QWidget* widget) {
                   auto& dialog = *static_cast<TdlgUsuarioChgPsw*>(widget);
                   EXPECT_EQ(dialog.Caption(), u"Cambiar contraseña"_qs);
                   EXPECT_EQ(dialog.focusWidget(), dialog.edUsrPswOld());
                   // The new password and its confirmation agree, so the old password is all the
                   // server can object to.
                   fill(dialog, u"no es esta"_qs, newPassword, newPassword);
                   QTest::keyClick(dialog.edUsrPswConfirm(), Qt::Key_F10);
                   EXPECT_TRUE(dialog.isVisible());
                   EXPECT_EQ(dialog.edUsrPswOld()->text(), u"no es esta"_qs);
                   EXPECT_EQ(dialog.edUsrPswNew()->text(), newPassword);
                   EXPECT_EQ(dialog.edUsrPswConfirm()->text(), newPassword);

                   // Only the old password is typed again; the other two boxes must have kept
                   // their text for this attempt to succeed.
                   typeInto(dialog.edUsrPswOld(), ClerkPassword);
                   QTest::keyClick(dialog.edUsrPswConfirm(), Qt::Key_F10);
               });
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"La contraseña anterior no coincide."_qs);
    // The refused attempt and the accepted one. Only the first showed a box.
    EXPECT_EQ(changesSent, 2);

    // The session ends first, so the logins below test the stored password anew.
    md->Logout();
    EXPECT_FALSE(clerkCanLogIn(ClerkPassword));
    EXPECT_TRUE(clerkCanLogIn(newPassword));
}

TEST_F(UsuarioChgPswTest, AConfirmationThatDiffersIsRefusedBeforeAskingTheServer)
{
    DriveModal([&] { EXPECT_EQ(TdlgUsuarioChgPsw::ExecuteForUser(UserSession().UsrID), mrCancel); },
               isPasswordChange, [&](QWidget* widget) {
                   auto& dialog = *static_cast<TdlgUsuarioChgPsw*>(widget);
                   fill(dialog, ClerkPassword, u"Nueva clave 3"_qs, u"Nueva clave 4"_qs);
                   QTest::keyClick(dialog.edUsrPswConfirm(), Qt::Key_F10);
                   EXPECT_TRUE(dialog.isVisible());
                   EXPECT_EQ(dialog.edUsrPswConfirm()->text(), u"Nueva clave 4"_qs);
                   // Escape ends the modal loop, and gives the mrCancel expected above.
                   QTest::keyClick(dialog.edUsrPswConfirm(), Qt::Key_Escape);
               });
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"La contraseña y la confirmación no coinciden."_qs);
    EXPECT_EQ(changesSent, 0);
    md->Logout();
    EXPECT_TRUE(clerkCanLogIn(ClerkPassword));
}

TEST_F(UsuarioChgPswTest, AnotherUsersPasswordIsNotChangedHere)
{
    // An id other than the session's user throws before a dialog shows, so no DriveModal is
    // needed.
    EXPECT_THROW(TdlgUsuarioChgPsw::ExecuteForUser(UserSession().UsrID + 100), ECliError);
    EXPECT_EQ(changesSent, 0);
}

} // namespace UsuarioChgPswTests
