/*
 * Gives each test a running server and a logged-in client, and takes both down again afterwards.
 * The suite step builds one template database and one set of TLS files; SetUp copies the template
 * into the test's own folder, adjusts it, writes the ini files, starts the server and then the
 * client, which logs in through its dialog. When the second clerk's port variable is in the
 * environment, the server half is skipped and the client connects to the first process's server
 * instead. TearDown closes the client before it stops the server, because closing the window logs
 * out, and then puts back the process-wide state that SetUp changed.
 */
#include "ClerkOverTlsFixture.h"

#include "common/SysToolBox.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "qntrcli/core/MainMenuBuilder.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uLogin.h"
#include "qntrcli/core/uParamSys.h"
#include "server/CoreSchema.h"
#include "server/ServerMigrations.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace ClerkOverTlsFixtureDetail {

// What a login, a server call or a printed report may take on a loaded
// two-core machine; only reached when something is broken.
constexpr int SafetyLimitMs = 120000;

// What the second clerk's process is told about the first one's server.
constexpr char SecondClerkPort[] = "QNTR_E2E_SECOND_CLERK_PORT";
// Carries the path of the certificate file, not its contents; it ends up as CaFile in the second
// client's ini.
constexpr char SecondClerkCaFile[] = "QNTR_E2E_SECOND_CLERK_CA";

QString templateFile(const QTemporaryDir& folder)
{
    return folder.filePath(QStringLiteral("template.sqlite"));
}

// The QFile closes at the end of the function, so the text is on disk before a reader is started.
// The assertion returns from this helper alone; a caller that must stop as well has to check for
// it, as SetUp does with ASSERT_NO_FATAL_FAILURE.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// Clears first, because keyClicks adds to whatever the box already holds, such as a user name
// filled in beforehand.
void typeInto(TTextEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace ClerkOverTlsFixtureDetail

using namespace ClerkOverTlsFixtureDetail;

void ClerkOverTlsFixture::SetUpTestSuite()
{
    // The schema and demo rows once; each test's server starts on a copy.
    if (IsSecondClerk())
        return;
    // The folder has to outlive the suite's tests, since each SetUp copies from it;
    // TearDownTestSuite removes it.
    s_template = std::make_unique<QTemporaryDir>();
    Database database(DatabaseSettings::sqlite(templateFile(*s_template)));
    // The migration asks for a password per user: the demo administrator gets one, every other
    // user gets the clerk's. SetUp logs in with the same two constants, so both places have to
    // change together.
    MigrateServerDatabase(database, [](const QString& user) {
        return user == QString::fromUtf16(DemoAdminUser) ? QntrsvrProcess::AdminPassword
                                                         : QntrsvrProcess::ClerkPassword;
    });
    // Created once for the suite; its error text is looked at in SetUp, where a failure can stop
    // the test that needs it.
    s_tls = std::make_unique<TlsTestFiles>();
}

void ClerkOverTlsFixture::TearDownTestSuite()
{
    // In a second clerk neither pointer was set, and reset on an empty pointer does nothing.
    s_tls.reset();
    s_template.reset();
}

// The order matters: folders before the files in them, database changes before the server opens
// the file, the server's port before the client's settings, and the saved globals before the
// client can change them. A fatal failure on the way skips the test body, but gtest still runs
// TearDown, which therefore checks what exists.
void ClerkOverTlsFixture::SetUp()
{
    // The client's ini is written here and the folder becomes the working directory; QFile does
    // not create missing folders, so it must come first.
    ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("bin")));
    QString clientSettings;
    if (IsSecondClerk()) {
        // The first clerk's process owns the server, its database and its certificate.
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        clientSettings = writeClientSettings(environment.value(QString::fromLatin1(SecondClerkPort)).toInt(),
                                             environment.value(QString::fromLatin1(SecondClerkCaFile)));
    } else {
        ASSERT_TRUE(s_tls->error.isEmpty()) << "Sin certificado de prueba: " << s_tls->error.toStdString();
        ASSERT_TRUE(QFile::copy(templateFile(*s_template), m_root.filePath(QStringLiteral("qntr.sqlite"))));
        ASSERT_NO_FATAL_FAILURE(prepareDatabase());
        ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("outbox")));
        ASSERT_NO_FATAL_FAILURE(writeServerSettings());

        m_server = std::make_unique<QntrsvrProcess>(m_root.filePath(QStringLiteral("qntr.sqlite")),
                                                    QntrsvrProcess::DemoPasswords{},
                                                    m_root.filePath(QStringLiteral("qntrsvr.ini")));
        // Port 0 means the server did not come up; TearDown uses the same test to decide whether
        // there is anything to stop.
        ASSERT_NE(m_server->port(), 0) << m_server->errors().toStdString();
        // Asked only now because a scenario that puts a relay in between needs the server's real
        // port to build it.
        clientSettings = writeClientSettings(portForClient(m_server->port()), s_tls->certificate);
    }
    // Still empty when SetUp failed earlier, which tells TearDown that the working directory was
    // never changed.
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_root.filePath(QStringLiteral("bin")));
    m_savedFormats = formatSettings();
    m_savedPacketRecords = BrowserPacketRecords();
    // Session and parameters are globals of the process, so values left by the previous test are
    // replaced before a client starts.
    UserSession() = TUserSession();
    ParamSys() = TParamSys();
    m_client = std::make_unique<ClientStartup>(clientSettings);
    // A second clerk logs in as administrator whatever logsInAsAdmin says.
    if (IsSecondClerk() || logsInAsAdmin()) {
        ASSERT_NO_FATAL_FAILURE(logInAs(QString::fromUtf16(DemoAdminUser), QntrsvrProcess::AdminPassword));
    } else {
        ASSERT_NO_FATAL_FAILURE(logInAs(QString::fromUtf16(DemoClerkUser), QntrsvrProcess::ClerkPassword));
    }
}

