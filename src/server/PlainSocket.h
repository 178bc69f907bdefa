#pragma once

#include "packet/SocketWrite.h"

#include <QByteArray>
#include <QHostAddress>
#include <QIODevice>
#include <QSocketNotifier>

// A plain TCP connection of the server, read and written through its
// descriptor. QTcpSocket asks the system how much has arrived before every
// read and keeps the bytes in a buffer of its own; a connection that answers
// one request at a time reads what is there with one call instead. Bytes not
// yet read are held up to a limit, beyond which the socket is not read until
// the connection takes some; what the system does not take at once is queued
// and sent when it can.
class PlainSocket : public QIODevice
{
    Q_OBJECT
public:
    // Takes over a connected descriptor; raises an Exception when it cannot.
    PlainSocket(qintptr descriptor, qint64 maxUnreadBytes);
    ~PlainSocket() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    void close() override;

    // The peer of a connected descriptor, a v4 client of a dual-stack socket as v4.
    static QHostAddress peerOf(qintptr descriptor, quint16* port = nullptr);

    QHostAddress peerAddress() const { return m_peerAddress; }
    quint16 peerPort() const { return m_peerPort; }

    // Closes once what is queued has gone out, then says disconnected().
    void disconnectFromHost();
    // Closes now, dropping whatever is queued.
    void abort();

signals:
    void disconnected();
    // The connection failed; a peer that closed is readChannelFinished() instead.
    void errorOccurred(const QString& message);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void readSocket();
    void writeQueued();
    // Sends what the system takes now; false when the connection failed.
    bool sendNow(const char* data, qint64 size, qint64& sent);
    // Reported from the event loop, not from inside the caller's write.
    void reportSendFailure(int error);
    void peerClosed();
    void fail(int error);
    void releaseDescriptor();

    int m_descriptor = -1;
    QSocketNotifier m_readNotifier;
    QSocketNotifier m_writeNotifier;
    QHostAddress m_peerAddress;
    quint16 m_peerPort = 0;
    qint64 m_maxUnreadBytes = 0;
    // Bytes arrived and not yet read: m_unread from m_unreadStart on.
    QByteArray m_unread;
    qsizetype m_unreadStart = 0;
    UnsentBytes m_unsent;
    bool m_peerClosed = false;
    bool m_closingAfterWrites = false;
};
