/*
 * Runs the login dialog and checks what the user sees at each stage: refusal, success, an unusable
 * name and an empty reply. The module reports its progress through three hooks that the dialog
 * fills to update a status label. StatusRecorder wraps those hooks while a test drives the dialog,
 * so the sequence of label texts can be compared afterwards. It has to be created with the dialog
 * already open and be gone before the dialog is.
 */
#include "SessionFixture.h"

#include "vcl/Actions.h"
#include "local/LocalConnection.h"
#include "vcl/ModalResult.h"
#include "server/RdmMain.h"
#include "server/RequestHandler.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uLogin.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace LoginDialogTests {

// The status label's text right after each of the module's hooks ran; the
// dialog's own hooks are put back when the recorder goes.
class StatusRecorder
{
public:
    StatusRecorder(TMD& module, TdlgLogin& dialog)
        : m_module(module)
        , m_saved{module.OnBeforeConnect, module.OnAfterConnect, module.OnBeforeNotifCheck}
    {
        int index = 0;
        // Each wrapper holds its own copy of the dialog's hook and calls it first; reading the
        // label before that would record the text of the previous stage.
        for (TMD::NotifyEvent* hook : hooks()) {
            *hook = [this, &dialog, shown = m_saved[index++]](TMD& sender) {
                shown(sender);
                texts << dialog.lbIniSession()->text();
            };
        }
    }
    // The wrappers point at this recorder and at the dialog, so they must be gone before either
    // is.
    ~StatusRecorder()
    {
        int index = 0;
        for (TMD::NotifyEvent* hook : hooks())
            *hook = m_saved[index++];
    }

    QStringList texts;

private:
    // Same order as the m_saved initialiser, since both loops pair hooks and saved copies by
    // index.
    std::array<TMD::NotifyEvent*, 3> hooks()
    {
        return {&m_module.OnBeforeConnect, &m_module.OnAfterConnect, &m_module.OnBeforeNotifCheck};
    }

    TMD& m_module;
    TMD::NotifyEvent m_saved[3];
};

bool isLogin(QWidget* widget)
{
    return qobject_cast<TdlgLogin*>(widget) != nullptr;
}

