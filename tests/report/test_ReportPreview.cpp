/*
 * Checks the report preview window through its actions, keys, labels and geometry, and the rule
 * that turns a report's name into a PDF path. The fixture prepares a three-page report before each
 * of its tests, and each test then builds its own window over it, so options have to be set before
 * the window is constructed. The export folder is shared state set by a free function; the tests
 * that change it put it back to empty at the end, so later tests don't inherit it.
 */
#include "report/ReportPreview.h"

#include "ReportFixture.h"
#include "report/ReportDataLink.h"
#include "report/ReportExportFile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace ReportFixture;

namespace ReportPreviewTest {

struct ThreePages : testing::Test
{
    // Declared before the report because the report's data link holds a raw pointer to it: members
    // are destroyed in reverse order, so the report goes first.
    std::unique_ptr<TClientDataSet> socios;
    TReport report;

    void SetUp() override
    {
        QList<VariantArray> rows;
        for (int i = 0; i < 120; ++i)
            rows.append({Variant(QStringLiteral("Socio %1").arg(i))});
        socios = MakeDataSet(QStringLiteral("tbSocios"), {"NOMBRE:str"}, rows);
        // The link name ties three things together: this link, the band's data source and the
        // prefix in [dbSocios.NOMBRE] must all match.
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));
        report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                                   QStringLiteral("dbSocios"), 5,
                                                   {Text(QStringLiteral("Nombre"), QStringLiteral("[dbSocios.NOMBRE]"))}));
        report.PrepareReport();
        // The page tests count on exactly three pages. A fatal failure here makes the test body be
        // skipped, so a layout change shows up at this line.
        ASSERT_EQ(report.PreparedPages().PageCount(), 3);
    }
};

TEST_F(ThreePages, ThePreviewWalksThePagesAndZooms)
{
    TReportPreviewWindow window(report);
    EXPECT_EQ(window.acEdit, nullptr); // editing is off unless the caller allows it
    EXPECT_EQ(window.PageLabel()->text().trimmed(), QStringLiteral("Página 1 de 3"));
    EXPECT_FALSE(window.acPrior->isEnabled());
    window.acLast->trigger();
    EXPECT_EQ(window.PageLabel()->text().trimmed(), QStringLiteral("Página 3 de 3"));
    EXPECT_FALSE(window.acNext->isEnabled());
    window.acPrior->trigger();
    // The index counts from zero while the label counts from one, so going back from page 3 of 3
    // gives index 1.
    EXPECT_EQ(window.PageIndex(), 1);

    // The starting width is the reference: one step in multiplies it by 1.25, then two steps out
    // give 1.25 / 1.25 / 1.25 = 0.8 of it. The tolerance of 2 pixels absorbs rounding.
    const int width = window.PageView()->pixmap().width();
    window.acZoomIn->trigger();
    EXPECT_NEAR(window.PageView()->pixmap().width(), width * 1.25, 2);
    window.acZoomOut->trigger();
    window.acZoomOut->trigger();
    EXPECT_NEAR(window.PageView()->pixmap().width(), width / 1.25, 2);
}

// A page is taller than a laptop's screen: the window fits what the screen
// offers, frame included, and the page scrolls inside it.
TEST_F(ThreePages, ThePreviewFitsTheScreen)
{
    TReportPreviewWindow window(report);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    EXPECT_LE(window.frameGeometry().height(), available.height());
    EXPECT_LE(window.frameGeometry().width(), available.width());
    // The page view stays taller than the window, which shows that the page was not shrunk to fit.
    EXPECT_GT(window.PageView()->height(), window.height());
}

TEST_F(ThreePages, ACallerThatAllowsEditingGetsTheEditButton)
{
    report.PreviewOptions.AllowEdit = true;
    TReportPreviewWindow window(report);
    ASSERT_NE(window.acEdit, nullptr);
    EXPECT_EQ(window.acEdit->text(), QStringLiteral("Editar"));
}

// The tool bar's buttons take no focus: every one answers its key.
TEST_F(ThreePages, ThePreviewIsReadAndSavedAsPdfByKeys)
{
    QTemporaryDir folder;
    // Points the export at a temporary folder, which is deleted with its contents when the test
    // ends.
    SetReportExportFolder(folder.path());
    TReportPreviewWindow window(report);
    window.show();
    window.activateWindow();
    // Key shortcuts and the focus widget depend on the window being active, so being merely
    // exposed is not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_End);
    EXPECT_EQ(window.PageIndex(), 2);
    QTest::keyClick(&window, Qt::Key_PageUp);
    EXPECT_EQ(window.PageIndex(), 1);
    QTest::keyClick(&window, Qt::Key_Home);
    EXPECT_EQ(window.PageIndex(), 0);
    QTest::keyClick(&window, Qt::Key_PageDown);
    EXPECT_EQ(window.PageIndex(), 1);
    QTest::keyClick(&window, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(window.Zoom(), 1.25);
    QTest::keyClick(&window, Qt::Key_Minus);
    QTest::keyClick(&window, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(window.Zoom(), 0.8);
    EXPECT_EQ(window.acPrint->toolTip(), QStringLiteral("Imprimir (Ctrl+P)"));

    // Ctrl+S asks where, proposing the report's file; Enter saves it there.
    DriveModal([&] { QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier); },
               [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; },
               [](QWidget* modal) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal, Qt::Key_Return); });
    // Enter was pressed without typing a name, so finding the file at this path shows that the
    // dialog's own proposal was accepted.
    EXPECT_TRUE(QFile::exists(ProposedPdfFile(report.ShownName())));
    SetReportExportFolder({});

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace ReportPreviewTest

namespace ReportPreviewExportTest {

TEST(ProposedPdfFile, IsTheReportsNameInThePdfFolderAndNeverLeavesIt)
{
    struct Case
    {
        QString folder;
        QString name;
        QString expected;
    };
    // An empty name falls back to reporte, and an empty folder leaves a bare file name. In the
    // third case slashes and the colon become underscores, giving .._.._etc_Cuotas_ 1_2, and the
    // leading dots are dropped; the inner dots are harmless without a separator.
    const Case cases[]{
        {QStringLiteral("/srv/qntr/PDF"), QStringLiteral("Recibo"), QStringLiteral("/srv/qntr/PDF/Recibo.pdf")},
        {QStringLiteral("/srv/qntr/PDF"), QString(), QStringLiteral("/srv/qntr/PDF/reporte.pdf")},
        {QStringLiteral("/srv/qntr/PDF"), QStringLiteral("../../etc/Cuotas: 1/2"),
         QStringLiteral("/srv/qntr/PDF/_.._etc_Cuotas_ 1_2.pdf")},
        {QString(), QStringLiteral("Recibo"), QStringLiteral("Recibo.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SetReportExportFolder(c.folder);
        EXPECT_EQ(ProposedPdfFile(c.name), c.expected);
    }
    SetReportExportFolder({});
}

TEST(ShownName, AVoucherTemplateIsShownByItsOwnNameUnlessTheCallerNamedTheReport)
{
    TReport report;
    report.Template().name = QStringLiteral("Recibo");
    EXPECT_EQ(TReportPreviewWindow(report).windowTitle(), QStringLiteral("Vista previa - Recibo"));
    report.SetReportName(QStringLiteral("Estado de deuda"));
    // The template is still named Recibo, so this shows that the caller's name takes precedence. A
    // new window is built for each check, so each title is made from the current names.
    EXPECT_EQ(TReportPreviewWindow(report).windowTitle(), QStringLiteral("Vista previa - Estado de deuda"));
}

} // namespace ReportPreviewExportTest
