/*
 * Checks the main data module: how its settings choose a connection and folders, how its calls
 * reach rdmMain, and how session data spreads from it. Tests that need settings write the file
 * first and then load() a TMD, because it is read while the module is being created. LOCAL
 * settings run a real server in process over a SQLite file, while MDWithFakeServer swaps in a
 * LocalConnection whose handler records each request, with a local date the test can move.
 * ConfigInfo() and UserSession() are state shared outside the module.
 */
#include "qntrcli/core/uMD.h"

#include "SessionFixture.h"

#include "qntrcli/core/ConfigInfo.h"
#include "midas/ConnectionErrors.h"
#include "server/Database.h"
#include "midas/FBSnap.h"
#include "local/LocalConnection.h"
#include "midas/RemoteAppServer.h"
#include "server/RequestHandler.h"
#include "server/ServerMigrations.h"
#include "qntrcli/core/qnSessions.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <mutex>

namespace MDTest {

struct MDFixture : TemporaryBinFixture
{
    // The caller owns the module. With no settings file written, the path names a missing file and
    // the defaults apply.
    std::unique_ptr<TMD> load() const { return std::unique_ptr<TMD>(CreateDataModule<TMD>(nullptr, settingsFile())); }
    // cleanPath() drops a final slash, so one is added back to match the folder form used in
    // ConfigInfo().
    QString underRoot(const QString& relative) const { return QDir::cleanPath(root.filePath(relative)) + u'/'; }
};

struct TransportCase
{
    const char* name;
    QByteArray settings; // empty: no settings file
    QString connType;
    // Selects which of the following fields are checked: address, port and intrcpt when true,
    // computerName when false.
    bool onSocket;
    QString address;
    int port;
    bool intrcpt;
    QString computerName;
};

class MDTransport : public MDFixture, public ::testing::WithParamInterface<TransportCase>
{
};

TEST_P(MDTransport, SettingsPickTheConnection)
{
    const TransportCase& c = GetParam();
    if (!c.settings.isEmpty())
        writeSettings(c.settings);
    auto md = load();
    EXPECT_EQ(ConfigInfo().Conn.ConnType, c.connType);
    EXPECT_FALSE(md->bkConn().Connected());
    if (c.onSocket) {
        ASSERT_EQ(md->bkConn().Connection(), &md->skConn());
        EXPECT_EQ(md->skConn().Address(), c.address);
        EXPECT_EQ(md->skConn().Port(), c.port);
        EXPECT_EQ(md->skConn().Intrcpt(), c.intrcpt);
    } else {
        ASSERT_EQ(md->bkConn().Connection(), &md->dcConn());
        EXPECT_EQ(md->dcConn().ComputerName(), c.computerName);
    }
}

const TransportCase transportCases[] = {
    {"NoSettingsFile", "", u""_qs, true, u"127.0.0.1"_qs, 211, false, {}},
    {"LowerCaseSocketSelectsNothing",
     "[SETUP]\r\nConnType=socket\r\n[SOCKET]\r\nAddress=10.0.0.9\r\nPort=3000\r\nIntrcpt=1\r\n", u"socket"_qs, true,
     u"127.0.0.1"_qs, 211, false, {}},
    {"PortMissingIs211", "[SETUP]\nConnType=SOCKET\n[SOCKET]\nAddress=localhost\n", u"SOCKET"_qs, true,
     u"127.0.0.1"_qs, 211, false, {}},
    {"IntrcptOneCompresses", "[setup]\nconntype=SOCKET\n[Socket]\nAddress=192.168.10.5\nPort=2500\nIntrcpt=1\n",
     u"SOCKET"_qs, true, u"192.168.10.5"_qs, 2500, true, {}},
    {"UnknownHostLeavesTheAddressEmpty", "[SETUP]\nConnType=SOCKET\n[SOCKET]\nAddress=no-such-host.invalid\n",
     u"SOCKET"_qs, true, u""_qs, 211, false, {}},
    {"DCOMHostMissingIsLocalhost", "[SETUP]\nConnType=DCOM\n", u"DCOM"_qs, false, {}, 0, false, u"localhost"_qs},
    {"DCOMHostAsWritten", "[SETUP]\nConnType=DCOM\n[DCOM]\nHost=SERVIDOR\n", u"DCOM"_qs, false, {}, 0, false,
     u"SERVIDOR"_qs},
};

INSTANTIATE_TEST_SUITE_P(Settings, MDTransport, ::testing::ValuesIn(transportCases),
                         [](const ::testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

TEST_F(MDFixture, FoldersAreExpandedAndMadeOneLevelDeep)
{
    writeSettings("[SETUP]\nCache=..\\datos\\cache\\\nTemp=tmp/\n");
    auto md = load();
    const TConfigInfo& info = ConfigInfo();
    EXPECT_EQ(info.Cache, underRoot(u"datos/cache"_qs));
    EXPECT_EQ(info.Profile, underRoot(u"profiles"_qs));
    EXPECT_EQ(info.Temp, underRoot(u"bin/tmp"_qs));
    EXPECT_EQ(info.PDF, u""_qs);
    EXPECT_TRUE(QDir(info.Profile).exists());
    EXPECT_TRUE(QDir(info.Temp).exists());
    // Its parent is missing, and only one level is made; nothing is reported.
    EXPECT_FALSE(QDir(info.Cache).exists());
}

TEST_F(MDFixture, TheServersAuthorityFileMakesTheSocketVerifyIt)
{
    writeSettings("[SETUP]\nConnType=SOCKET\n[SOCKET]\nCaFile=..\\certs\\ca.pem\n");
    auto md = load();
    EXPECT_EQ(md->skConn().CaFile(), QDir::cleanPath(root.filePath(u"certs/ca.pem"_qs)));
}

// The setting stays as written; its folder is made at start, as the others.
TEST_F(MDFixture, PDFFolderIsKeptAsWrittenAndMade)
{
    // On Windows this mixes backslashes with a final slash, so any tidying of the value would show
    // in the comparison.
    const QString written = QDir::toNativeSeparators(root.filePath(u"pdf"_qs)) + u'/';
    writeSettings("[SETUP]\nPDF=" + written.toUtf8() + "\n");
    // The module is destroyed at once; the setting and the folder it leaves behind are what the
    // test reads.
    load();
    EXPECT_EQ(ConfigInfo().PDF, written);
    EXPECT_TRUE(QDir(root.filePath(u"pdf"_qs)).exists());
}

TEST_F(MDFixture, DCOMSaysAtTheFirstConnectThatItIsNotAvailable)
{
    writeSettings("[SETUP]\nConnType=DCOM\n");
    auto md = load();
    try {
        md->GetServerDate();
        FAIL() << "DCOM conectó";
    } catch (const EConnectionError& error) {
        EXPECT_TRUE(error.message().contains(u"DCOM"_qs)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(u"no está disponible en esta plataforma"_qs))
            << error.message().toStdString();
    }
}

TEST_F(MDFixture, LocalServesTheApplicationServerInProcess)
{
    const QString password = u"Clave de prueba 1"_qs;
    {
        // The inner scope closes the database before the module opens the same file. The callback
        // supplies the password that admin logs in with below.
        Database database(DatabaseSettings::sqlite(root.filePath(u"qntr.sqlite"_qs)));
        MigrateServerDatabase(database, [&](const QString&) { return password; });
    }
    writeSettings("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=..\\qntr.sqlite\n");
    auto md = load();
    EXPECT_EQ(&MD(), md.get());
    EXPECT_EQ(ConfigInfo().Conn.LocalDatabase, QDir::cleanPath(root.filePath(u"qntr.sqlite"_qs)));

    const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
    const Variant session = md->CallLogin(u"admin"_qs, password, info);
    // Nine elements, with the session id at 0 and the user id at 1; the calls that follow depend
    // on both.
    ASSERT_EQ(session.count(), 9);
    const QString sid = session[0].toString();
    const int user = session[1].toInt();
    EXPECT_EQ(md->FetchServerDate().datePart(), TDateTime::today());
    EXPECT_EQ(md->CallGetParamsSys(sid).type(), VarType::Bytes);
    EXPECT_GE(md->CallGetUsrAlertasCount(sid, user), 0);
    EXPECT_TRUE(md->CallUnlockSession(sid, user, password));
    EXPECT_FALSE(md->CallUnlockSession(sid, user, u"otra"_qs));
    // GetChildServer() returns a reference to a base type; the cast gets at the module name, and
    // child 9 must be rdmMDC.
    auto* child = dynamic_cast<RemoteAppServer*>(&md->GetChildServer(9));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->ModuleName(), u"rdmMDC"_qs);
    md->CallLogout(sid);
    EXPECT_THROW(md->CallGetParamsSys(sid), EConnectionLost);
}

TEST_F(MDFixture, LocalRefusesAMissingDatabaseWithoutCreatingIt)
{
    writeSettings("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=..\\nada.sqlite\n");
    auto md = load();
    try {
        md->FetchServerDate();
        ADD_FAILURE() << "conectó sin base de datos";
    } catch (const EConnectionError& error) {
        EXPECT_TRUE(error.message().contains(u"No se encontró la base de datos local"_qs))
            << error.message().toStdString();
    }
    // SQLite by default creates a file it is told to open, so a missing one has to be detected
    // beforehand. ADD_FAILURE() above lets the test reach this check even if the connection
    // wrongly succeeds.
    EXPECT_FALSE(QFile::exists(root.filePath(u"nada.sqlite"_qs)));
}

// rdmMain as a test double: it records every call and answers call 15 with
// the date the test sets.
struct FakeMainState
{
    std::mutex mutex;
    QList<Request> requests;
    TDateTime serverDate;

    int count()
    {
        std::lock_guard lock(mutex);
        return int(requests.size());
    }
    // Returns a copy, so the caller can read it after the lock is released. At least one request
    // must have been recorded.
    Request last()
    {
        std::lock_guard lock(mutex);
        return requests.last();
    }
};

class FakeMainHandler : public RequestHandler
{
public:
    explicit FakeMainHandler(std::shared_ptr<FakeMainState> state) : m_state(std::move(state)) {}

    Reply handle(const Request& request) override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->requests.append(request);
        Reply reply;
        // Answers depend on the method number alone; numbers without a case return an unassigned
        // result and no error.
        switch (request.method.toInt()) {
        case 15: reply.result = m_state->serverDate; break;
        case 17: reply.result = 3; break;
        case 19: reply.result = true; break;
        default: break;
        }
        return reply;
    }

private:
    std::shared_ptr<FakeMainState> m_state;
};

struct MDWithFakeServer : MDFixture
{
    void SetUp() override
    {
        MDFixture::SetUp();
        md = load();
        md->bkConn().SetConnection(&connection);
        // The lambda reads localDate at each call, so a test moves the clock by assigning the
        // member.
        md->SetLocalDateSource([this] { return localDate; });
    }
    void TearDown() override
    {
        // The module goes first, while the connection it points to and the temporary folder still
        // exist.
        md.reset();
        MDFixture::TearDown();
    }

