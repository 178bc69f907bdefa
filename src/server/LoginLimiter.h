#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>

// Slows down guessing: after FreeFailures failed logins for one user name, or
// from one address, within Window, each further attempt waits before it is
// answered, twice as long each time up to MaxDelayMs. A success clears the
// user's and the address's count. Shared by every connection; the waiting
// happens on the attempting connection's own thread only.
class LoginLimiter
{
public:
    static constexpr int FreeFailures = 5;
    static constexpr qint64 WindowMs = 10 * 60 * 1000;
    static constexpr qint64 FirstDelayMs = 1000;
    static constexpr qint64 MaxDelayMs = 30 * 1000;

    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;
    using Wait = std::function<void(qint64 milliseconds)>;

    // The steady clock and a real sleep unless told otherwise.
    explicit LoginLimiter(Clock clock = {}, Wait wait = {});

    // How long an attempt now would wait.
    qint64 delayFor(const QString& userName, const QString& peerAddress);
    // Waits what delayFor says, logging it (never the password).
    void beforeAttempt(const QString& userName, const QString& peerAddress);
    void failed(const QString& userName, const QString& peerAddress);
    void succeeded(const QString& userName, const QString& peerAddress);

private:
    using Failures = std::deque<qint64>;

    static QString userKey(const QString& userName);
    static QString peerKey(const QString& peerAddress);
    static void dropExpired(Failures& failures, qint64 now);
    // The failures of key still within the window.
    int recentFailures(const QString& key, qint64 now);
    void forgetExpired(qint64 now);

    Clock m_clock;
    Wait m_wait;
    QMutex m_mutex;
    QHash<QString, Failures> m_failures;
};
