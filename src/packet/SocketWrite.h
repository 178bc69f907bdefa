#pragma once

#include <QByteArray>
#include <QIODevice>

// Writes a message's frames and pushes them out now rather than on the next
// turn of the event loop: the peer is waiting for them. What the system does
// not take at once stays queued on the device. False when the device refused
// the bytes.
bool WriteFramesNow(QIODevice& device, const QByteArray& frames);