    std::shared_ptr<FakeMainState> state = std::make_shared<FakeMainState>();
    LocalConnection connection{[this](const ConnectionInfo&) { return std::make_unique<FakeMainHandler>(state); }};
    TDateTime localDate = TDateTime::encodeDate(2026, 3, 10);
    std::unique_ptr<TMD> md;
};

// Follows the request count: two calls on the 10th cost 1 request, two on the 11th with the server
// still on the 10th bring it to 3, and once the server answers the 11th two more calls add just 1,
// giving 4.
TEST_F(MDWithFakeServer, ServerDateIsAskedForOncePerLocalDay)
{
    state->serverDate = TDateTime::encodeDateTime(2026, 3, 10, 9, 30, 0);
    EXPECT_EQ(md->GetServerDate(), state->serverDate);
    EXPECT_EQ(md->GetServerDate(), state->serverDate);
    EXPECT_EQ(state->count(), 1);

    // Past local midnight the server is asked again, and on every call while
    // its date lags behind the local one.
    localDate = TDateTime::encodeDate(2026, 3, 11);
    md->GetServerDate();
    md->GetServerDate();
    EXPECT_EQ(state->count(), 3);

    state->serverDate = TDateTime::encodeDateTime(2026, 3, 11, 0, 0, 5);
    EXPECT_EQ(md->GetServerDate(), state->serverDate);
    EXPECT_EQ(md->GetServerDate(), state->serverDate);
    EXPECT_EQ(state->count(), 4);

    TUserSession session;
    TDateTime workDate;
    md->SessionGetDate(session, workDate);
    EXPECT_EQ(workDate, state->serverDate);
    EXPECT_EQ(state->count(), 4);
}

TEST_F(MDWithFakeServer, CallsGoToRdmMainByNumberWithTheirArguments)
{
    const TDateTime workDate = TDateTime::encodeDate(2026, 3, 10);
    const Variant info = Variant::arrayOf({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    const struct
    {
        std::function<void()> call;
        int number;
        VariantArray arguments;
    } calls[] = {
        {[&] { md->CallLogin(u"ana"_qs, u"secreto"_qs, info); }, 1, {u"ana"_qs, u"secreto"_qs, info}},
        {[&] { md->CallLogout(u"S1"_qs); }, 2, {u"S1"_qs}},
        {[&] { md->CallGetParamsSys(u"S1"_qs); }, 3, {u"S1"_qs}},
        {[&] { md->FetchServerDate(); }, 15, {}},
        {[&] { EXPECT_EQ(md->CallGetUsrAlertasCount(u"S1"_qs, 7), 3); }, 17, {u"S1"_qs, 7}},
        {[&] { md->CallCheckUsrAlertas(u"S1"_qs, 7, workDate); }, 18, {u"S1"_qs, 7, workDate}},
        {[&] { EXPECT_TRUE(md->CallUnlockSession(u"S1"_qs, 7, u"clave"_qs)); }, 19, {u"S1"_qs, 7, u"clave"_qs}},
    };
    for (const auto& c : calls) {
        c.call();
        const Request request = state->last();
        EXPECT_EQ(request.module, u"rdmMain"_qs);
        EXPECT_EQ(request.method.toInt(), c.number);
        EXPECT_EQ(Variant(request.arguments), Variant(c.arguments)) << "llamada " << c.number;
    }
}

TEST_F(MDFixture, SessionEnvelopeFillsOnlyTheSessionElement)
{
    auto md = load();
    UserSession().SID = u"ABC"_qs;
    Variant ownerData;
    // Five elements: the SID pair at 0, and whatever the variable held before at 4, here nothing.
    md->AddSessionOwnerData(ownerData);
    EXPECT_EQ(ownerData,
              Variant::arrayOf({Variant::arrayOf({u"SID"_qs, u"ABC"_qs}), Variant(), Variant(), Variant(), Variant()}));
    ASSERT_TRUE(ownerData[4].isUnassigned());

    // Data the caller already had isn't lost: [1, x] moves whole to element 4.
    Variant callerData = Variant::arrayOf({1, u"x"_qs});
    md->AddSessionOwnerData(callerData);
    EXPECT_EQ(callerData[4], Variant::arrayOf({1, u"x"_qs}));
    EXPECT_TRUE(callerData[1].isUnassigned());
}

TEST_F(MDFixture, SessionIdGoesToEveryDataModule)
{
    auto md = load();
    // Not passed to md anywhere, so SetSessionOnModules() has to find it by itself, along with the
    // data set it holds.
    TCustomDM other;
    auto* dataSet = new TFBClientDataSet;
    other.Components().Insert(dataSet, u"tbAlgo"_qs);
    UserSession().SID = u"S-77"_qs;
    md->SetSessionOnModules();
    EXPECT_EQ(md->SID(), u"S-77"_qs);
    EXPECT_EQ(other.SID(), u"S-77"_qs);
    EXPECT_EQ(dataSet->SID(), u"S-77"_qs);
}

TEST_F(MDFixture, UserInGroupReadsTheSessionGroups)
{
    auto md = load();
    // Groups 2 and 8: bits 64 and 1 of the first byte.
    UserSession().Grupos = StrToFlags(QByteArray(1, char(64 | 1)));
    // Groups count from the high bit, so group n is 128 >> (n - 1): 64 for 2 and 1 for 8. Group 7
    // would be 2 and group 1 would be 128, both clear here.
    EXPECT_TRUE(md->UserInGroup(2));
    EXPECT_TRUE(md->UserInGroup(8));
    EXPECT_FALSE(md->UserInGroup(7));
    EXPECT_FALSE(md->UserInGroup(1));
}

TEST(MDResolveHostAddress, DottedNamesAndIPv4Only)
{
    TransportTestSupport::EnsureCoreApplication();
    const struct
    {
        QString name;
        bool resolves;
        QString address;
    } cases[] = {
        {u"127.0.0.1"_qs, true, u"127.0.0.1"_qs},
        {u"10.20.30.40"_qs, true, u"10.20.30.40"_qs},
        {u"localhost"_qs, true, u"127.0.0.1"_qs},
        {u"no-such-host.invalid"_qs, false, u"sin cambio"_qs},
        {u""_qs, false, u"sin cambio"_qs},
    };
    for (const auto& c : cases) {
        // A marker value: a failed lookup must return false and leave the caller's address as it
        // was.
        QString address = u"sin cambio"_qs;
        EXPECT_EQ(TMD::ResolveHostAddress(c.name, address), c.resolves) << c.name.toStdString();
        EXPECT_EQ(address, c.address) << c.name.toStdString();
    }
}

} // namespace MDTest
