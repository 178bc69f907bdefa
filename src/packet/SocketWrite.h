#pragma once

#include <QByteArray>
#include <QIODevice>

// Writes a message's frames and pushes them out now. A plain TCP socket with
// nothing queued gets them straight from the system call: Qt's buffered write
// arms and disarms the socket's write notifier around it, which wakes the
// thread's event loop twice a message. What the system does not take at once
// is queued on the device as usual. False when the device refused the bytes.
bool WriteFramesNow(QIODevice& device, const QByteArray& frames);
