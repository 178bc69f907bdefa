/*
 * Prints grids to PDF files in a temporary folder and reads them back with the pdftotext program,
 * as plain text or as words with their boxes. The checks compare what was printed with the grid's
 * contents, the print configuration and the percentages PrintGridTo reports. The program must be
 * installed where QProcess can find it. A last test looks at the small progress window by itself.
 */
#include "GridFixture.h"
#include "vcl/grid/GridPrintProgress.h"
#include "vcl/grid/GridPrinter.h"
#include "vcl/grid/GridTableView.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QProgressBar>
#include <QTemporaryDir>

#include <algorithm>

namespace GridPrinterTest {

class GridPrinterTest : public GridFixture
{
protected:
    // The final "-" sends the text to standard output, where it is read as UTF-8. When the program
    // cannot start or takes over 30 seconds, the expectation fails but the test goes on with
    // whatever was read, possibly nothing.
    QString pdfText(const QString& fileName)
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    // Removed with the PDFs in it when the fixture is destroyed.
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
    // The callback is expected once per page, so the number of percentages collected serves below
    // as the page count.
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
    // Needed because contains() is true for an empty string: without it, a footer text left empty
    // would pass the next check.
    EXPECT_TRUE(footer.contains(QStringLiteral("72")));
    EXPECT_TRUE(text.contains(footer)) << text.right(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mutual")));
    const int pages = int(progress.size());
    EXPECT_TRUE(text.contains(QStringLiteral("Pág. 1 de %1").arg(pages)));
    // One arg() call fills both %1 places, so with three pages this looks for "Pág. 3 de 3" on the
    // last one.
    EXPECT_TRUE(text.contains(QStringLiteral("Pág. %1 de %1").arg(pages)));
}

// A word pdftotext reads on a page, its box in points.
struct PdfWord
{
    QString text;
    double left;
    double right;
    double top;
};

// Asks pdftotext for its HTML listing of word boxes and turns each word element into a PdfWord.
std::vector<PdfWord> pdfWords(const QString& fileName)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fileName, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The groups capture xMin, yMin, xMax and the text in that order; yMax is matched but not
    // captured.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        // PdfWord wants text, left, right, top, hence captures 4, 1, 3, 2.
        words.push_back({found.captured(4), found.captured(1).toDouble(), found.captured(3).toDouble(),
                         found.captured(2).toDouble()});
    }
    return words;
}

// A listing far wider than the page shrinks its text with its columns: no
// cell's text runs into the next one or off the page.
TEST_F(GridPrinterTest, AWideListingShrinksItsTextWithItsColumns)
{
    for (int column = 1; column <= 10; ++column)
        table.FieldDefs().Add(QStringLiteral("ENTIDAD%1").arg(column), ftString, 40);
    table.CreateDataSet();
    table.Append();
    // The longest value, in column 10, has 13 + 1 + 10 + 1 + 11 = 36 characters, so it fits its
    // 40-character field uncut.
    for (int column = 1; column <= 10; ++column)
        table.FieldByName(QStringLiteral("ENTIDAD%1").arg(column))
            ->SetAsString(QStringLiteral("Cooperativa%1 Limitada%1 Argentina%1").arg(column));
    table.Post();
    source.SetDataSet(&table);
    GridTableView grid;
    grid.SetDataSource(&source);
    grid.CreateAllItems();
    TPrintConfig config;
    // Without headers the page holds just the row's words: ten columns of three words make the 30
    // expected below.
    config.ShowHeaders = false;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString fileName = folder.filePath(QStringLiteral("ancha.pdf"));
    printer.setOutputFileName(fileName);
    PrintGridTo(grid, config, printer);

    std::vector<PdfWord> words = pdfWords(fileName);
    ASSERT_EQ(words.size(), 30u) << "every word of the row, once";
    // The row prints on one line, so ordering by left edge gives the reading order, from column 1
    // to column 10.
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    EXPECT_EQ(words.front().text, QStringLiteral("Cooperativa1"));
    EXPECT_EQ(words.back().text, QStringLiteral("Argentina10"));
    const double pageWidth = QPageSize(QPageSize::A4).size(QPageSize::Point).width();
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        SCOPED_TRACE(words[i].text.toStdString());
        // Half a point of overlap is tolerated, for rounding in the reported boxes.
        EXPECT_LE(words[i].right, words[i + 1].left + 0.5);
    }
    EXPECT_LE(words.back().right, pageWidth);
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
