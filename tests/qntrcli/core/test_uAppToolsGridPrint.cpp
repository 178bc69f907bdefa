/*
 * Checks how a grid's title and page-number options become a print configuration, and how that
 * configuration looks on paper. The fixture fills a grid with enough rows for several pages; the
 * tests set options on a TcxGridPrint, read the configuration it derives, and in two cases print
 * to PDF and search the extracted text. The last test opens the real preview dialog and closes it
 * from inside its modal loop.
 */
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "vcl/grid/GridPrinter.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/core/uAppToolsGridPrint.h"
#include "vcl/WidgetTestSupport.h"

#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace AppToolsGridPrintTests {

class GridPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        statement.AddField(QStringLiteral("CONCEPTO"), ftString, 30);
        statement.AddField(QStringLiteral("IMPORTE"), ftCurrency);
        statement.CreateDataSet();
        // The number is padded to three digits, giving Cuota 001 to Cuota 120, so a search for one
        // row cannot match part of another. Finding the last one shows that printing reached the
        // end.
        for (int i = 1; i <= 120; ++i) {
            statement.Append();
            statement.FieldByName(QStringLiteral("CONCEPTO"))
                ->SetAsString(QStringLiteral("Cuota %1").arg(i, 3, 10, QLatin1Char('0')));
            statement.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Currency::fromInt(i));
            statement.Post();
        }
        source.SetDataSet(&statement);
        grid.SetDataSource(&source);
        // Columns are created from the fields, so the data source must be attached first.
        grid.CreateAllItems();
    }

    // Prints the fixture's grid to a PDF and returns its text as read by the external pdftotext
    // program, which has to be installed. The same file name is reused, so a second call in a test
    // replaces the first output.
    QString printedText(const TcxGridPrint& print)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString fileName = folder.filePath(QStringLiteral("estado.pdf"));
        printer.setOutputFileName(fileName);
        PrintGridTo(grid, print.PrintConfig(), printer);
        QProcess pdftotext;
        // The final dash sends the text to standard output, where it is read below; -layout keeps
        // the words of a printed line together.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
        // If the program cannot start, this wait returns false and the test fails here. EXPECT is
        // needed because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    QTemporaryDir folder;
    // Members are destroyed in reverse order, so the grid goes before its source and the source
    // before its dataset.
    TClientDataSet statement;
    TDataSource source;
    GridTableView grid;
};

TEST_F(GridPrint, EveryPageCarriesTheTitleAndItsNumber)
{
    TcxGridPrint print(&grid);
    EXPECT_TRUE(print.Preview);
    EXPECT_EQ(print.PageNumberText, QStringLiteral("Pág. [Page # of Pages #]"));
    print.Title = QStringLiteral("[007] Pérez, Ana - Cuenta Corriente al 15/06/2025");
    const TPrintConfig config = print.PrintConfig();
    EXPECT_TRUE(config.ShowFooters);
    EXPECT_FALSE(config.ShowGroupFooters);
    EXPECT_FALSE(config.ShowFilterBar);
    EXPECT_EQ(config.PageHeaderFontSize, 12);

    const QString text = printedText(print);
    // The title appears once on each page, so counting it gives the page count, which then serves
    // to check the numbering of the first and last pages.
    const int pages = int(text.count(QStringLiteral("Cuenta Corriente al 15/06/2025")));
    EXPECT_GT(pages, 1) << "120 rows take more than one page";
    EXPECT_TRUE(text.contains(QStringLiteral("[007] Pérez, Ana")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pág. 1 de %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Pág. %1 de %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Cuota 120")));
}

TEST_F(GridPrint, WithoutATitleThereIsNeitherHeaderNorPageNumber)
{
    TcxGridPrint print(&grid);
    // Nothing but the title is missing here; the page number disappears with it although
    // UsePageNumbers was not touched.
    const TPrintConfig config = print.PrintConfig();
    EXPECT_FALSE(config.UsePageHeader);
    EXPECT_FALSE(config.UsePageFooter);
    const QString text = printedText(print);
    EXPECT_TRUE(text.contains(QStringLiteral("Cuota 001")));
    EXPECT_FALSE(text.contains(QStringLiteral("Pág.")));
}

TEST_F(GridPrint, TitleAndNumbersCanEachBeLeftOut)
{
    // Group footers are off in the first test's configuration; changing the view's option turns
    // them on, so the setting comes from the grid.
    grid.ViewOptions().groupFooters = 2;
    TcxGridPrint print(&grid);
    print.Title = QStringLiteral("Padrón");
    print.UsePageNumbers = false;
    TPrintConfig config = print.PrintConfig();
    EXPECT_TRUE(config.ShowGroupFooters) << "as the view shows them";
    EXPECT_EQ(config.PageHeaderLeft, QStringLiteral("Padrón"));
    EXPECT_FALSE(config.UsePageFooter);
    // The title text stays set and is merely not printed, and the page number still appears. It is
    // an empty title, not an unused one, that suppresses numbering.
    print.UseTitle = false;
    print.UsePageNumbers = true;
    config = print.PrintConfig();
    EXPECT_FALSE(config.UsePageHeader);
    EXPECT_EQ(config.PageFooterCenter, QStringLiteral("Pág. [Page # of Pages #]"));
}

TEST_F(GridPrint, ExecuteOpensThePreviewMaximised)
{
    TcxGridPrint print(&grid);
    print.Title = QStringLiteral("Padrón");
    bool maximised = false;
    // Execute blocks while the preview is open, so the window state is recorded by the callback,
    // which must also close the dialog to let Execute return.
    DriveModal([&] { print.Execute(); },
               [](QWidget* widget) { return qobject_cast<QPrintPreviewDialog*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   maximised = widget->windowState() & Qt::WindowMaximized;
                   widget->close();
               });
    EXPECT_TRUE(maximised);
}

} // namespace AppToolsGridPrintTests