void ClerkOverTlsFixture::TearDown()
{
    // The test's own connection to the database file goes first, before the server is asked to
    // stop.
    m_database.reset();
    if (m_client) {
        // Closing the main window logs out; the program would end with it.
        TApplication::Instance()->SetMainForm(nullptr);
        // Done while the server is still running, so the logout has something to answer it.
        mainWindow().close();
        m_client.reset();
    }
    if (m_server && m_server->port() != 0) {
        EXPECT_TRUE(m_server->stop()) << m_server->errors().toStdString();
    }
    m_server.reset();
    if (!m_previousDir.isEmpty())
        QDir::setCurrent(m_previousDir);
    formatSettings() = m_savedFormats;
    BrowserPacketRecords() = m_savedPacketRecords;
    UserSession() = TUserSession();
}

void ClerkOverTlsFixture::prepareDatabase() const
{
    // The clerk works at the demo's first cash desk: its books, deposits and
    // accounts go to this computer's name, which the client sends at login
    // (unless the demo already knows this computer).
    Database database(DatabaseSettings::sqlite(m_root.filePath(QStringLiteral("qntr.sqlite"))));
    const QString computer = GetComputerNameStr();
    ASSERT_FALSE(computer.isEmpty());
    // With this computer unknown (count 0), PC-CAJA-1 takes its name; with count 1 the demo row is
    // left alone.
    if (database.scalar(QStringLiteral("SELECT COUNT(*) FROM PCS WHERE PC_NOMBRE = ?"), {computer}).toInt() == 0)
        database.exec(QStringLiteral("UPDATE PCS SET PC_NOMBRE = ? WHERE PC_NOMBRE = 'PC-CAJA-1'"), {computer});
    // Catches both ways the desk can be wrong: still 0 when there was no PC-CAJA-1 row to rename,
    // or 2 when the name appears twice.
    ASSERT_EQ(database.scalar(QStringLiteral("SELECT COUNT(*) FROM PCS WHERE PC_NOMBRE = ?"), {computer}).toInt(), 1);
    // Comes last, so a scenario's rows can refer to the desk under its final name.
    adjustDemo(database);
}

