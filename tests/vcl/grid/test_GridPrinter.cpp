#include "GridFixture.h"
#include "vcl/grid/GridPrintProgress.h"
#include "vcl/grid/GridPrinter.h"
#include "vcl/grid/GridTableView.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>

namespace GridPrinterTest {

class GridPrinterTest : public GridFixture
{
protected:
    QString pdfText(const QString& fileName)
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    QTemporaryDir folder;
};

TEST_F(GridPrinterTest, EveryRowTheTitlesAndTheFooterReachThePdf)
{
    fillNumbered(120);
    GridTableView grid;
    grid.SetDataSource(&source);
    grid.CreateAllItems();
    grid.SetFooterSummary(grid.ColumnByFieldName(QStringLiteral("IMPORTE")), TcxSummaryKind::skSum);
    TPrintConfig config;
    config.ShowFooters = true;
    config.UsePageHeader = true;
    config.PageHeaderCenter = QStringLiteral("Padrón de socios");
    config.UsePageFooter = true;
    config.PageFooterRight = QStringLiteral("Mutual");
    config.PageFooterCenter = QStringLiteral("Pág. [Page # of Pages #]");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString fileName = folder.filePath(QStringLiteral("grilla.pdf"));
    printer.setOutputFileName(fileName);
    std::vector<int> progress;
    PrintGridTo(grid, config, printer, [&](int percent) { progress.push_back(percent); });

    const QString text = pdfText(fileName);
    EXPECT_GT(progress.size(), 1u) << "120 rows take more than one page";
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(text.count(QStringLiteral("Padrón de socios")), int(progress.size()));
    EXPECT_EQ(text.count(QStringLiteral("NOMBRE")), int(progress.size())); // headers on every page
    EXPECT_TRUE(text.contains(QStringLiteral("Socio 000001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Socio 000120")));
    const QString footer = grid.FooterSummaryText(grid.ColumnByFieldName(QStringLiteral("IMPORTE")));
    EXPECT_TRUE(footer.contains(QStringLiteral("72")));
    EXPECT_TRUE(text.contains(footer)) << text.right(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mutual")));
    const int pages = int(progress.size());
    EXPECT_TRUE(text.contains(QStringLiteral("Pág. 1 de %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Pág. %1 de %1").arg(pages)));
}

TEST(GridPrintProgress, IsTheSmallCaptionedWindow)
{
    GridPrintProgress window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Generando reporte..."));
    EXPECT_EQ(window.size(), QSize(279, 40));
    window.SetProgress(40);
    EXPECT_EQ(window.Bar()->value(), 40);
}

} // namespace GridPrinterTest
