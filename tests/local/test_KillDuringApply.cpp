/*
 * Starts a server process on a temporary SQLite file, queues a large batch of menu inserts in a
 * client dataset and kills the process while ApplyUpdates is sending them. A second thread does
 * the killing, since the saving thread is blocked in that call, and it takes the growth of the WAL
 * file as its cue. A second server then opens the same file, and the menu is counted both through
 * that server and straight from the file. The row count taken before the save is what both are
 * compared with.
 */
#include "midas/ConnectionErrors.h"
#include "server/Database.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "QntrsvrProcess.h"
#include "midas/RemoteAppServer.h"
#include "midas/SocketConnection.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

// The real qntrsvr killed with SIGKILL in the middle of a large save: after a
// restart the save is wholly absent and the file is sound.

namespace KillDuringApplyTests {

// Enough menu rows that the save's uncommitted pages overflow SQLite's page
// cache into the WAL long before the commit: that growth is the sign that
// the save is under way.
constexpr int RowsSaved = 25000;
// The saved rows take the ids from here upward, 5001 to 30000 for 25000 rows, so a count from this
// id on finds even a partly saved batch.
constexpr int FirstNewMenuId = 5001;
constexpr qint64 SpilledBytes = 512 * 1024;

// A new QFileInfo per call matters to the polling loop, because one object may cache the size it
// first read. A WAL that does not exist yet counts as 0 bytes.
qint64 walSize(const QString& databaseFile)
{
    return QFileInfo(databaseFile + u"-wal"_qs).size();
}

struct MenuState
{
    qint64 rows = 0;
    qint64 newRows = 0;
    QString integrity;
};

// Opens its own connection to the file instead of asking the server, so the counts do not depend
// on the provider or on a session.
MenuState menuState(const QString& databaseFile)
{
    Database database(DatabaseSettings::sqlite(databaseFile));
    return {database.scalar(u"SELECT COUNT(*) FROM MENU"_qs).toLongLong(),
            database.scalar(u"SELECT COUNT(*) FROM MENU WHERE MENU_ID >= ?"_qs, {FirstNewMenuId}).toLongLong(),
            database.scalar(u"PRAGMA integrity_check"_qs).toString()};
}

void bindMenu(TFBClientDataSet& menu, RemoteAppServer& module, SocketConnection& connection)
{
    menu.SetRemoteServer(&module);
    menu.SetProviderName(u"prMenu"_qs);
    menu.SetNegativeKeys(false); // the menu's keys are the client's own
    menu.SetSID(LoginAsAdmin(connection)[0].toString());
}

} // namespace KillDuringApplyTests

using namespace KillDuringApplyTests;

TEST(KillDuringApply, ASaveCutBySigkillIsWhollyAbsentAfterARestartAndTheFileIsSound)
{
    TransportTestSupport::EnsureCoreApplication();
    QTemporaryDir folder;
    const QString databaseFile = folder.filePath(u"qntr.sqlite"_qs);
    // Declared outside the block because it must outlive the first server: the checks after the
    // restart compare with it.
    MenuState before;
    {
        QntrsvrProcess server(databaseFile);
        ASSERT_NE(server.port(), 0) << server.errors().toStdString();
        before = menuState(databaseFile);
        ASSERT_GT(before.rows, 0);

        SocketConnection connection;
        connection.SetPort(server.port());
        RemoteAppServer module(connection, u"rdmMDU"_qs);
        TFBClientDataSet menu;
        bindMenu(menu, module, connection);
        menu.Open();
        const QString hint(80, u'x');
        for (int i = 0; i < RowsSaved; ++i) {
            menu.Append();
            menu.FieldByName(u"PARENT_ID"_qs)->SetAsInteger(0);
            menu.FieldByName(u"MENU_ID"_qs)->SetAsInteger(FirstNewMenuId + i);
            menu.FieldByName(u"CAPTION"_qs)->SetAsString(u"Entrada de prueba %1"_qs.arg(i, 5, 10, QChar(u'0')));
            menu.FieldByName(u"ACTION_NAME"_qs)->SetAsString(u"acPrueba%1"_qs.arg(i));
            menu.FieldByName(u"HINT"_qs)->SetAsString(hint);
            menu.Post();
        }

        // The WAL may already hold pages from the server's start, so the killer measures growth
        // from this size and not from zero.
        const qint64 walBefore = walSize(databaseFile);
        std::atomic<bool> killed{false};
        std::thread killer([&] {
            // If the WAL never grows enough, the kill is still sent after 120 seconds, so the loop
            // ends and the join below can return.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (walSize(databaseFile) < walBefore + SpilledBytes && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            killed = ::kill(pid_t(server.processId()), SIGKILL) == 0;
        });
        QString failure;
        try {
            menu.ApplyUpdates(0);
        } catch (const EConnectionLost& error) {
            failure = error.message();
        }
        // Joined before any ASSERT can leave the function, since destroying a joinable std::thread
        // ends the program. The join also makes the value of killed final.
        killer.join();
        ASSERT_TRUE(killed);
        EXPECT_TRUE(failure.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
            << failure.toStdString();
        // The failed save must leave the inserts pending in the client, so none of them counts as
        // applied.
        EXPECT_EQ(menu.ChangeCount(), RowsSaved);
    }

    // Restarted on the same file: the server reads what survived.
    QntrsvrProcess restarted(databaseFile);
    ASSERT_NE(restarted.port(), 0) << restarted.errors().toStdString();
    SocketConnection connection;
    connection.SetPort(restarted.port());
    RemoteAppServer module(connection, u"rdmMDU"_qs);
    TFBClientDataSet menu;
    bindMenu(menu, module, connection);
    menu.Open();
    EXPECT_EQ(menu.RecordCount(), before.rows);

    const MenuState after = menuState(databaseFile);
    EXPECT_EQ(after.rows, before.rows);
    // The total alone could hide a lost old row offset by a saved new one; this count rules that
    // out.
    EXPECT_EQ(after.newRows, 0);
    EXPECT_EQ(after.integrity, u"ok"_qs);
}
