#include "report/ReportPreview.h"

#include "ReportFixture.h"
#include "report/ReportDataLink.h"
#include "report/ReportExportFile.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace ReportFixture;

namespace ReportPreviewTest {

struct ThreePages : testing::Test
{
    std::unique_ptr<TClientDataSet> socios;
    TReport report;

    void SetUp() override
    {
        QList<VariantArray> rows;
        for (int i = 0; i < 120; ++i)
            rows.append({Variant(QStringLiteral("Socio %1").arg(i))});
        socios = MakeDataSet(QStringLiteral("tbSocios"), {"NOMBRE:str"}, rows);
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));
        report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                                   QStringLiteral("dbSocios"), 5,
                                                   {Text(QStringLiteral("Nombre"), QStringLiteral("[dbSocios.NOMBRE]"))}));
        report.PrepareReport();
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
    EXPECT_EQ(window.PageIndex(), 1);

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
    EXPECT_GT(window.PageView()->height(), window.height());
}

TEST_F(ThreePages, ACallerThatAllowsEditingGetsTheEditButton)
{
    report.PreviewOptions.AllowEdit = true;
    TReportPreviewWindow window(report);
    ASSERT_NE(window.acEdit, nullptr);
    EXPECT_EQ(window.acEdit->text(), QStringLiteral("Editar"));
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
    EXPECT_EQ(TReportPreviewWindow(report).windowTitle(), QStringLiteral("Vista previa - Estado de deuda"));
}

} // namespace ReportPreviewExportTest