void ClerkOverTlsFixture::writeServerSettings() const
{
    // No [einvoice] refused points of sale: the simulated authority inside
    // the server authorises every request.
    writeFile(m_root.filePath(QStringLiteral("qntrsvr.ini")),
              QStringLiteral("[server]\naddress=127.0.0.1\ncert=%1\nkey=%2\n"
                             "[mail]\noutbox=outbox\n")
                  .arg(s_tls->certificate, s_tls->key)
                  .toUtf8());
}

// Each arg call fills the lowest markers left: the three paths take %1 to %3, then the port takes
// %4 and the CA file %5. Reordering the calls would swap values between keys.
QString ClerkOverTlsFixture::writeClientSettings(int port, const QString& caFile) const
{
    const QString path = m_root.filePath(QStringLiteral("bin/qntrcli.ini"));
    writeFile(path, QStringLiteral("[SETUP]\nConnType=SOCKET\nCache=%1\nProfile=%2\nTemp=%3\nPDF=\n"
                                   "[SOCKET]\nAddress=127.0.0.1\nPort=%4\nIntrcpt=1\nCaFile=%5\n")
                        .arg(m_root.filePath(QStringLiteral("cache")), m_root.filePath(QStringLiteral("profiles")),
                             m_root.filePath(QStringLiteral("temp")))
                        .arg(port)
                        .arg(caFile)
                        .toUtf8());
    return path;
}

// Showing the window leads to a modal login, so the wait runs inside driveModal while its callback
// fills in the dialog. The wait ends on an open session or on a hidden window, and the assertions
// afterwards tell the two apart.
void ClerkOverTlsFixture::logInAs(const QString& user, const QString& password)
{
    TwndMainForm& window = mainWindow();
    TApplication::Instance()->SetMainForm(&window);
    // A refused login would end the program; here it ends the wait.
    window.TerminateApplication = [&window] { window.hide(); };
    // As the program starts: the window shows, and its first activation asks
    // for the login.
    driveModal(
        [&] {
            window.show();
            QApplication::setActiveWindow(&window);
            waitUntil([&] { return window.SessionOpen() || !window.isVisible(); });
        },
        [](QWidget* widget) { return qobject_cast<TdlgLogin*>(widget) != nullptr; },
        [&](QWidget* widget) {
            auto* login = static_cast<TdlgLogin*>(widget);
            typeInto(login->edUsrName(), user);
            typeInto(login->edUsrPsw(), password);
            login->acOk()->Execute();
        });
    ASSERT_TRUE(window.SessionOpen()) << "la sesión de " << user.toStdString() << " no se abrió";
    // A message box during login fails the test even if the session opened. The streamed text is
    // evaluated only on failure, when the list has a first entry.
    ASSERT_TRUE(m_boxes.boxes.isEmpty()) << m_boxes.boxes.first().text.toStdString();
}

// The failure is not fatal and the result may be null, so callers check it before use.
TAction* ClerkOverTlsFixture::menuAction(const QString& name) const
{
    TAction* action = FindAction(*mainWindow().MenuActions(), name);
    EXPECT_NE(action, nullptr) << "el menú no tiene " << name.toStdString();
    return action;
}

// Records no failure for a missing entry, so a test can also use it to show that something is not
// offered.
bool ClerkOverTlsFixture::menuOffers(const QString& name) const
{
    const TAction* action = FindAction(*mainWindow().MenuActions(), name);
    return action && action->isEnabled();
}

// Only the variable's presence counts; its value is read in SetUp.
bool ClerkOverTlsFixture::IsSecondClerk()
{
    return QProcessEnvironment::systemEnvironment().contains(QString::fromLatin1(SecondClerkPort));
}

