/*
 * Checks how the limits in the [server] section become the listener's options: times are written
 * in seconds and come out in milliseconds, memory is written in mebibytes and comes out in bytes.
 * Each case goes through loaded, which rewrites one ini file and loads it, so no case sees the
 * keys of the one before.
 */
#include "server/ServerSettings.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace ServerSettingsLimitsTests {

ServerSettings loaded(const QTemporaryDir& folder, const QByteArray& ini)
{
    const QString fileName = folder.filePath(u"qntrsvr.ini"_qs);
    QFile file(fileName);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return settings.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ini);
    file.close();
    return ServerSettings::load(fileName);
}

TEST(ServerSettingsLimits, LimitsAreReadInSecondsAndMebibytesAndBadOnesRefused)
{
    QTemporaryDir folder;
    const ServerOptions defaults = loaded(folder, "[server]\nport=2110\n").listenerOptions();
    EXPECT_EQ(defaults.idleTimeoutMs, 8 * 60 * 60 * 1000);
    EXPECT_EQ(defaults.maxConnectionsPerPeer, 16);
    EXPECT_EQ(defaults.port, 2110);

    const ServerOptions set =
        loaded(folder, "[server]\nidle_timeout=600\nhello_timeout=0\nlogin_timeout=5\nmessage_timeout=7\n"
                       "max_connections=10\nmax_connections_per_address=3\nmemory_limit=64\n"
                       "connection_memory_limit=16\n")
            .listenerOptions();
    EXPECT_EQ(set.idleTimeoutMs, 600000);
    // Zero is accepted for this timeout, while max_connections and memory_limit refuse it below.
    EXPECT_EQ(set.helloTimeoutMs, 0);
    EXPECT_EQ(set.loginTimeoutMs, 5000);
    EXPECT_EQ(set.idleFrameTimeoutMs, 7000);
    EXPECT_EQ(set.maxConnections, 10);
    EXPECT_EQ(set.maxConnectionsPerPeer, 3);
    // Widened before the shift; 64 mebibytes are 67108864 bytes.
    EXPECT_EQ(set.serverMemoryBytes, qint64(64) << 20);
    EXPECT_EQ(set.connectionMemoryBytes, qint64(16) << 20);

    for (const char* bad : {"idle_timeout=-1", "idle_timeout=ocho", "max_connections=0", "memory_limit=0",
                            "max_connections_per_address=99999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(loaded(folder, QByteArray("[server]\n") + bad + '\n'), Exception);
    }
}

} // namespace ServerSettingsLimitsTests
