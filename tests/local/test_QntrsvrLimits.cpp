#include "QntrsvrProcess.h"
#include "midas/AppServer.h"
#include "midas/SocketConnection.h"
#include "packet/DataPacket.h"
#include "packet/Frame.h"
#include "packet/PacketCodec.h"
#include "packet/Protocol.h"
#include "packet/WireFormat.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>
#include <vector>

namespace QntrsvrLimitsTests {

constexpr qint64 MiB = qint64(1) << 20;
// The settings of the memory tests: what clients may make the server hold.
constexpr qint64 ServerMemoryLimit = 128 * MiB;
constexpr qint64 ConnectionMemoryLimit = 64 * MiB;
// Beside the clients' budget: four password checks of 64 MiB at a time, and
// the threads, database connections and caches of the connections.
constexpr qint64 PasswordChecksMemory = 4 * 64 * MiB;
constexpr qint64 ConnectionsOverhead = 128 * MiB;
constexpr int WaitForServerMs = 60000;

// A client that may come from any loopback address and misbehave.
class Peer
{
public:
    Peer(quint16 port, const QString& from = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(from));
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(WaitForServerMs);
    }

    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(WaitForServerMs)) {
        }
    }
    void sendMessage(const QByteArray& message, bool compress = false)
    {
        send(encodeFrames(++m_lastId, message, compress, MaxRequestSize));
    }
    std::optional<Reply> readReply()
    {
        for (;;) {
            if (std::optional<FrameMessage> message = m_decoder.takeMessage())
                return decodeReply(message->data);
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(WaitForServerMs))
                return std::nullopt;
            m_decoder.feed(m_socket.readAll());
        }
    }
    std::optional<Reply> hello()
    {
        send(encodeFrames(0, encodeHello(Hello{ProtocolVersion, true}), false, MaxRequestSize));
        return readReply();
    }
    void sendLogin(const QString& password = QntrsvrProcess::AdminPassword)
    {
        sendMessage(encodeRequest(Request{
            QStringLiteral("rdmMain"), 1,
            {QStringLiteral("admin"), password,
             Variant::arrayOf({QStringLiteral("1.0"), QStringLiteral("1.0"), QStringLiteral("PC"),
                               QStringLiteral("127.0.0.1")})}}));
    }
    bool login()
    {
        sendLogin();
        const std::optional<Reply> reply = readReply();
        return reply && reply->ok;
    }
    std::optional<Reply> call(const Request& request, bool compress = false)
    {
        sendMessage(encodeRequest(request), compress);
        return readReply();
    }
    // Waits for the server to close the connection.
    bool closedByServer()
    {
        while (m_socket.state() != QAbstractSocket::UnconnectedState) {
            m_socket.readAll();
            if (!m_socket.waitForReadyRead(WaitForServerMs) && m_socket.state() != QAbstractSocket::UnconnectedState)
                return false;
        }
        return true;
    }

private:
    QTcpSocket m_socket;
    FrameDecoder m_decoder{MaxReplySize};
    quint32 m_lastId = 0;
};

// The server date through the real client: the server still serves others.
bool answersAnotherClient(quint16 port)
{
    SocketConnection connection;
    connection.SetPort(port);
    VariantArray none;
    try {
        return connection.GetServer().Call(15, none).type() == VarType::DateTime && LoginAsAdmin(connection).isArray();
    } catch (const Exception&) {
        return false;
    }
}

// The frames of a message cut after its first `frames` continued frames,
// deflated: a few kilobytes that declare 16 MiB each.
QByteArray unfinishedMessage(int frames)
{
    const QByteArray all = encodeFrames(7, QByteArray(frames * MaxFrameData + 1, '\0'), true, MaxRequestSize);
    qsizetype end = 0;
    for (int i = 0; i < frames; ++i) {
        const auto payload = qFromLittleEndian<quint32>(all.constData() + end + 8);
        end += FrameHeaderSize + payload;
    }
    return all.left(end);
}

