#pragma once

#include <QByteArray>
#include <QIODevice>

// Writes a message's frames and pushes them out now rather than on the next
// turn of the event loop: the peer is waiting for them. What the system does
// not take at once stays queued on the device. False when the device refused
// the bytes.
bool WriteFramesNow(QIODevice& device, const QByteArray& frames);

// Sends what the system takes of the bytes now, without waiting for room;
// sent says how many went. 0, or the system's error when the connection failed.
int SendWithoutWaiting(int descriptor, const char* data, qint64 size, qint64& sent);