void typeInto(TTextEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

using LoginDialogTest = SessionFixture;

TEST_F(LoginDialogTest, ARefusedLoginStaysOpenWithTheFocusInThePasswordThenTheRightOneOpensTheSession)
{
    int result = mrNone;
    DriveModal([&] { result = ExecuteNoParams<TdlgLogin>(); }, isLogin, [&](QWidget* widget) {
        auto* dialog = static_cast<TdlgLogin*>(widget);
        EXPECT_EQ(dialog->Caption(), u"Inicio de sesión"_qs);
        EXPECT_TRUE(dialog->lbIniSession()->text().isEmpty());
        EXPECT_EQ(dialog->edUsrPsw()->echoMode(), QLineEdit::Password);

        typeInto(dialog->edUsrName(), u"admin"_qs);
        typeInto(dialog->edUsrPsw(), u"otra"_qs);
        QTest::keyClick(dialog->edUsrPsw(), Qt::Key_F10);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, RdmMain::LoginRefusedMessage());
        EXPECT_EQ(boxes.boxes[0].caption, u"Advertencia"_qs);
        EXPECT_EQ(dialog->focusWidget(), dialog->edUsrPsw());
        // The label is blank again and the fields and actions are back in use, so a second try
        // starts as the first did.
        EXPECT_TRUE(dialog->lbIniSession()->text().isEmpty());
        EXPECT_TRUE(dialog->edUsrName()->isEnabled());
        EXPECT_TRUE(dialog->edUsrPsw()->isEnabled());
        EXPECT_TRUE(dialog->acOk()->isEnabled());
        EXPECT_TRUE(dialog->acCancel()->isEnabled());
        EXPECT_TRUE(UserSession().SID.isEmpty());

        // Created after the refused try, so the texts hold the second one alone.
        StatusRecorder status(*md, *dialog);
        // Typed over the refused one, as the clerk does.
        QTest::keyClicks(dialog->edUsrPsw(), AdminPassword);
        QTest::keyClick(dialog->edUsrPsw(), Qt::Key_F10);
        // The administrator receives alerts, so the notifications are checked too.
        EXPECT_EQ(status.texts, (QStringList{u"Iniciando..."_qs, u"Autenticando..."_qs,
                                             u"Chequeando notificaciones..."_qs}));
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_FALSE(UserSession().SID.isEmpty());
    EXPECT_EQ(UserSession().UsrName, u"admin"_qs);
    EXPECT_EQ(ParamSys().PacketRecords, 20);
    // The freed dialog left nothing behind in the module's hooks.
    EXPECT_FALSE(md->OnBeforeConnect);
    EXPECT_FALSE(md->OnAfterConnect);
    EXPECT_FALSE(md->OnBeforeNotifCheck);
}

TEST_F(LoginDialogTest, AClerkWithoutAlertsSeesNoNotificationCheck)
{
    DriveModal([&] { EXPECT_EQ(ExecuteNoParams<TdlgLogin>(), mrOk); }, isLogin, [&](QWidget* widget) {
        auto* dialog = static_cast<TdlgLogin*>(widget);
        StatusRecorder status(*md, *dialog);
        typeInto(dialog->edUsrName(), u"Cajero"_qs);
        typeInto(dialog->edUsrPsw(), ClerkPassword);
        dialog->acOk()->Execute();
        // Two texts, not three: the notification hook did not run for this user.
        EXPECT_EQ(status.texts, (QStringList{u"Iniciando..."_qs, u"Autenticando..."_qs}));
    });
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // The session name comes out in lower case, while the profile folder keeps the capital that
    // was typed.
    EXPECT_EQ(UserSession().UsrName, u"cajero"_qs);
    EXPECT_EQ(UserSession().ProfileDir, QDir::cleanPath(profileRoot() + u"/Cajero"_qs) + u'/');
}

TEST_F(LoginDialogTest, AUserNameThatCannotNameAFolderIsRefusedWithoutContactingTheServer)
{
    DriveModal([&] { EXPECT_EQ(ExecuteNoParams<TdlgLogin>(), mrCancel); }, isLogin, [&](QWidget* widget) {
        auto* dialog = static_cast<TdlgLogin*>(widget);
        StatusRecorder status(*md, *dialog);
        // The name becomes a folder under the profile root, so ../admin or .. would lead out of
        // it, and a\b would hold a separator on Windows.
        for (const QString& name : {u"../admin"_qs, u"a\\b"_qs, u".."_qs}) {
            typeInto(dialog->edUsrName(), name);
            typeInto(dialog->edUsrPsw(), AdminPassword);
            dialog->acOk()->Execute();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->focusWidget(), dialog->edUsrPsw());
        }
        // An empty list means that not even OnBeforeConnect ran, so the name was refused before
        // any attempt to connect.
        EXPECT_TRUE(status.texts.isEmpty());
        QTest::keyClick(dialog->edUsrPsw(), Qt::Key_Escape);
    });
    ASSERT_EQ(boxes.boxes.size(), 3);
    for (const auto& box : boxes.boxes)
        EXPECT_TRUE(box.text.contains(u"no es válido"_qs)) << box.text.toStdString();
    EXPECT_FALSE(md->bkConn().Connected());
    EXPECT_TRUE(UserSession().SID.isEmpty());
}

// rdmMain answering the login with Empty: no session and nothing to say.
class EmptyLoginHandler : public RequestHandler
{
public:
    // A default Reply carries neither an error nor a result, so the client must treat a missing
    // session as a failed login on its own.
    Reply handle(const Request&) override { return Reply(); }
};

TEST_F(LoginDialogTest, AnEmptyReplyKeepsTheDialogOpenWithoutAMessage)
{
    LocalConnection emptyServer([](const ConnectionInfo&) { return std::make_unique<EmptyLoginHandler>(); });
    md->bkConn().SetConnection(&emptyServer);
    DriveModal([&] { EXPECT_EQ(ExecuteNoParams<TdlgLogin>(), mrCancel); }, isLogin, [&](QWidget* widget) {
        auto* dialog = static_cast<TdlgLogin*>(widget);
        typeInto(dialog->edUsrName(), u"admin"_qs);
        typeInto(dialog->edUsrPsw(), AdminPassword);
        dialog->acOk()->Execute();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->focusWidget(), dialog->edUsrPsw());
        // The progress text set during the attempt must be cleared on this path as well.
        EXPECT_TRUE(dialog->lbIniSession()->text().isEmpty());
        dialog->acCancel()->Execute();
    });
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_TRUE(UserSession().SID.isEmpty());
    // Detached while emptyServer still exists; md outlives this test body and would keep a pointer
    // to it.
    md->bkConn().SetConnection(nullptr);
}

} // namespace LoginDialogTests
