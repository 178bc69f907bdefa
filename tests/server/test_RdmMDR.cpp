#include "server/RdmMDR.h"

#include "server/Session.h"
#include "server/reports/ReportCatalogProviders.h"
#include "server/reports/ReportListProviders.h"

#include <gtest/gtest.h>

namespace RdmMDRTest {

// A report dataset is either served or waits for its owner, never both.
TEST(RdmMDR, EveryReportDatasetIsServedOrPendingNeverBoth)
{
    const RdmMDR module;
    const QStringList served = module.providers().names();
    for (const QString& name : PendingReportProviders())
        EXPECT_FALSE(served.contains(name, Qt::CaseInsensitive)) << name.toStdString();
    QStringList pending = PendingReportProviders();
    EXPECT_EQ(pending.removeDuplicates(), 0);
}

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