void ClerkOverTlsFixture::runSecondClerk(const QString& test, const QProcessEnvironment& values)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(values);
    // Its report must not take the place of this process's.
    environment.remove(QStringLiteral("GTEST_OUTPUT"));
    // Inserted after the caller's values, so these two win over entries of the same name. It is
    // the server's own port, not the one from portForClient, so the second clerk goes around
    // anything a scenario put in between.
    environment.insert(QString::fromLatin1(SecondClerkPort), QString::number(m_server->port()));
    environment.insert(QString::fromLatin1(SecondClerkCaFile), s_tls->certificate);
    QProcess clerk;
    clerk.setProcessEnvironment(environment);
    clerk.setProcessChannelMode(QProcess::MergedChannels);
    clerk.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    ASSERT_TRUE(clerk.waitForStarted()) << clerk.errorString().toStdString();
    // This clerk's windows stay open and painted while the other one works.
    // A broken second clerk ends at one of its own safety limits, printing
    // why; this wait outlasts a few of them to read it.
    const bool ended = QTest::qWaitFor([&] { return clerk.state() == QProcess::NotRunning; }, 3 * SafetyLimitMs);
    // The wait lasts up to 3 * 120000 ms, six minutes. Past that the process is killed and waited
    // for, so that its output is complete when it is read below.
    if (!ended) {
        clerk.kill();
        clerk.waitForFinished();
    }
    const QString output = QString::fromUtf8(clerk.readAll());
    ASSERT_TRUE(ended) << "the second clerk never finished:\n" << output.toStdString();
    // A skipped or filtered-out test also ends with status 0.
    EXPECT_TRUE(clerk.exitStatus() == QProcess::NormalExit && clerk.exitCode() == 0
                && output.contains(QStringLiteral("[  PASSED  ] 1 test.")))
        << "the second clerk's test did not pass:\n"
        << output.toStdString();
}

// An unreadable file and an empty log both give an empty string. The folder comes from the current
// session, so this has to be called before TearDown resets it.
QString ClerkOverTlsFixture::profileLog(const QString& name)
{
    QFile file(QDir(UserSession().ProfileDir).filePath(name));
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

// Opened on first use and kept until TearDown, so repeated queries in a test share one connection.
Database& ClerkOverTlsFixture::serverDatabase()
{
    if (!m_database)
        m_database = std::make_unique<Database>(DatabaseSettings::sqlite(m_root.filePath(QStringLiteral("qntr.sqlite"))));
    return *m_database;
}

bool ClerkOverTlsFixture::waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, SafetyLimitMs);
}

void ClerkOverTlsFixture::driveModal(const std::function<void()>& run, const std::function<bool(QWidget*)>& isExpected,
                                     const std::function<void(QWidget*)>& drive)
{
    DriveModal(run, isExpected, drive, SafetyLimitMs);
}

void ClerkOverTlsFixture::answerModals(const std::function<void()>& run, const QList<ModalAnswer>& answers)
{
    // A window that was already open belongs to the caller and is ignored; null when there is
    // none.
    const QPointer<QWidget> base = QApplication::activeModalWidget();
    // QPointer turns null when its window is destroyed, so a later window at the same address is
    // not taken for the old one.
    QPointer<QWidget> answered;
    QPointer<QWidget> waiting;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == base)
            return;
        // Entered only when another window has come to the front: the clock starts again and the
        // answers are tried once. The window answered last is not driven a second time when it
        // returns to the front.
        if (modal != waiting) {
            waiting = modal;
            clock.restart();
            if (modal != answered) {
                for (const ModalAnswer& answer : answers) {
                    // The first match wins, so a narrow answer has to stand before a broader one.
                    if (answer.isExpected(modal)) {
                        // Noted before drive runs, because drive may close the window and leave
                        // the pointer unusable afterwards.
                        answered = modal;
                        answer.drive(modal);
                        return;
                    }
                }
            }
        }
        if (clock.elapsed() > SafetyLimitMs) {
            ADD_FAILURE() << "a modal window was left open: " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\"";
            // A window may refuse to close; hiding a dialog ends its exec() all the same, and
            // run() can go on.
            if (!modal->close())
                modal->hide();
        }
    });
    // Started before run(), which blocks in the event loop of each modal window; the timer is what
    // reaches them from there.
    poll.start();
    run();
    poll.stop();
}
