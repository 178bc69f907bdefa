/*
 * Tests the dialog that creates a web user for a client, together with the password proposed for
 * it. The dialog is opened modally with a list of parameters and driven from a callback, while the
 * enabled APIs are set directly on the server side. Results are then checked both in the dialog's
 * controls and in what the server stored. The cases are a successful creation, a blank field
 * stopped by the dialog and a refusal by the server.
 */
#include "qntrcli/persons/uApiUsr.h"

#include "PersonDialogsFixture.h"
#include "server/PasswordHash.h"
#include "server/core/WebUsers.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QRegularExpression>

namespace ApiUsrTest {

class ApiUsrDialogTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // Only API 1 is enabled, so the tests can tell it from API 2, which stays disabled.
        WebUsers::SetEnabledApis({1});
        clientId = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    }
    void TearDown() override
    {
        // The enabled set is held outside the fixture and would otherwise carry over into later
        // tests.
        WebUsers::SetEnabledApis({});
        PersonDialogsFixture::TearDown();
    }

    // The values are positional: the third becomes the proposed user name and the seventh the
    // document. A sexoId of 1 supplies the eleven-digit company number, any other value the
    // eight-digit personal one.
    VariantArray params(int sexoId, const QString& mail = u"ana@example.com"_qs) const
    {
        return {1, u"GOMEZ ANA"_qs, u"00042"_qs, sexoId, u"4444-5555"_qs, mail,
                sexoId == 1 ? u"30712345671"_qs : u"25123456"_qs, 1, clientId};
    }

    int clientId = 0;
};

TEST(ProposedWebPassword, HasFiveCharactersOfTheAlphabetWithoutW)
{
    // Ten digits, 22 letters from a to v and three from x to z give 35 characters, matched over
    // the whole password.
    const QRegularExpression allowed(u"^[0-9a-vx-z]{5}$"_qs);
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString password = ProposedWebPassword();
        EXPECT_TRUE(allowed.match(password).hasMatch()) << password.toStdString();
        seen.insert(password);
    }
    // Five characters out of 35 allow 52,521,875 passwords, so 200 draws should hardly ever
    // repeat; the limit still tolerates a few chance repeats.
    EXPECT_GT(seen.size(), 190);
}

TEST_F(ApiUsrDialogTest, CreatesTheUserOnceKeepingOnlyAHashOnTheServer)
{
    // The first callback opens the dialog and the second works on it while it is open. A
    // successful creation does not close it, so the callback has to end with acCancel.
    driveModal<TdlgApiUsr>([&] { Execute<TdlgApiUsr>(params(2)); }, [&](TdlgApiUsr& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Crear Usuario Web"_qs);
        EXPECT_EQ(dialog.lbDoc()->text(), u"Nº Doc. :"_qs);
        EXPECT_EQ(dialog.edDoc()->text(), u"25123456"_qs);
        EXPECT_EQ(dialog.edUsrName()->text(), u"00042"_qs);
        // Replaces the password with a known one, so that the stored hash can be verified
        // afterwards.
        dialog.edPsw()->setText(u"k3m9q"_qs);
        dialog.acGenUsrWeb()->Execute();
        EXPECT_TRUE(boxTexts().contains(u"Usuario creado correctamente."_qs)) << boxTexts().join(u'\n').toStdString();
        EXPECT_FALSE(dialog.meLog()->toPlainText().isEmpty());
        EXPECT_TRUE(dialog.StatusText().isEmpty());
        // The enabled state is recomputed by Update. Once the user exists the action must be off,
        // which prevents a second creation from the same dialog.
        dialog.acGenUsrWeb()->Update();
        EXPECT_FALSE(dialog.acGenUsrWeb()->Enabled());
        EXPECT_FALSE(dialog.edUsrName()->isEnabled());
        EXPECT_TRUE(dialog.acCancel()->Enabled());
        dialog.acCancel()->Execute();
    });
    const QString stored =
        scalar(u"SELECT PSW_HASH FROM WEB_USUARIOS WHERE CLI_ID = ? AND USR_NAME = '00042'"_qs, {clientId}).toString();
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"_qs));
    // An Argon2 hash carries its own salt, so it is checked by verifying the password against it
    // and not by comparing text.
    EXPECT_TRUE(PasswordHash::verify(stored, u"k3m9q"_qs));
    EXPECT_TRUE(mdu->ExistsApiUsr(1, 1, clientId));
    EXPECT_TRUE(mdu->IsApiEnabled(1));
    EXPECT_FALSE(mdu->IsApiEnabled(2));
}

TEST_F(ApiUsrDialogTest, ACompanyShowsItsCuitAndBlankFieldsAreRefusedBeforeTheServer)
{
    // Three spaces as the mail show that blanks count as missing. The exception must leave the
    // fields editable and no user stored.
    driveModal<TdlgApiUsr>([&] { Execute<TdlgApiUsr>(params(1, u"   "_qs)); }, [&](TdlgApiUsr& dialog) {
        EXPECT_EQ(dialog.lbDoc()->text(), u"C.U.I.T."_qs);
        EXPECT_EQ(dialog.edDoc()->text(), u"30712345671"_qs);
        EXPECT_THROW(dialog.acGenUsrWeb()->Execute(), Exception);
        EXPECT_TRUE(dialog.edMail()->isEnabled());
        dialog.acCancel()->Execute();
    });
    EXPECT_FALSE(mdu->ExistsApiUsr(1, 1, clientId));
}

TEST_F(ApiUsrDialogTest, ARefusalLeavesTheDialogUsableWithTheServersReason)
{
    // Undoes the enabling done in SetUp, so the server refuses a request whose fields are all
    // filled in.
    WebUsers::SetEnabledApis({});
    driveModal<TdlgApiUsr>([&] { Execute<TdlgApiUsr>(params(2)); }, [&](TdlgApiUsr& dialog) {
        dialog.acGenUsrWeb()->Execute();
        EXPECT_TRUE(boxTexts().contains(u"El usuario no se ha creado"_qs));
        EXPECT_TRUE(dialog.meLog()->toPlainText().contains(u"no está habilitada"_qs));
        // Unlike after a success, the action and the user name stay enabled, so the clerk can try
        // again.
        dialog.acGenUsrWeb()->Update();
        EXPECT_TRUE(dialog.acGenUsrWeb()->Enabled());
        EXPECT_TRUE(dialog.edUsrName()->isEnabled());
        dialog.acCancel()->Execute();
    });
}

} // namespace ApiUsrTest
