/*
 * Turns recent failed logins into a growing wait. Failure times are queued under two keys, one for
 * the user name and one for the peer address, and the longer queue sets the delay. beforeAttempt
 * only reads those queues and sleeps; failed and succeeded change them, so the delay follows the
 * outcomes callers report. One mutex guards the map.
 */
#include "server/LoginLimiter.h"

#include "server/ServerLog.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace LoginLimiterUnit {

// Counts are dropped once they are older than the window; looking for them
// only beyond this many keeps each login's work small.
constexpr int PruneAbove = 1024;

// A user name as the client typed it, fit for one log line.
QString loggable(const QString& userName)
{
    QString text = userName.trimmed().left(64);
    // A line break in the name would otherwise split the log entry in two.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return text;
}

qint64 steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace LoginLimiterUnit

// An empty function selects the default. The clock is called with the mutex held, so it must not
// call back into the limiter.
LoginLimiter::LoginLimiter(Clock clock, Wait wait)
    : m_clock(clock ? std::move(clock) : Clock(LoginLimiterUnit::steadyMilliseconds))
    , m_wait(wait ? std::move(wait) : Wait([](qint64 ms) { QThread::msleep(ulong(ms)); }))
{
}

QString LoginLimiter::userKey(const QString& userName)
{
    // Users are found by their name without regard to case.
    return QStringLiteral("u:") + userName.trimmed().toUpper();
}

QString LoginLimiter::peerKey(const QString& peerAddress)
{
    // The prefixes keep a user name that reads like an address from sharing that address's count.
    return QStringLiteral("p:") + peerAddress;
}

void LoginLimiter::dropExpired(Failures& failures, qint64 now)
{
    // Times are pushed oldest first, so the loop can stop at the first one inside the window. One
    // exactly WindowMs old is dropped.
    while (!failures.empty() && now - failures.front() >= WindowMs)
        failures.pop_front();
}

int LoginLimiter::recentFailures(const QString& key, qint64 now)
{
    const auto found = m_failures.find(key);
    if (found == m_failures.end())
        return 0;
    Failures& failures = found.value();
    dropExpired(failures, now);
    const int count = int(failures.size());
    // The count was copied first because erasing ends the life of the queue that failures refers
    // to.
    if (count == 0)
        m_failures.erase(found);
    return count;
}

qint64 LoginLimiter::delayFor(const QString& userName, const QString& peerAddress)
{
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    const int failures = std::max(recentFailures(userKey(userName), now), recentFailures(peerKey(peerAddress), now));
    if (failures < FreeFailures)
        return 0;
    // With 5 failures the shift is 0 and the wait 1000 ms; 7 give 4000 ms; 10 would give 32000 ms,
    // cut to 30000. The limit of 16 keeps the shift from overflowing.
    const int doublings = std::min(failures - FreeFailures, 16);
    return std::min(MaxDelayMs, FirstDelayMs << doublings);
}

void LoginLimiter::beforeAttempt(const QString& userName, const QString& peerAddress)
{
    const qint64 delay = delayFor(userName, peerAddress);
    if (delay <= 0)
        return;
    ServerLog(QStringLiteral("Inicio de sesión demorado %1 ms: usuario \"%2\" desde %3, tras varios intentos fallidos.")
                  .arg(delay)
                  .arg(LoginLimiterUnit::loggable(userName), peerAddress));
    // delayFor has released the mutex by now, so other logins go on during this sleep.
    m_wait(delay);
}

void LoginLimiter::failed(const QString& userName, const QString& peerAddress)
{
    using namespace LoginLimiterUnit;
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    if (m_failures.size() > PruneAbove)
        forgetExpired(now);
    m_failures[userKey(userName)].push_back(now);
    m_failures[peerKey(peerAddress)].push_back(now);
}

void LoginLimiter::succeeded(const QString& userName, const QString& peerAddress)
{
    QMutexLocker lock(&m_mutex);
    m_failures.remove(userKey(userName));
    m_failures.remove(peerKey(peerAddress));
}

// The caller holds the mutex.
void LoginLimiter::forgetExpired(qint64 now)
{
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        dropExpired(*it, now);
        it = it->empty() ? m_failures.erase(it) : std::next(it);
    }
}
