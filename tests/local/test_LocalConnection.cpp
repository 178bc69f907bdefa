#include "local/LocalConnection.h"

#include "local/BytePipe.h"
#include "midas/ConnectionErrors.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

namespace LocalConnectionTest {

using namespace TransportTestSupport;

// Passes everything to the real pipe end, but runs a callback the first time
// the client looks for a reply, while its call is in flight: where a nested
// call could come from. Looking, not waiting: on a loaded machine the reply
// may be there before the client would wait for it.
class WaitHookDevice : public QIODevice
{
public:
    // The hook returns true once it has done its work.
    WaitHookDevice(std::unique_ptr<QIODevice> inner, std::function<bool()> onFirstWait)
        : m_inner(std::move(inner))
        , m_onFirstWait(std::move(onFirstWait))
    {
        QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        if (m_onFirstWait && m_onFirstWait())
            m_onFirstWait = nullptr;
        return m_inner->bytesAvailable();
    }
    bool waitForReadyRead(int msecs) override { return m_inner->waitForReadyRead(msecs); }
    void close() override
    {
        m_inner->close();
        QIODevice::close();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override { return m_inner->read(data, maxSize); }
    qint64 writeData(const char* data, qint64 size) override { return m_inner->write(data, size); }

private:
    std::unique_ptr<QIODevice> m_inner;
    mutable std::function<bool()> m_onFirstWait;
};

class NestedCallConnection : public LocalConnection
{
public:
    using LocalConnection::LocalConnection;
    bool armed = false;
    QString nestedError;

protected:
    std::unique_ptr<QIODevice> connectDevice(QDeadlineTimer deadline) override
    {
        return std::make_unique<WaitHookDevice>(LocalConnection::connectDevice(deadline), [this] {
            if (!armed)
                return false;
            try {
                VariantArray none;
                Execute(QStringLiteral("echo"), QStringLiteral("echo"), none);
            } catch (const EConnectionError& error) {
                nestedError = error.message();
            }
            try {
                Close();
            } catch (const EConnectionError& error) {
                nestedError += QLatin1Char('|') + error.message();
            }
            return true;
        });
    }
};

} // namespace LocalConnectionTest

using namespace LocalConnectionTest;

TEST(LocalConnection, RequestsTravelThroughTheServerWorkerInProcess)
{
    EnsureCoreApplication();
    LocalConnection connection(echoFactory());
    connection.SetCompression(true);
    const VariantArray arguments{QStringLiteral("uno"), Variant::null(), QByteArray(100000, 'z'),
                                 TDateTime::encodeDate(2024, 2, 29)};
    VariantArray sent = arguments;
    EXPECT_EQ(connection.Execute(QStringLiteral("echo"), QStringLiteral("echo"), sent), Variant(arguments));
    VariantArray doubled{21};
    connection.Execute(QStringLiteral("echo"), QStringLiteral("twice"), doubled);
    EXPECT_EQ(doubled[0], Variant(42));
    VariantArray none;
    EXPECT_THROW(connection.Execute(QStringLiteral("echo"), QStringLiteral("fail"), none), EAppServerError);

    // Too large to send: refused before anything goes out, the connection goes on.
    VariantArray huge{QByteArray(MaxRequestSize, 'x')};
    try {
        connection.Execute(QStringLiteral("echo"), QStringLiteral("echo"), huge);
        ADD_FAILURE() << "a request beyond the limit was sent";
    } catch (const EConnectionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El mensaje supera el tamaño máximo permitido (67108864 bytes)."));
    }
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(connection.Execute(QStringLiteral("echo"), QStringLiteral("echo"), doubled), Variant(doubled));
}

TEST(LocalConnection, TheServerSideLivesExactlyAsLongAsTheConnection)
{
    EnsureCoreApplication();
    const int aliveBefore = EchoHandler::alive;
    LocalConnection connection(echoFactory());
    connection.Open();
    EXPECT_EQ(EchoHandler::alive, aliveBefore + 1);
    // Close waits for the server thread, so the handler (the session) is gone.
    connection.Close();
    EXPECT_EQ(EchoHandler::alive, aliveBefore);
    connection.Open();
    EXPECT_EQ(EchoHandler::alive, aliveBefore + 1);
}

TEST(LocalConnection, ACallMadeWhileAnotherIsInFlightIsRefused)
{
    EnsureCoreApplication();
    NestedCallConnection connection(echoFactory());
    connection.Open();
    connection.armed = true;
    VariantArray arguments{5};
    EXPECT_EQ(connection.Execute(QStringLiteral("echo"), QStringLiteral("echo"), arguments), Variant(VariantArray{5}));
    const QString refusal = QStringLiteral("Hay otra llamada al servidor de aplicaciones en curso. Espere a que "
                                           "termine e intente nuevamente.");
    EXPECT_EQ(connection.nestedError, refusal + QLatin1Char('|') + refusal);
    // The outer call's reply was not disturbed and the connection goes on.
    EXPECT_EQ(connection.Execute(QStringLiteral("echo"), QStringLiteral("echo"), arguments), Variant(VariantArray{5}));
}

TEST(BytePipe, BytesArriveInOrderAndClosingEndsTheOtherSidesWait)
{
    auto [client, server] = PipeEnd::createPair();
    std::thread writer([end = server.get()] {
        for (int i = 0; i < 1000; ++i)
            end->write(QByteArray::number(i) + ',');
        end->close();
    });
    QByteArray received;
    while (client->waitForReadyRead(FailAfterMs))
        received += client->readAll();
    writer.join();
    QByteArray expected;
    for (int i = 0; i < 1000; ++i)
        expected += QByteArray::number(i) + ',';
    EXPECT_EQ(received, expected);
    EXPECT_EQ(client->write("tarde"), -1);
}

// A reader that blocks for each reply and never returns to its event loop
// (a batch run on the GUI thread) is owed one readyRead, not one per reply.
TEST(BytePipe, ABlockingReaderIsOwedOneReadyReadWhateverTheReplies)
{
    TransportTestSupport::EnsureCoreApplication();
    auto [client, server] = PipeEnd::createPair();
    int signalled = 0;
    QObject::connect(client.get(), &QIODevice::readyRead, [&signalled] { ++signalled; });
    std::thread replier([end = server.get()] {
        while (end->waitForReadyRead(FailAfterMs))
            end->write(end->readAll().replace("pedido", "respuesta"));
    });
    QByteArray received;
    for (int i = 0; i < 1000; ++i) {
        client->write("pedido");
        ASSERT_TRUE(client->waitForReadyRead(FailAfterMs));
        received += client->readAll();
    }
    client->close();
    replier.join();
    EXPECT_EQ(received.size(), 1000 * 9);
    QCoreApplication::processEvents();
    EXPECT_EQ(signalled, 1);
}
