#pragma once

// The whole system as a clerk meets it: the real qntrsvr on a database file
// of its own, with TLS, its simulated tax authority and its mail outbox in a
// temporary folder; the client in this process on the offscreen platform,
// talking to it over TCP with TLS and "Intrcpt" on, logged in as the demo
// clerk through the login dialog of its main window. A second clerk is the
// same program run again by the test (runSecondClerk): one client session per
// process, as at two cash desks.

#include "common/FormatSettings.h"
#include "local/QntrsvrProcess.h"
#include "local/TlsTestFiles.h"
#include "qntrcli/ClientStartup.h"
#include "server/Database.h"
#include "vcl/WidgetTestSupport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class TAction;

class ClerkOverTlsFixture : public testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    TwndMainForm& mainWindow() const { return m_client->MainForm(); }
    // A menu action of the main window by its name; fails the test when the
    // menu has none.
    TAction* menuAction(const QString& name) const;
    // Whether the clerk's menu has the action and it may run.
    bool menuOffers(const QString& name) const;
    // The server's database file, through a connection of the test's own.
    Database& serverDatabase();
    QntrsvrProcess& server() const { return *m_server; }
    QString outboxFolder() const { return m_root.filePath(QStringLiteral("outbox")); }
    // A log the client wrote in the clerk's profile folder; empty when none.
    static QString profileLog(const QString& name);
    // The message boxes the client showed, answered as RecordingMessageBoxes does.
    RecordingMessageBoxes& messageBoxes() { return m_boxes; }

    // Rows a scenario needs beyond the demo, written to the server's database
    // before the server starts.
    virtual void adjustDemo(Database& /*database*/) const {}
    // The demo administrator instead of the clerk, for a walk over every menu entry.
    virtual bool logsInAsAdmin() const { return false; }
    // The port the client connects to: the server's, unless a scenario puts
    // something between them.
    virtual int portForClient(int serverPort) { return serverPort; }

    // A second clerk working at the same time: runs the disabled test named
    // (Suite.DISABLED_Name) of this program in a process of its own, whose
    // client logs in as the demo administrator to this test's server, with
    // the values given in its environment. Waits for that process to end;
    // the test fails unless the second clerk's test passed.
    void runSecondClerk(const QString& test, const QProcessEnvironment& values);
    // In the second clerk's process: true, and each value given is there.
    static bool IsSecondClerk();

    // Handles events until condition holds; false when it never did within a
    // generous safety limit (the wait is for the condition, not for time).
    static bool waitUntil(const std::function<bool()>& condition);
    // DriveModal with a limit fit for a real server on a loaded machine.
    static void driveModal(const std::function<void()>& run, const std::function<bool(QWidget*)>& isExpected,
                           const std::function<void(QWidget*)>& drive);

    // A modal window a road may open, and what the clerk does in it.
    struct ModalAnswer
    {
        std::function<bool(QWidget*)> isExpected;
        std::function<void(QWidget*)> drive;
    };
    // Runs run(), answering each modal window it opens (above the one open
    // now) with the first answer that recognises it. A window none
    // recognises, or one still open after it was answered, fails the test
    // after the safety limit and is closed so that run() returns.
    static void answerModals(const std::function<void()>& run, const QList<ModalAnswer>& answers);

private:
    void prepareDatabase() const;
    void writeServerSettings() const;
    QString writeClientSettings(int port, const QString& caFile) const;
    void logInAs(const QString& user, const QString& password);

    static inline std::unique_ptr<QTemporaryDir> s_template;
    static inline std::unique_ptr<TlsTestFiles> s_tls;

    QTemporaryDir m_root;
    QString m_previousDir;
    FormatSettings m_savedFormats;
    int m_savedPacketRecords = 0;
    RecordingMessageBoxes m_boxes;
    std::unique_ptr<QntrsvrProcess> m_server;
    std::unique_ptr<ClientStartup> m_client;
    std::unique_ptr<Database> m_database;
};
