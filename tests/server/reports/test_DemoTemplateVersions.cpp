/*
 * Checks the demo report templates from two sides. The first test needs no database: it holds
 * every bundled template file against the list of shipped versions. The fixture's test writes
 * chosen bytes and notes into stored templates, runs the refresh with its own idea of what was
 * shipped, and reads the bytes back.
 */
#include "server/reports/DemoTemplateVersions.h"

#include "ServerTestDatabase.h"
#include "AppServerTestSupport.h"
#include "server/reports/VoucherPrintDemo.h"

#include <QDir>

namespace DemoTemplateVersionsTests {

// A changed template file must say it was shipped, or databases made before
// would not take it.
TEST(DemoTemplateVersions, EveryTemplateFileIsAShippedVersion)
{
    const QStringList files = QDir(u":/report-templates"_qs).entryList(QDir::Files);
    // Without this an empty folder would pass, since the loop would have nothing to check.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files)
        EXPECT_TRUE(IsShippedDemoTemplate(file, DemoTemplateFile(file)))
            << file.toStdString() << ": add {u\"" << file.toStdString() << "\", \""
            << DemoTemplateHash(DemoTemplateFile(file)).toStdString() << "\"} to the shipped versions";
}

class DemoTemplateRefreshTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    // Takes the lowest template id when a report has several; MIN over no rows gives null, so a
    // report without a template shows as a null id.
    QVariant templateOf(int report)
    {
        return db().scalar(u"SELECT MIN(REP_TPL_ID) FROM REP_SYS_TPL WHERE REP_SYS_ID = ?"_qs, {report});
    }
    QByteArray content(const QVariant& id)
    {
        return db().scalar(u"SELECT REP_TPL FROM REP_TPL WHERE REP_TPL_ID = ?"_qs, {id}).toByteArray();
    }
    void store(const QVariant& id, const QByteArray& bytes, const QString& note = u"Plantilla de demostración"_qs)
    {
        db().exec(u"UPDATE REP_TPL SET REP_TPL = ?, NOTA = ? WHERE REP_TPL_ID = ?"_qs, {bytes, note, id});
    }
};

// A demo template still as an earlier demo shipped it takes the current
// file; one a clerk edited, or saved under a note of their own, keeps it.
TEST_P(DemoTemplateRefreshTest, OnlyUntouchedDemoTemplatesTakeTheCurrentFile)
{
    const QByteArray earlier = "<report>an earlier demo template</report>";
    const QByteArray edited = "<report>the clerk's own</report>";
    // Stands in for the real list and knows a single shipped content, whatever the file name, so
    // the outcome does not depend on which versions are listed.
    const ShippedTemplateCheck shipped = [&](const QString&, const QByteArray& bytes) { return bytes == earlier; };
    const QVariant receipt = templateOf(24);
    const QVariant statement = templateOf(49);
    const QVariant fees = templateOf(6);
    const QVariant invoice = templateOf(58);
    ASSERT_FALSE(receipt.isNull());
    ASSERT_FALSE(statement.isNull());
    store(receipt, earlier);
    store(statement, earlier);
    store(fees, edited);
    // The bytes match a shipped version and only the note differs, which shows that matching
    // content alone is not enough to be refreshed.
    store(invoice, earlier, u"Mi factura"_qs);
    RefreshDemoTemplates(db(), shipped);
    EXPECT_EQ(content(receipt), DemoTemplateFile(u"rep_recibo.xml"_qs));
    EXPECT_EQ(content(statement), DemoTemplateFile(u"rep_sys_049.xml"_qs));
    // Here the note is still the demo's and the bytes differ, the opposite case to the invoice.
    EXPECT_EQ(content(fees), edited);
    EXPECT_EQ(content(invoice), earlier);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoTemplateRefreshTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace DemoTemplateVersionsTests
