#pragma once

#include "server/ServerLog.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QWaitCondition>

// Collects the server's log lines for the length of a test. Worker threads
// write their lines after acting (a connection is closed, then logged), so a
// test waits for the lines it asserts instead of reading them at once.
class ServerLogCapture
{
public:
    ServerLogCapture()
    {
        SetServerLogSink([this](const QString& line) {
            QMutexLocker lock(&m_mutex);
            m_lines << line;
            m_written.wakeAll();
        });
    }
    ~ServerLogCapture() { SetServerLogSink({}); }
    ServerLogCapture(const ServerLogCapture&) = delete;
    ServerLogCapture& operator=(const ServerLogCapture&) = delete;

    QStringList lines()
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

    // The lines holding text, once there are at least count of them; the
    // deadline only bounds a failing test.
    QStringList waitForLines(const QString& text, int count, int failAfterMs = 60000)
    {
        const QDeadlineTimer deadline(failAfterMs);
        QMutexLocker lock(&m_mutex);
        QStringList found = m_lines.filter(text);
        while (found.size() < count && m_written.wait(&m_mutex, deadline))
            found = m_lines.filter(text);
        return found;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_written;
    QStringList m_lines;
};
