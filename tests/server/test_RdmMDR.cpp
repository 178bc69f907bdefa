#include "server/RdmMDR.h"

#include "server/Session.h"
#include "server/reports/ReportCatalogProviders.h"

#include <gtest/gtest.h>

namespace RdmMDRTest {

// Only the system administrators write reports and templates; the lists
// and the templates a report prints with take no changes.
TEST(RdmMDR, OnlyTheSystemGroupWritesTheCatalogue)
{
    const RdmMDR module;
    for (const QString& name : ReportCatalogWrittenProviders())
        EXPECT_EQ(module.writeGroups(name), QList<int>{SysAdminGroup}) << name.toStdString();
    for (const char16_t* name : {u"prReportesSys", u"prReportesTpl", u"prRepSysTpl", u"prTalRep"})
        EXPECT_TRUE(module.providers().find(QString::fromUtf16(name)).updateTable.isEmpty());
}

} // namespace RdmMDRTest
