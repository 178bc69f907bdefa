/*
 * Tests the waits LoginLimiter imposes after failed logins, without any real waiting. The Limiter
 * helper supplies a clock that stands still until a test moves it and a sleep function that only
 * records the milliseconds asked for. One test follows a long run of failures and its log lines;
 * the other makes five failures and then checks, case by case, which user, address, success or
 * lapse of time still leads to a wait.
 */
#include "server/LoginLimiter.h"
#include "server/ServerLog.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace LoginLimiterTest {

// A limiter on a clock the test moves, whose waits are recorded instead of slept.
struct Limiter
{
    qint64 now = 0;
    QList<qint64> waits;
    // Both callbacks hold a pointer to this object, so a Limiter must stay where it was built.
    LoginLimiter limiter{[this] { return now; }, [this](qint64 ms) { waits.append(ms); }};

    // An attempt that fails: what it waited.
    qint64 fail(const QString& user, const QString& peer)
    {
        // Without the comparison of sizes, an attempt that did not wait would report the wait of
        // an earlier one.
        const qsizetype before = waits.size();
        limiter.beforeAttempt(user, peer);
        limiter.failed(user, peer);
        return waits.size() > before ? waits.last() : 0;
    }
};

} // namespace LoginLimiterTest

TEST(LoginLimiter, FiveFailuresAreAnsweredAtOnceThenEachWaitsLonger)
{
    using namespace LoginLimiterTest;
    Limiter limiter;
    QStringList log;
    SetServerLogSink([&](const QString& line) { log << line; });
    // Five failures are free, then the wait doubles from one second. The step after 16000 would be
    // 32000, but 30000 is the ceiling.
    const QList<qint64> expected{0, 0, 0, 0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    QList<qint64> waited;
    for (int i = 0; i < expected.size(); ++i)
        waited << limiter.fail(QStringLiteral("admin"), QStringLiteral("10.0.0.1"));
    // The sink refers to the local log, so it is removed before an assertion can leave the test.
    SetServerLogSink({});
    EXPECT_EQ(waited, expected);
    // Twelve failures less the five free ones give seven lines.
    ASSERT_EQ(log.size(), 7);
    EXPECT_TRUE(log.first().contains(QStringLiteral("\"admin\""))) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("10.0.0.1")));
}

TEST(LoginLimiter, CountsPerUserNameAndPerAddressAndForgetsThem)
{
    using namespace LoginLimiterTest;
    const QString address = QStringLiteral("10.0.0.1");
    const struct {
        const char* name;
        // Five failures are made, then `then` runs before the sixth attempt.
        std::function<void(Limiter&)> then;
        // Case and surrounding blanks do not make a new user: " ADMIN" shares the count of
        // "admin".
        QString user;
        QString peer;
        qint64 wait;
    } cases[] = {
        {"same user, any case, other machine", [](Limiter&) {}, QStringLiteral(" ADMIN"), QStringLiteral("10.0.0.9"), 1000},
        {"other user, same machine", [](Limiter&) {}, QStringLiteral("caja"), address, 1000},
        {"other user and machine", [](Limiter&) {}, QStringLiteral("caja"), QStringLiteral("10.0.0.9"), 0},
        {"a success resets", [&](Limiter& l) { l.limiter.succeeded(QStringLiteral("admin"), address); },
         QStringLiteral("admin"), address, 0},
        {"ten minutes later", [](Limiter& l) { l.now += LoginLimiter::WindowMs; }, QStringLiteral("admin"), address, 0},
        {"nine minutes later", [](Limiter& l) { l.now += 9 * 60 * 1000; }, QStringLiteral("admin"), address, 1000},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        Limiter limiter;
        for (int i = 0; i < LoginLimiter::FreeFailures; ++i)
            limiter.fail(QStringLiteral("admin"), address);
        item.then(limiter);
        EXPECT_EQ(limiter.limiter.delayFor(item.user, item.peer), item.wait);
    }
}