// A delta of rows whose cells are all null: a bit a cell on the wire, eight
// bytes in a store.
QByteArray nullRowsDelta(int fieldCount, quint64 rows)
{
    FieldDescs fields;
    for (int f = 0; f < fieldCount; ++f) {
        FieldDesc field;
        field.name = QStringLiteral("F%1").arg(f);
        field.type = ftInteger;
        fields.append(field);
    }
    DataPacket packet;
    packet.isDelta = true;
    packet.levels.append(PacketLevel{RecordStore(fields), -1, -1, {rsInserted}});
    packet.levels[0].store.appendRow();
    const QByteArray oneRow = encodePacket(packet);
    // The packet ends with the row count, the arena length and the one row.
    const qsizetype rowBytes = 1 + (fieldCount + 7) / 8;
    QByteArray bytes = oneRow.left(oneRow.size() - rowBytes - 2);
    WireWriter out(bytes);
    out.varint(rows);
    out.varint(0);
    const QByteArray row = oneRow.right(rowBytes);
    bytes.reserve(bytes.size() + qsizetype(rows) * rowBytes);
    for (quint64 r = 0; r < rows; ++r)
        bytes.append(row);
    return bytes;
}

class QntrsvrLimits : public ::testing::Test
{
protected:
    void start(const QString& settings)
    {
        TransportTestSupport::EnsureCoreApplication();
        QFile file(m_folder.filePath(QStringLiteral("qntrsvr.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings.toUtf8());
        file.close();
        m_server = std::make_unique<QntrsvrProcess>(
            m_folder.filePath(QStringLiteral("qntr.sqlite")),
            QntrsvrProcess::DemoPasswords{QntrsvrProcess::AdminPassword, QntrsvrProcess::ClerkPassword}, file.fileName());
        ASSERT_NE(m_server->port(), 0) << m_server->errors().toStdString();
        m_startResident = m_server->residentBytes();
    }
    void startWithMemoryBudget()
    {
        start(QStringLiteral("[server]\nmemory_limit=%1\nconnection_memory_limit=%2\nmessage_timeout=3\n")
                  .arg(ServerMemoryLimit / MiB)
                  .arg(ConnectionMemoryLimit / MiB));
    }
    quint16 port() const { return m_server->port(); }
    // The most the server has held since it started, beyond what it held then.
    qint64 peakGrowth() const { return m_server->peakResidentBytes() - m_startResident; }
    static qint64 budget() { return ServerMemoryLimit + PasswordChecksMemory + ConnectionsOverhead; }

    QTemporaryDir m_folder;
    std::unique_ptr<QntrsvrProcess> m_server;
    qint64 m_startResident = 0;
};

TEST_F(QntrsvrLimits, AHelloDeclaringMillionsOfItemsIsRefusedBeforeAnythingIsReserved)
{
    startWithMemoryBudget();
    // 64 MiB of Unassigned tags deflate to a small frame: an array of 67
    // million empty items.
    QByteArray hello;
    WireWriter out(hello);
    out.raw("QV");
    out.byte(1);
    out.byte(quint8(VarType::Array));
    out.varint(quint64(MaxRequestSize) - 16);
    hello.append(QByteArray(MaxRequestSize - 16 - hello.size(), '\0'));
    const QByteArray frames = encodeFrames(0, hello, true, MaxRequestSize);
    for (int i = 0; i < 3; ++i) {
        Peer attacker(port());
        attacker.send(frames);
        EXPECT_TRUE(attacker.closedByServer());
    }
    EXPECT_LT(peakGrowth(), budget());
    EXPECT_TRUE(answersAnotherClient(port()));
}

TEST_F(QntrsvrLimits, APacketOfNullRowsIsRefusedByItsDecodedSize)
{
    startWithMemoryBudget();
    Peer clerk(port());
    ASSERT_TRUE(clerk.hello());
    ASSERT_TRUE(clerk.login());
    // Two million rows of 64 null cells: 18 MB that deflate to little, a
    // gigabyte in a store.
    const std::optional<Reply> refused = clerk.call(
        Request{QStringLiteral("rdmMDU"), ProviderMethod::ApplyUpdates,
                {QStringLiteral("prMenu"), Variant(nullRowsDelta(64, 2'000'000)), 0, 0, Variant()}},
        true);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_TRUE(refused->errorMessage.contains(QStringLiteral("memoria"))) << refused->errorMessage.toStdString();
    EXPECT_LT(peakGrowth(), budget());
    // The refusal ends the request, not the connection.
    const std::optional<Reply> date = clerk.call(Request{QStringLiteral("rdmMain"), 15, {}});
    ASSERT_TRUE(date);
    EXPECT_TRUE(date->ok);
    EXPECT_TRUE(answersAnotherClient(port()));
}

TEST_F(QntrsvrLimits, UnfinishedMessagesAreChargedAndClosed)
{
    startWithMemoryBudget();
    // Logged in, so that messages of the largest size are allowed.
    std::vector<std::unique_ptr<Peer>> attackers;
    for (int i = 0; i < 16; ++i) {
        attackers.push_back(std::make_unique<Peer>(port()));
        ASSERT_TRUE(attackers.back()->hello());
        ASSERT_TRUE(attackers.back()->login());
    }
    // Three continued frames of 16 MiB each, never finished: the budget
    // closes most connections, the message limit the others.
    const QByteArray frames = unfinishedMessage(3);
    for (const auto& attacker : attackers)
        attacker->send(frames);
    for (const auto& attacker : attackers)
        EXPECT_TRUE(attacker->closedByServer());
    EXPECT_LT(peakGrowth(), budget());

    // An empty continued frame only keeps a message open.
    Peer empty(port());
    ASSERT_TRUE(empty.hello());
    ASSERT_TRUE(empty.login());
    QByteArray header(FrameHeaderSize, '\0');
    header[0] = 'Q';
    header[1] = 'N';
    header[2] = char(FrameVersion);
    header[3] = char(FrameContinued);
    header[4] = 9;
    empty.send(header);
    EXPECT_TRUE(empty.closedByServer());
    EXPECT_TRUE(answersAnotherClient(port()));
}

TEST_F(QntrsvrLimits, SimultaneousLoginsWaitForTheirTurn)
{
    startWithMemoryBudget();
    std::vector<std::unique_ptr<Peer>> clerks;
    // From three other machines, each at its limit of connections.
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        for (int i = 0; i < 16; ++i) {
            clerks.push_back(std::make_unique<Peer>(port(), QString::fromLatin1(from)));
            ASSERT_TRUE(clerks.back()->hello());
        }
    }
    for (const auto& clerk : clerks)
        clerk->sendLogin();
    for (const auto& clerk : clerks) {
        const std::optional<Reply> reply = clerk->readReply();
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->ok) << reply->errorMessage.toStdString();
    }
    EXPECT_LT(peakGrowth(), budget());
    EXPECT_TRUE(answersAnotherClient(port()));
}

TEST_F(QntrsvrLimits, SilentAndLoginlessConnectionsAreClosedAtTheirLimits)
{
    start(QStringLiteral("[server]\nhello_timeout=2\nlogin_timeout=4\n"));
    Peer clerk(port());
    ASSERT_TRUE(clerk.hello());
    ASSERT_TRUE(clerk.login());
    Peer silent(port());
    Peer withoutLogin(port());
    ASSERT_TRUE(withoutLogin.hello());
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(withoutLogin.closedByServer());
    // The logged-in clerk outlived both limits.
    const std::optional<Reply> date = clerk.call(Request{QStringLiteral("rdmMain"), 15, {}});
    ASSERT_TRUE(date);
    EXPECT_TRUE(date->ok);
}

TEST_F(QntrsvrLimits, ALoggedInConnectionIdleBeyondItsLimitIsClosed)
{
    start(QStringLiteral("[server]\nidle_timeout=1\n"));
    Peer clerk(port());
    ASSERT_TRUE(clerk.hello());
    ASSERT_TRUE(clerk.login());
    EXPECT_TRUE(clerk.closedByServer());
}

TEST_F(QntrsvrLimits, OneAddressGetsSixteenConnections)
{
    start(QString());
    std::vector<std::unique_ptr<Peer>> clients;
    for (int i = 0; i < 16; ++i) {
        clients.push_back(std::make_unique<Peer>(port()));
        const std::optional<Reply> welcome = clients.back()->hello();
        ASSERT_TRUE(welcome);
        ASSERT_TRUE(welcome->ok);
    }
    Peer seventeenth(port());
    const std::optional<Reply> refusal = seventeenth.hello();
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(refusal->ok);
    EXPECT_TRUE(refusal->errorMessage.contains(QStringLiteral("desde este equipo"))) << refusal->errorMessage.toStdString();
    // Another machine still gets in.
    Peer other(port(), QStringLiteral("127.0.0.2"));
    const std::optional<Reply> welcome = other.hello();
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(welcome->ok);
}

} // namespace QntrsvrLimitsTests
