/*
 * Drives repeated logins against a scratch SQLite database, one new handler per attempt, with a
 * single limiter shared by them all. The limiter's clock stands still at 0 and its sleep function
 * only adds to a list, so the test reads the delays from that list and takes no real time.
 */
#include "server/AppServerHandler.h"

#include "AppServerTestSupport.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/LoginLimiter.h"
#include "server/ServerModules.h"
#include "ServerTestDatabase.h"

namespace AppServerHandlerLoginsTests {

using namespace AppServerTestSupport;

// Logins through the handler, as a connection makes them, with the limiter's
// waits recorded instead of slept.
TEST(AppServerHandlerLogins, FailedLoginsFromOneAddressAreSlowedAndASuccessResetsThem)
{
    ScratchDatabase scratch(SqlBackend::SQLite);
    MigrateCore(scratch.database());
    QList<qint64> waits;
    auto limiter = std::make_shared<LoginLimiter>([] { return qint64(0); }, [&](qint64 ms) { waits << ms; });
    const std::shared_ptr<const ServerModules> modules = MakeAppServerModules();
    const auto attempt = [&](const QString& password) {
        AppServerHandler handler(modules, scratch.settings(), ConnectionInfo{1, u"10.0.0.7:5000"_qs, nullptr, u"10.0.0.7"_qs},
                                 limiter);
        try {
            handler.handle({u"rdmMain"_qs, 1, LoginArguments(u"admin"_qs, password)});
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), u"El usuario o la contraseña no son correctos."_qs);
        }
        // A refused login throws and is swallowed after its message is checked, so the session
        // alone tells success from failure.
        return handler.hasSession();
    };
    for (int i = 0; i < LoginLimiter::FreeFailures; ++i)
        EXPECT_FALSE(attempt(u"mala"_qs));
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_FALSE(attempt(u"mala"_qs));
    EXPECT_EQ(waits, QList<qint64>{LoginLimiter::FirstDelayMs});
    // The right password still gets in after its wait, and clears the count.
    EXPECT_TRUE(attempt(AdminPassword));
    EXPECT_EQ(waits.size(), 2);
    // Had the success left the old count standing, this failure would record a third wait.
    EXPECT_FALSE(attempt(u"mala"_qs));
    EXPECT_EQ(waits.size(), 2);
}

} // namespace AppServerHandlerLoginsTests
