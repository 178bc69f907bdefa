#include "ClerkOverTlsFixture.h"

#include "common/SysToolBox.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "server/CoreSchema.h"

namespace ClerkSessionTest {

using ClerkSession = ClerkOverTlsFixture;

TEST_F(ClerkSession, TheClerkLogsInOverTlsFromTheCashDeskAndTheServerSeesTheSession)
{
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_EQ(UserSession().UsrName, QString::fromUtf16(DemoClerkUser));
    EXPECT_EQ(UserSession().LoginInfo.ComputerName, GetComputerNameStr());
    EXPECT_TRUE(MD().skConn().Intrcpt());
    EXPECT_FALSE(MD().skConn().CaFile().isEmpty());
    // The server's working date reaches the client through the session.
    EXPECT_TRUE(UserSession().GetWorkDate().value() > 0);
}

} // namespace ClerkSessionTest
