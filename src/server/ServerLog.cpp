/*
 * Sends each log line to the installed sink or, without one, to standard error with a time stamp;
 * one mutex covers both the choice and the write, so lines from several threads do not mix.
 */
#include "server/ServerLog.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace ServerLogUnit {

QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

ServerLogSink& currentSink()
{
    static ServerLogSink sink;
    return sink;
}

void writeToStandardError(const QString& line)
{
    const QByteArray text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss "))
                                .toUtf8()
                            + line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

} // namespace ServerLogUnit

void ServerLog(const QString& line)
{
    using namespace ServerLogUnit;
    // Held while the sink runs, so a sink must not log: QMutex is not recursive.
    QMutexLocker lock(&logMutex());
    if (currentSink())
        currentSink()(line);
    else
        writeToStandardError(line);
}

// An empty sink brings back standard error.
void SetServerLogSink(ServerLogSink sink)
{
    using namespace ServerLogUnit;
    QMutexLocker lock(&logMutex());
    currentSink() = std::move(sink);
}
