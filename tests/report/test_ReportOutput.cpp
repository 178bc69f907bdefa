/*
 * Prints a prepared report to a PDF printer, exports it to a file and resolves the printer to use,
 * then compares page texts and messages. The fixture prepares the report once, and the tests take
 * its pages from there. The function that names the chosen printer is global and belongs to no
 * report, so the test that sets it also clears it.
 */
#include "report/ReportOutput.h"

#include "ReportFixture.h"
#include "report/ReportDataLink.h"
#include "report/ReportErrors.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

using namespace ReportFixture;

namespace ReportOutputTest {

// Two pages of members, each page with its number.
struct TwoPageList : testing::Test
{
    std::unique_ptr<TClientDataSet> socios;
    TReport report;

    void SetUp() override
    {
        QList<VariantArray> rows;
        // 70 rows of 5 mm make 350 mm, more than one page holds and less than two.
        for (int i = 0; i < 70; ++i)
            rows.append({Variant(QStringLiteral("Socio %1").arg(i))});
        socios = MakeDataSet(QStringLiteral("tbSocios"), {"NOMBRE:str"}, rows);
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));
        report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                                   QStringLiteral("dbSocios"), 5,
                                                   {Text(QStringLiteral("Nombre"), QStringLiteral("[dbSocios.NOMBRE]"))}));
        report.Template().bands.push_back(Band(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 8,
                                               {Text(QStringLiteral("Pagina"), QStringLiteral("Pág. [Page #] de [Pages #]"))}));
        report.SetReportName(QStringLiteral("Padrón"));
        report.PrepareReport();
        ASSERT_EQ(report.PreparedPages().PageCount(), 2);
    }
};

TEST_F(TwoPageList, TwoCopiesOnAPrinterGiveTwiceThePagesWithoutAnyDialog)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("copias.pdf")));
    // The printer is already set up for a file, so printing has nothing to ask the user.
    PrintReportTo(report.PreparedPages(), printer, 2, report.ReportName());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const QStringList pages = PdfPages(PdfFileText(folder.filePath(QStringLiteral("copias.pdf"))));
    // The copies are collated, as pages 1, 2, 1, 2, so the second copy starts at index 2.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Socio 0")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Pág. 2 de 2")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Socio 0")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Pág. 2 de 2")));
}

TEST_F(TwoPageList, APrinterThatDoesNotExistStopsWithItsNameAndPrintsNothing)
{
    report.PrintOptions.Printer = QStringLiteral("Epson del depósito");
    try {
        report.Print();
        // Reached only when Print() did not throw.
        FAIL();
    } catch (const EReportError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("La impresora «Epson del depósito» no existe en este equipo."));
    }
}

TEST_F(TwoPageList, ThePdfIsTheDocumentCallersStore)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("padron.pdf"));
    report.ExportToPdf(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.startsWith("%PDF"));
    // Fonts travel inside the document.
    EXPECT_TRUE(stored.contains("/FontFile"));
    // Two exports can differ in bytes, for instance in their creation date, so their texts are
    // compared page by page.
    EXPECT_EQ(PdfPages(PdfText(stored)), PdfPages(PdfText(report.PdfBytes())));
}

TEST(ReportOutput, WithoutANameThePrinterChosenInThePrinterSetupComesFirst)
{
    // The function returns a name that no installed printer should have, which forces the fallback
    // on any machine.
    SetReportChosenPrinter([] { return QStringLiteral("Impresora que ya no está"); });
    // A chosen printer that is gone falls back to the system's default, or says there is none.
    try {
        const QString printer = ResolveReportPrinter(QString());
        EXPECT_NE(printer, QStringLiteral("Impresora que ya no está"));
    } catch (const EReportError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No hay ninguna impresora instalada en este equipo."));
    }
    // Only the resolution passes over the missing printer; the choice itself is still reported
    // unchanged.
    EXPECT_EQ(ReportChosenPrinter(), QStringLiteral("Impresora que ya no está"));
    // An empty function removes the choice, which would otherwise reach later tests in the same
    // process.
    SetReportChosenPrinter({});
}

} // namespace ReportOutputTest
