#include "ClerkOverTlsFixture.h"

#include "common/SysToolBox.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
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

// Stored formulas see the modules created before the script module: the
// report module is among them.
TEST_F(ClerkSession, TheScriptModuleComesAfterTheReportModule)
{
    QStringList order;
    for (TCustomDM* module : TCustomDM::DataModules())
        order.append(QString::fromLatin1(module->metaObject()->className()));
    ASSERT_TRUE(order.contains(u"TMDR"_qs) && order.contains(u"TMDS"_qs)) << order.join(u' ').toStdString();
    EXPECT_LT(order.indexOf(u"TMDR"_qs), order.indexOf(u"TMDS"_qs)) << order.join(u' ').toStdString();
}

} // namespace ClerkSessionTest
