#include "packet/SocketWrite.h"

#include <QAbstractSocket>

bool WriteFramesNow(QIODevice& device, const QByteArray& frames)
{
    if (device.write(frames) != frames.size())
        return false;
    // Qt's sockets queue what they are given until the event loop turns.
    if (auto* socket = qobject_cast<QAbstractSocket*>(&device))
        socket->flush();
    return true;
}
