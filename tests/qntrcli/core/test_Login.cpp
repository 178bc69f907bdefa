/*
 * Drives the data module's login against the test server and checks what it leaves behind: the
 * global session, the system parameters, the format settings, the profile folders and the module's
 * group flags. A test first alters the server's parameters if it needs to, then calls load, which
 * makes the module and records its hooks, and only then Login. Refused, failed and empty logins
 * are checked for what they must leave untouched. The last test feeds LoadSession a reply
 * directly, without a module.
 */
#include "qntrcli/core/uMD.h"

#include "SessionFixture.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "common/CliError.h"
#include "qntrcli/core/ConfigInfo.h"
#include "midas/ConnectionErrors.h"
#include "server/Database.h"
#include "common/FormatSettings.h"
#include "local/LocalConnection.h"
#include "server/RdmMain.h"
#include "server/RequestHandler.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

namespace LoginTest {

// Each test makes its data module itself, to watch the hooks of its login.
struct LoginFixture : SessionFixture
{
    // The base is told to make no data module, so load can attach the hooks before any login runs.
    LoginFixture()
        : SessionFixture(WithoutDataModule)
    {
    }
    // Deletes the row straight in the server's database file. It has to run before Login, which is
    // when the parameters are read.
    void removeParameter(const QString& param) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile()));
        database.exec(u"DELETE FROM PARAM_SYS WHERE PARAM = ?"_qs, {param});
    }
    // Makes the module and has its three events write their names into hooks as they fire, so a
    // test can check both which ones ran and in what order.
    TMD& load()
    {
        md.reset(CreateDataModule<TMD>(nullptr, settingsFile()));
        md->OnBeforeConnect = [this](TMD&) { hooks << u"Iniciando"_qs; };
        md->OnAfterConnect = [this](TMD&) { hooks << u"Autenticando"_qs; };
        md->OnBeforeNotifCheck = [this](TMD&) { hooks << u"Notificaciones"_qs; };
        return *md;
    }
    void TearDown() override
    {
        SessionFixture::TearDown();
        // md, whose broker may hold it, is gone.
        fakeConnection.reset();
    }

    // The module gets only a raw pointer to this. Members here are destroyed before those of
    // SessionFixture, so TearDown lets the base finish before it releases the connection.
    std::unique_ptr<LocalConnection> fakeConnection;
    QStringList hooks;
};

TEST_F(LoginFixture, AdministratorsLoginOpensTheSessionAndLoadsTheParameters)
{
    // Values the server doesn't hold, so the checks below prove that the login replaced them: #
    // becomes a comma and 1 becomes 20.
    formatSettings().decimalSeparator = u'#';
    BrowserPacketRecords() = 1;
    TMD& module = load();
    ASSERT_TRUE(module.Login(u"Admin"_qs, AdminPassword));

    // The name was typed as Admin, but UsrName carries the server's spelling, admin.
    const TUserSession& session = UserSession();
    EXPECT_FALSE(session.SID.isEmpty());
    EXPECT_EQ(session.UsrName, u"admin"_qs);
    EXPECT_EQ(session.AppCaption, u"Quentar"_qs);
    EXPECT_TRUE(session.AlertsEnabled);
    EXPECT_TRUE(session.IsSysAdmin());
    EXPECT_TRUE(session.IsUserAdmin());
    EXPECT_FALSE(session.CanAnnul());
    EXPECT_FALSE(session.LoginInfo.AppVersion.isEmpty());
    EXPECT_FALSE(session.LoginInfo.MidasVersion.isEmpty());
    EXPECT_EQ(module.SID(), session.SID);
    EXPECT_TRUE(module.IsGroup2Member);
    EXPECT_FALSE(module.IsGroup7Member);
    EXPECT_FALSE(module.IsGroup8Member);
    EXPECT_EQ(hooks, (QStringList{u"Iniciando"_qs, u"Autenticando"_qs, u"Notificaciones"_qs}));

    // The folder is named as typed; the server's spelling is only UsrName's.
    EXPECT_EQ(session.ProfileDir, QDir::cleanPath(profileRoot() + u"/Admin"_qs) + u'/');
    // The login itself makes both folders and points GridsFolder at the first.
    EXPECT_TRUE(QDir(session.ProfileDir + u"Grids"_qs).exists());
    EXPECT_TRUE(QDir(session.ProfileDir + u"Forms"_qs).exists());
    EXPECT_EQ(GridsFolder(), session.ProfileDir + u"Grids/"_qs);

    EXPECT_EQ(ParamSys().AppVersion, u"1.0.0"_qs);
    EXPECT_EQ(ParamSys().PacketRecords, 20);
    EXPECT_TRUE(ParamSys().CblEnabled);
    EXPECT_EQ(ParamSys().TimeOutRefreshInterval, 30);
    EXPECT_EQ(ParamSys().ArtTasaServID, 2);
    // PacketRecords is also passed on to the browsers' own setting.
    EXPECT_EQ(BrowserPacketRecords(), 20);
    EXPECT_EQ(formatSettings().decimalSeparator, u',');
    EXPECT_EQ(formatSettings().thousandSeparator, u'.');
    EXPECT_EQ(formatSettings().currencyString, u"$"_qs);
    EXPECT_EQ(formatSettings().currencyDecimals, 2);

    // After login the working date is the server's.
    EXPECT_EQ(UserSession().GetWorkDate(), module.GetServerDate());
}

