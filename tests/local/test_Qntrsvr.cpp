/*
 * Starts the server process, asks it for the date over TCP, tries calls that must fail, and then
 * stops it while the client is still connected. The exception type tells a refused request from a
 * missing session or a stopped server.
 */
#include "midas/AppServer.h"
#include "midas/ConnectionErrors.h"
#include "QntrsvrProcess.h"
#include "midas/SocketConnection.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(Qntrsvr, AnswersTheServerDateAndStopsCleanlyOnSigterm)
{
    TransportTestSupport::EnsureCoreApplication();
    QTemporaryDir folder;
    QntrsvrProcess server(folder.filePath(QStringLiteral("qntr.sqlite")));
    ASSERT_NE(server.port(), 0) << server.errors().toStdString();

    SocketConnection connection;
    connection.SetPort(server.port());
    VariantArray none;
    // Taken before the call so that midnight cannot break the test: a reply given just before it
    // equals this date, one given just after equals today() read again.
    const TDateTime before = TDateTime::today();
    const TDateTime serverDate = connection.GetServer().Call(15, none).toDateTime();
    EXPECT_TRUE(serverDate == before || serverDate == TDateTime::today());
    EXPECT_THROW(connection.GetServer().Call(1, none), EAppServerError);
    // A call that needs the session the connection does not have.
    VariantArray noSession{QString()};
    EXPECT_THROW(connection.GetServer().Call(3, noSession), EConnectionLost);

    // A connected client does not keep the server from stopping.
    EXPECT_TRUE(server.stop());
    EXPECT_TRUE(server.errors().contains(u"Servidor detenido."_qs));
    EXPECT_THROW(connection.GetServer().Call(15, none), EConnectionLost);
}
