#include "AppServerHandler.h"
#include "ConnectionErrors.h"
#include "EndToEndDatabase.h"
#include "EndToEndModule.h"
#include "FBSnap.h"
#include "Field.h"
#include "ProviderDecl.h"
#include "RemoteAppServer.h"
#include "SocketConnection.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

// A real server process killed with SIGKILL in the middle of a large save:
// after a restart the save is wholly absent and the file is sound. The child
// is this test program serving the test module on the real listener, since
// only the tests register a module whose saves can be stretched.

namespace KillDuringApplyTests {

constexpr char ServeVariable[] = "QNTR_KILL_TEST_DATABASE";
constexpr int RowsSaved = 3000;
// Reached well inside the save; from there each row takes long enough for
// the parent to kill the child before the commit.
constexpr int MarkerRow = 1000;

QString markerFile(const QString& databaseFile) { return databaseFile + u".guardando"_qs; }

std::function<void(ApplyRow&)> slowZones(const QString& databaseFile)
{
    auto rows = std::make_shared<std::atomic<int>>(0);
    return [rows, databaseFile](ApplyRow&) {
        const int row = ++*rows;
        if (row == MarkerRow) {
            QFile marker(markerFile(databaseFile));
            marker.open(QIODevice::WriteOnly);
        }
        if (row >= MarkerRow)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
}

struct ChildServer
{
    QProcess process;
    quint16 port = 0;

    explicit ChildServer(const QString& databaseFile)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ServeVariable), databaseFile);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=KillDuringApplyServer.Serve"_qs});
        if (!process.waitForStarted(10000))
            return;
        QByteArray output;
        const QRegularExpression portLine(u"escucha en el puerto (\\d+)"_qs);
        while (process.waitForReadyRead(20000)) {
            output += process.readAllStandardOutput();
            const QRegularExpressionMatch match = portLine.match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                port = quint16(match.captured(1).toUInt());
                return;
            }
        }
    }
    ~ChildServer()
    {
        process.kill();
        process.waitForFinished(10000);
    }
};

QString login(RemoteConnection& connection)
{
    VariantArray arguments{u"admin"_qs, QString::fromUtf16(EndToEndAdminPassword),
                           Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-PRUEBA"_qs, u"127.0.0.1"_qs})};
    return connection.GetServer().Call(1, arguments)[0].toString();
}

} // namespace KillDuringApplyTests

using namespace KillDuringApplyTests;

// The child's side: serves until it is killed.
TEST(KillDuringApplyServer, Serve)
{
    const QString databaseFile = qEnvironmentVariable(ServeVariable);
    if (databaseFile.isEmpty())
        GTEST_SKIP() << "Sólo como servidor hijo de KillDuringApply";
    TransportTestSupport::TestServer server(
        AppServerHandlerFactory(MakeEndToEndModules(slowZones(databaseFile)), DatabaseSettings::sqlite(databaseFile)));
    std::printf("escucha en el puerto %d\n", int(server.port()));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(KillDuringApply, ASaveCutBySigkillIsWhollyAbsentAfterARestartAndTheFileIsSound)
{
    EndToEndDatabase database(SqlBackend::SQLite);
    const QString databaseFile = database.settings().path;
    const QStringList before = database.snapshot();

    {
        ChildServer child(databaseFile);
        ASSERT_NE(child.port, 0) << child.process.readAllStandardError().toStdString();
        SocketConnection connection;
        connection.SetPort(child.port);
        RemoteAppServer module(connection, QString::fromUtf16(EndToEndModuleName));
        TFBClientDataSet zones;
        zones.SetRemoteServer(&module);
        zones.SetProviderName(u"prZonas"_qs);
        zones.SetSID(login(connection));
        zones.Open();
        for (int i = 1; i <= RowsSaved; ++i) {
            zones.Append();
            zones.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Zona %1"_qs.arg(i, 5, 10, QChar(u'0')));
            zones.Post();
        }

        const qint64 childId = child.process.processId();
        std::atomic<bool> killed{false};
        std::thread killer([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!QFile::exists(markerFile(databaseFile)) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            killed = ::kill(pid_t(childId), SIGKILL) == 0;
        });
        QString failure;
        try {
            zones.ApplyUpdates(0);
        } catch (const EConnectionLost& error) {
            failure = error.message();
        }
        killer.join();
        ASSERT_TRUE(killed);
        EXPECT_TRUE(failure.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
            << failure.toStdString();
        EXPECT_EQ(zones.ChangeCount(), RowsSaved);
    }

    // Restarted on the same file: the server reads what survived.
    ChildServer restarted(databaseFile);
    ASSERT_NE(restarted.port, 0);
    SocketConnection connection;
    connection.SetPort(restarted.port);
    RemoteAppServer module(connection, QString::fromUtf16(EndToEndModuleName));
    TFBClientDataSet zones;
    zones.SetRemoteServer(&module);
    zones.SetProviderName(u"prZonas"_qs);
    zones.SetSID(login(connection));
    zones.Open();
    EXPECT_EQ(zones.RecordCount(), 1);
    EXPECT_EQ(database.snapshot(), before);
    EXPECT_EQ(database.database().scalar(u"PRAGMA integrity_check"_qs).toString(), u"ok"_qs);
}