TEST_F(LoginFixture, ClerkWithoutAlertsGetsNoNotificationCheckAndTheStoredGroups)
{
    TMD& module = load();
    int askedFor = 0;
    // The source gets the user's id and answers with groups 7 and 8, which the module's flags must
    // then follow.
    module.SetUserGroupsSource([&](int usrId) {
        askedFor = usrId;
        TGroupSet groups{};
        ActivateBit(8, groups);
        ActivateBit(7, groups);
        return groups;
    });
    ASSERT_TRUE(module.Login(u"cajero"_qs, ClerkPassword));
    EXPECT_EQ(askedFor, UserSession().UsrID);
    EXPECT_EQ(UserSession().IdleSeconds, 900);
    EXPECT_FALSE(UserSession().AlertsEnabled);
    // With alerts off, the notification hook never fires.
    EXPECT_EQ(hooks, (QStringList{u"Iniciando"_qs, u"Autenticando"_qs}));
    // The stored set replaces the reply's group 3.
    EXPECT_FALSE(UserSession().InGroup(3));
    EXPECT_TRUE(module.IsGroup8Member);
    EXPECT_TRUE(module.IsGroup7Member);
    EXPECT_FALSE(module.IsGroup2Member);
}

TEST_F(LoginFixture, TheSessionOutlivingItsDataModuleNoLongerAsksItForTheDate)
{
    ASSERT_TRUE(load().Login(u"Admin"_qs, AdminPassword));
    ASSERT_TRUE(bool(UserSession().OnGetDate));
    // Destroying the module must also clear the callback it left in the global session, which
    // lives on.
    md.reset();
    EXPECT_FALSE(bool(UserSession().OnGetDate));
    UserSession().GetWorkDate(); // called into the destroyed module before
}

