#pragma once

#include <QByteArray>
#include <QIODevice>

// Waits up to timeoutMs for bytes to arrive on a device whose buffer is empty,
// as QIODevice::waitForReadyRead does. A plain TCP socket is read straight
// from its descriptor, one poll and one read into arrived (at least wanted
// bytes' room): Qt's own wait asks the socket for its size before reading, a
// system call more on every reply. Any other device waits through Qt and
// keeps the bytes in its buffer. False when the time ran out, the peer closed
// or the device failed; true with nothing arrived when the wait was cut short
// and may be tried again.
bool WaitForArrivingBytes(QIODevice& device, qint64 wanted, int timeoutMs, QByteArray& arrived);
