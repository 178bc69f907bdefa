#include "ConnectionErrors.h"
#include "SocketConnection.h"
#include "AppServer.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace QntrsvrTest {

// Starts qntrsvr on a free port over a database in folder, and reads the port
// from its first line.
quint16 startServer(QProcess& process, const QTemporaryDir& folder)
{
    process.start(QStringLiteral(QNTRSVR_PATH), {QStringLiteral("--port"), QStringLiteral("0"),
                                                 QStringLiteral("--database"), folder.filePath(QStringLiteral("qntr.sqlite"))});
    if (!process.waitForStarted(10000))
        return 0;
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(10000))
        output += process.readAllStandardOutput();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("escucha en el puerto (\\d+)")).match(QString::fromUtf8(output));
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

} // namespace QntrsvrTest

TEST(Qntrsvr, AnswersTheServerDateAndStopsCleanlyOnSigterm)
{
    TransportTestSupport::EnsureCoreApplication();
    QTemporaryDir folder;
    QProcess process;
    const quint16 port = QntrsvrTest::startServer(process, folder);
    ASSERT_NE(port, 0) << process.readAllStandardError().toStdString();

    SocketConnection connection;
    connection.SetPort(port);
    VariantArray none;
    const TDateTime before = TDateTime::now();
    const TDateTime serverDate = connection.GetServer().Call(15, none).toDateTime();
    EXPECT_GE(serverDate.toMSecs(), before.toMSecs() - 1000);
    EXPECT_LE(serverDate.toMSecs(), TDateTime::now().toMSecs() + 1000);
    EXPECT_THROW(connection.GetServer().Call(1, none), EAppServerError);

    // A connected client does not keep the server from stopping.
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("Servidor detenido."));
    EXPECT_THROW(connection.GetServer().Call(15, none), EConnectionLost);
}