TEST_F(LoginFixture, WrongPasswordRaisesTheServersMessageAndOpensNoSession)
{
    TMD& module = load();
    try {
        module.Login(u"admin"_qs, u"otra"_qs);
        FAIL() << "entró con una contraseña equivocada";
    } catch (const EAppServerError& error) {
        // The server's text reaches the caller unchanged.
        EXPECT_EQ(error.message(), RdmMain::LoginRefusedMessage());
    }
    EXPECT_TRUE(UserSession().SID.isEmpty());
    // Still 0, so no parameters were loaded; the empty profile root shows that no folder was made
    // either.
    EXPECT_EQ(ParamSys().PacketRecords, 0);
    EXPECT_TRUE(QDir(profileRoot()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(LoginFixture, UserNamesThatWouldLeaveTheProfileFolderAreRefusedFirst)
{
    TMD& module = load();
    // Each name would change the path once joined to the profile root: by a separator, a null
    // character or a dot folder.
    const QString names[] = {u"../admin"_qs, u"a/b"_qs, u"a\\b"_qs, u"admin"_qs + QChar(u'\0'), u"."_qs, u".."_qs};
    for (const QString& name : names) {
        try {
            module.Login(name, AdminPassword);
            ADD_FAILURE() << "aceptó " << name.toStdString();
        } catch (const ECliError& error) {
            EXPECT_TRUE(error.message().contains(u"no es válido"_qs)) << error.message().toStdString();
        }
    }
    // The name is checked before the first hook and before connecting, so a refusal leaves no
    // trace on either side.
    EXPECT_TRUE(hooks.isEmpty());
    EXPECT_FALSE(module.bkConn().Connected());
    EXPECT_TRUE(UserSession().SID.isEmpty());
    EXPECT_TRUE(QDir(profileRoot()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // A folder for ../admin would lie outside the profile root, so the fixture's root is looked at
    // too.
    EXPECT_FALSE(QDir(root.filePath(u"admin"_qs)).exists());
}

TEST_F(LoginFixture, ParameterEdgeCasesOnTheServer)
{
    // Lenient parameters don't fail the login: "abc" reads as -1, a lower-case "s" as false, and
    // ",x" keeps only its first character. For a missing row the fallback depends on the
    // parameter: 0 for MonedaBase, -1 for CliNotaClasifID.
    changeParameter(u"CbtesMailSvrID"_qs, u"abc"_qs);
    changeParameter(u"CblEnabled"_qs, u"s"_qs);
    changeParameter(u"DecimalSeparator"_qs, u",x"_qs);
    removeParameter(u"MonedaBase"_qs);
    removeParameter(u"CliNotaClasifID"_qs);
    ASSERT_TRUE(load().Login(u"admin"_qs, AdminPassword));
    EXPECT_EQ(ParamSys().CbtesMailSvrID, -1);
    EXPECT_FALSE(ParamSys().CblEnabled);
    EXPECT_EQ(ParamSys().DecimalSeparator, u","_qs);
    EXPECT_EQ(formatSettings().decimalSeparator, u',');
    EXPECT_EQ(ParamSys().MonedaBase, 0);
    EXPECT_EQ(ParamSys().CliNotaClasifID, -1);
}

TEST_F(LoginFixture, AStrictParameterThatDoesNotConvertFailsTheLogin)
{
    // Unlike the lenient parameters, this one raises the conversion error out of Login.
    changeParameter(u"PacketRecords"_qs, u"veinte"_qs);
    try {
        load().Login(u"admin"_qs, AdminPassword);
        FAIL() << "entró con PacketRecords inválido";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message(), u"'veinte' no es un valor entero válido"_qs);
    }
    EXPECT_EQ(ParamSys().PacketRecords, 0);
    // The administrator has group 2, so a false flag shows that the login stopped before setting
    // the groups.
    EXPECT_FALSE(md->IsGroup2Member);
}

TEST_F(LoginFixture, LogoutEndsTheSessionOnTheServer)
{
    TMD& module = load();
    ASSERT_TRUE(module.Login(u"admin"_qs, AdminPassword));
    // Copied, because the second login below overwrites the session's SID.
    const QString sid = UserSession().SID;
    module.Logout();
    // Logout leaves the client's SID as it was; only a call to the server with that id shows that
    // the session is closed.
    EXPECT_EQ(UserSession().SID, sid);
    try {
        module.CallGetParamsSys(sid);
        ADD_FAILURE() << "la sesión siguió abierta";
    } catch (const EConnectionLost& error) {
        EXPECT_TRUE(error.message().contains(u"No hay una sesión abierta"_qs)) << error.message().toStdString();
    }

    // A second login overwrites the session.
    ASSERT_TRUE(module.Login(u"cajero"_qs, ClerkPassword));
    EXPECT_NE(UserSession().SID, sid);
    EXPECT_EQ(UserSession().UsrName, u"cajero"_qs);
    EXPECT_EQ(module.SID(), UserSession().SID);
}

// rdmMain answering the login with Empty.
class EmptyLoginHandler : public RequestHandler
{
public:
    Reply handle(const Request&) override { return Reply(); }
};

TEST_F(LoginFixture, AnEmptyReplyOpensNoSessionAndChangesNothing)
{
    TMD& module = load();
    // The factory gives the connection a handler that answers every request with an empty reply,
    // so no real server takes part.
    fakeConnection = std::make_unique<LocalConnection>(
        [](const ConnectionInfo&) { return std::make_unique<EmptyLoginHandler>(); });
    module.bkConn().SetConnection(fakeConnection.get());
    // A marker: if Login wrote anything into the session, this name would be gone.
    UserSession().UsrName = u"anterior"_qs;
    // An empty reply is reported by returning false, not by an exception.
    EXPECT_FALSE(module.Login(u"admin"_qs, AdminPassword));
    EXPECT_EQ(UserSession().UsrName, u"anterior"_qs);
    EXPECT_TRUE(UserSession().SID.isEmpty());
    EXPECT_TRUE(UserSession().LoginInfo.AppVersion.isEmpty());
    EXPECT_FALSE(QDir(profileRoot() + u"/admin"_qs).exists());
}

TEST(UserSession, LoadSessionReadsTheReplyByPosition)
{
    // A session of its own, so the global one and its callback play no part.
    TUserSession session;
    // Before any login the working date is today's.
    EXPECT_EQ(session.GetWorkDate(), TDateTime::today());

    const TDateTime work = TDateTime::encodeDate(2026, 5, 4);
    // 32 bytes hold 256 groups, the highest bit of a byte first. Group 1 is therefore 0x80 in byte
    // 0, and group 256 is 0x01 in byte 31.
    QByteArray groups(32, '\0');
    groups[0] = char(0x80);              // group 1
    groups[31] = char(0x01);             // group 256
    const QString groupText = QString::fromLatin1(groups + QByteArray(1, char(0xFF))); // a 33rd byte is cut
    // The user id arrives as the text "12" and is converted to a number.
    session.LoadSession(Variant::arrayOf({u"S1"_qs, u"12"_qs, u"ana"_qs, work, groupText, u"Título"_qs, work, true, 60}));
    EXPECT_EQ(session.SID, u"S1"_qs);
    EXPECT_EQ(session.UsrID, 12);
    EXPECT_EQ(session.WorkDate, work);
    EXPECT_TRUE(session.InGroup(1));
    EXPECT_TRUE(session.InGroup(256));
    EXPECT_FALSE(session.InGroup(2));
    EXPECT_EQ(session.IdleSeconds, 60);

    // A bad user id or a short reply changes nothing.
    EXPECT_THROW(session.LoadSession(Variant::arrayOf({u"S2"_qs, u"x"_qs, u"b"_qs, work, u""_qs, u""_qs, work, false, 0})),
                 EConvertError);
    // Two elements are too few for the positions read.
    EXPECT_THROW(session.LoadSession(Variant::arrayOf({u"S2"_qs, 1})), Exception);
    // Both failing replies carried S2, so the old values show that nothing is stored until the
    // whole reply has been read.
    EXPECT_EQ(session.SID, u"S1"_qs);
    EXPECT_EQ(session.UsrID, 12);
}

} // namespace LoginTest
