/*
 * Drives the session lock dialog by keys and clicks, and checks what it returns and shows. The
 * unlocking tests run in the session opened by the login in SetUp(), whereas the photo tests put
 * PhotoServer behind md and fill UserSession() by hand. DriveModal() runs the dialog and hands it
 * to a callback, which has to end it before the modal result can be read. Message boxes collect in
 * boxes, so a test can also count the errors raised.
 */
#include "SessionFixture.h"

#include "vcl/Actions.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "local/LocalConnection.h"
#include "vcl/ModalResult.h"
#include "server/RequestHandler.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uLockSession.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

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
        // A failed login here is fatal, and GoogleTest then skips the test body, which would have
        // no session to lock.
        ASSERT_TRUE(md->Login(u"admin"_qs, AdminPassword));
    }

    // The modal call in the first lambda blocks until drive closes the dialog, and only then is
    // result assigned. The cast in the last one can be static because isLock() has already matched
    // the type.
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
        // Each is typed as the clerk does, over what the refusal left.
        for (const QString& password : {u"otra"_qs, ClerkPassword}) {
            // No clear() here: the keys must replace the refused text. Were it left in place
            // unselected, the right password typed later would be appended to the two wrong ones
            // and refused as well.
            QTest::keyClicks(dialog.edUsrPsw(), password);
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
        QTest::keyClicks(dialog.edUsrPsw(), AdminPassword);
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
        // With the action disabled, F10 must neither close the dialog nor raise a box; the empty
        // list checked at the end covers the second half.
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
    // Changing the user returns mrRetry, which lets the caller tell it from giving up; closing by
    // the border counts as Escape does, mrCancel.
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
        // The server refuses the unlock.
        const QString sid = UserSession().SID;
        // The password typed is the right one, so the refusal has to come from the session id. The
        // id must be read while the action executes, and putting it back straight afterwards
        // leaves the rest of the test in the real session.
        UserSession().SID = u"0"_qs;
        typeInto(dialog.edUsrPsw(), AdminPassword);
        dialog.acOk()->Execute();
        UserSession().SID = sid;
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

// The users module answering the photo rows with the picture bytes given:
// none gives no row.
class PhotoServer : public RequestHandler
{
public:
    PhotoServer(std::optional<QByteArray> picture, std::atomic<int>& requests)
        : m_picture(std::move(picture))
        , m_requests(requests)
    {
    }
    Reply handle(const Request& request) override
    {
        // Counted before the check below, so an unexpected request shows in the total too.
        ++m_requests;
        if (request.module != u"rdmMDU"_qs || request.method.toString() != ProviderMethod::GetRecords)
            return Reply::failure(u"No se esperaba %1."_qs.arg(request.describe()));
        // The columns exist even when there is no picture, so the client gets a packet with no
        // rows rather than an empty reply.
        TClientDataSet rows;
        rows.AddField(u"IMG_ID"_qs, ftInteger);
        rows.AddField(u"BZO_ID"_qs, ftInteger);
        rows.AddField(u"ID"_qs, ftInteger);
        rows.AddField(u"IMAGEN"_qs, ftBlob);
        rows.AddField(u"DESCRIPCION"_qs, ftString, 75);
        rows.CreateDataSet();
        if (m_picture) {
            rows.Append();
            rows.FieldByName(u"IMG_ID"_qs)->SetValue(1);
            rows.FieldByName(u"IMAGEN"_qs)->SetValue(Variant(*m_picture));
            rows.Post();
        }
        Reply reply;
        reply.result = rows.Data();
        // Writes the row count back into the argument at index 2: 1 with a picture, 0 without.
        reply.changedArguments = {{2, rows.RecordCount()}};
        return reply;
    }

private:
    std::optional<QByteArray> m_picture;
    std::atomic<int>& m_requests;
};

QByteArray pngOf(const QColor& colour)
{
    // A plain colour in a lossless format keeps every pixel exact, so the test can compare the one
    // at (5, 5) after decoding.
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

using LockSessionPhotoTest = SessionFixture;

TEST_F(LockSessionPhotoTest, ShowsTheUsersPhotoTheDefaultPictureWithoutOneAndNothingForADamagedOne)
{
    struct Case
    {
        const char* what;
        std::optional<QByteArray> picture;
        bool defaultPicture;
        bool photo;
    };
    // The damaged picture has both flags false: a row did arrive, so the default picture isn't
    // used, yet its bytes don't decode, and the image must stay without a pixmap.
    const Case cases[] = {
        {"sin fila", std::nullopt, true, false},
        {"con foto", pngOf(Qt::red), false, true},
        {"dañada", QByteArray("no es una imagen"), false, false},
    };
    // Set by hand because PhotoServer answers nothing but the photo request and so could not serve
    // a login.
    UserSession().UsrID = 5;
    UserSession().UsrName = u"ana"_qs;
    std::atomic<int> requests = 0;
    for (const Case& c : cases) {
        LocalConnection server(
            [&](const ConnectionInfo&) { return std::make_unique<PhotoServer>(c.picture, requests); });
        md->bkConn().SetConnection(&server);
        DriveModal([] { ExecuteNoParams<TdlgLockSession>(); }, isLock, [&](QWidget* widget) {
            auto& dialog = *static_cast<TdlgLockSession*>(widget);
            EXPECT_EQ(dialog.lbUsrName()->text(), u"ana"_qs) << c.what;
            EXPECT_EQ(dialog.ShowsDefaultPicture(), c.defaultPicture) << c.what;
            const QPixmap shown = dialog.imgUsr()->pixmap();
            EXPECT_EQ(!shown.isNull(), c.photo || c.defaultPicture) << c.what;
            if (c.photo) {
                EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::red)) << c.what;
            }
            EXPECT_FALSE(dialog.tbUsrImagen()->Active()) << c.what;
            dialog.close();
        });
        // The server is local to this pass of the loop, so md has to let go of its pointer before
        // it is destroyed.
        md->bkConn().SetConnection(nullptr);
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(LockSessionPhotoTest, ChangingTheUserAsksTheServerNothing)
{
    UserSession().UsrID = 5;
    std::atomic<int> requests = 0;
    LocalConnection server(
        [&](const ConnectionInfo&) { return std::make_unique<PhotoServer>(std::nullopt, requests); });
    md->bkConn().SetConnection(&server);
    int result = mrNone;
    DriveModal([&] { result = ExecuteNoParams<TdlgLockSession>(); }, isLock, [&](QWidget* widget) {
        auto& dialog = *static_cast<TdlgLockSession*>(widget);
        // Only the photo was asked for.
        EXPECT_EQ(requests, 1);
        typeInto(dialog.edUsrPsw(), u"algo"_qs);
        QTest::mouseClick(dialog.btnChangeUsr(), Qt::LeftButton);
    });
    EXPECT_EQ(result, mrRetry);
    // Still one request: the text typed in the password box is not sent for checking on this way
    // out.
    EXPECT_EQ(requests, 1);
    md->bkConn().SetConnection(nullptr);
}

} // namespace LockSessionTests
