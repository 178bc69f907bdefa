#pragma once

#include "packet/SocketWrite.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QString>

#include <memory>

// The client's plain TCP connection, its descriptor in blocking mode: a call
// waits for its reply inside the read itself, where a non-blocking socket
// first waits in poll and then reads, a system call more on every call.
// Writes never block: what the system does not take at once is queued until
// waitForBytesWritten. Nothing reads between calls; a peer that closed or
// failed meanwhile shows on the next call.
class BlockingSocket : public QIODevice
{
    Q_OBJECT
public:
    ~BlockingSocket() override;

    // Connects to the first address of host that answers before the deadline;
    // null with the reason, in Spanish, when none does.
    static std::unique_ptr<BlockingSocket> connectTo(const QString& host, quint16 port, QDeadlineTimer deadline,
                                                     QString& failure);

    bool isSequential() const override { return true; }
    qint64 bytesToWrite() const override { return m_unsent.size(); }
    bool waitForBytesWritten(int msecs) override;
    void close() override;

    // Waits up to timeoutMs for bytes and reads what arrived, with room for at
    // least wanted of them, onto arrived. False when the time ran out, the
    // peer closed or the connection failed; true with nothing arrived when the
    // wait was cut short and may be tried again.
    bool receive(qint64 wanted, int timeoutMs, QByteArray& arrived);
    // The same straight into data, at most size bytes: how many arrived, 0
    // when the wait was cut short, -1 when the time ran out, the peer closed
    // or the connection failed.
    qint64 receiveInto(char* data, qint64 size, int timeoutMs);
    // Below this a read takes what else arrived too (receive's room).
    static constexpr qint64 MinRead = qint64(64) << 10;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    explicit BlockingSocket(int descriptor);

    // Sends queued bytes the system takes now; false when the connection failed.
    bool sendQueued();
    // The time a read may wait, set on the descriptor only when it differs
    // by more than a little from the one set: a call's wait is nearly the
    // same every time.
    bool setReadTimeout(int timeoutMs);
    void fail(int error);

    int m_descriptor = -1;
    int m_readTimeoutMs = 0;
    UnsentBytes m_unsent;
};
