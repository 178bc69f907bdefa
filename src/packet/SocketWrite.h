#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>

// Writes a message's frames and pushes them out now rather than on the next
// turn of the event loop: the peer is waiting for them. What the system does
// not take at once stays queued on the device. False when the device refused
// the bytes.
bool WriteFramesNow(QIODevice& device, const QByteArray& frames);
// The same for a message given in pieces (encodeReplyPieces): its frames go to
// the device as they are cut, so a large reply is never copied whole into a
// buffer of frames first. Raises EFrameError, writing nothing, when the
// message is larger than maxMessageSize.
bool WriteMessageNow(QIODevice& device, quint32 messageId, const QList<QByteArray>& message, bool compress,
                     qint64 maxMessageSize);

// Sends what the system takes of the bytes now, without waiting for room;
// sent says how many went. 0, or the system's error when the connection failed.
int SendWithoutWaiting(int descriptor, const char* data, qint64 size, qint64& sent);

// Bytes written to a socket that it did not take at once, sent in order as
// it takes more.
class UnsentBytes
{
public:
    qint64 size() const { return m_bytes.size() - m_start; }
    void append(const char* data, qint64 size) { m_bytes.append(data, size); }
    void clear();
    // Sends what the socket takes of them now; sent says how many went.
    // 0, or the system's error when the connection failed.
    int send(int descriptor, qint64& sent);

private:
    QByteArray m_bytes;
    qsizetype m_start = 0;
};
