/*
 * Prepares reports from datasets held in memory and checks them at three levels: the prepared
 * items with their rectangles in millimetres, the text read back from the PDF, and the pixels of a
 * painted page. The tests add links, build bands that refer to links and to each other by name,
 * call PrepareReport and only then read PreparedPages() or PdfBytes(). A report can be prepared
 * again after its template changes, and the new pages replace the old ones. Fixtures share the
 * larger templates, and single tests build their own.
 */
#include "report/ReportPreparer.h"

#include "ReportFixture.h"
#include "common/FormatStrings.h"
#include "midas/Params.h"
#include "report/ReportDataLink.h"
#include "report/ReportErrors.h"
#include "report/ReportPainter.h"
#include "../midas/InMemoryProvider.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <map>

using namespace ReportFixture;

namespace ReportPreparerTest {

// Members of three branches, 40 each, listed by branch with a sum per branch
// and one for the whole list.
struct GroupedList : testing::Test
{
    std::unique_ptr<TClientDataSet> socios;
    TReport report;

    void SetUp() override
    {
        QList<VariantArray> rows;
        const char* branches[] = {"Centro", "Norte", "Sur"};
        // The rows are added branch by branch, which keeps each group in one piece. The fee is
        // 1.50, 2.50 or 3.50 by branch, so 40 rows sum to 60, 100 and 140, and the whole list to
        // 300.
        for (int b = 0; b < 3; ++b)
            for (int i = 0; i < 40; ++i)
                rows.append({Variant(QString::fromLatin1(branches[b])), Variant(QStringLiteral("Socio %1-%2").arg(b).arg(i)),
                             Variant(Currency::parse(QStringLiteral("%1.50").arg(b + 1)))});
        socios = MakeDataSet(QStringLiteral("tbSocios"), {"SUCURSAL:str", "NOMBRE:str", "CUOTA:cur"}, rows);
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));

        TReportTemplate& t = report.Template();
        t.bands.push_back(Band(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 10,
                               {Text(QStringLiteral("Titulo"), QStringLiteral("Padrón de socios"))}));
        TReportBand header = Band(TReportBandKind::GroupHeader, QStringLiteral("GroupHeader1"), 6,
                                  {Text(QStringLiteral("Sucursal"), QStringLiteral("Sucursal [dbSocios.SUCURSAL]"))});
        // The header names the data band whose rows it groups. A new group opens when the value of
        // its condition changes from one row to the next.
        header.data = QStringLiteral("MasterData1");
        header.condition = QStringLiteral("dbSocios.SUCURSAL");
        t.bands.push_back(header);
        t.bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"), QStringLiteral("dbSocios"), 5,
                                   {Text(QStringLiteral("Nombre"), QStringLiteral("[dbSocios.NOMBRE]")),
                                    Text(QStringLiteral("Cuota"), QStringLiteral("[dbSocios.CUOTA]"), 100, 30)}));
        // Applies to the fee, the last object added, and not to the name beside it.
        t.bands.back().objects.back().format = QStringLiteral("#,##0.00");
        TReportBand footer = Band(TReportBandKind::GroupFooter, QStringLiteral("GroupFooter1"), 6,
                                  {Text(QStringLiteral("SumaGrupo"),
                                        QStringLiteral("Total [dbSocios.SUCURSAL]: [SUM(dbSocios.CUOTA)]"), 0, 100),
                                   Text(QStringLiteral("Cantidad"), QStringLiteral("[COUNT()] socios"), 120, 40)});
        // A group footer names its header, not the data band, and so closes the group which that
        // header opened.
        footer.group = QStringLiteral("GroupHeader1");
        // Only the sum is formatted. The count keeps its plain form, so it prints "40 socios"
        // without decimals.
        footer.objects.front().format = QStringLiteral("#,##0.00");
        t.bands.push_back(footer);
        t.bands.push_back(Band(TReportBandKind::Summary, QStringLiteral("Summary1"), 8,
                               {Text(QStringLiteral("Total"), QStringLiteral("Total general: [SUM(dbSocios.CUOTA)]"), 0, 120)}));
        t.bands.back().objects.back().format = QStringLiteral("#,##0.00");
        // The page total is known only once the last page is laid out, yet the first page has to
        // print it too.
        t.bands.push_back(Band(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 10,
                               {Text(QStringLiteral("Paginas"), QStringLiteral("Pág. [Page #] de [Pages #]"))}));
    }
};

TEST_F(GroupedList, ShowsGroupHeadersGroupAndReportSumsAndThePageCountOnEveryPage)
{
    report.ShowProgress = true; // the shared print progress window follows the preparation
    report.PrepareReport();
    // 120 rows of 5 mm, three headers and three footers of 6 mm and the 8 mm summary make 644 mm,
    // spread here over three pages.
    ASSERT_EQ(report.PreparedPages().PageCount(), 3);
    const QStringList pages = PdfPages(PdfText(report.PdfBytes()));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Pág. 2 de 3"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pág. 1 de 3")));
    const QString all = pages.join(QString());
    for (const char* branch : {"Centro", "Norte", "Sur"})
        EXPECT_TRUE(all.contains(QStringLiteral("Sucursal %1").arg(QLatin1StringView(branch)))) << branch;
    EXPECT_TRUE(all.contains(QStringLiteral("Total Centro: 60,00"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Total Norte: 100,00")));
    EXPECT_TRUE(all.contains(QStringLiteral("Total Sur: 140,00")));
    // Three times the same number shows that the count starts again with each group: a running
    // count would give 40, 80 and 120.
    EXPECT_EQ(all.count(QStringLiteral("40 socios")), 3);
    // The report's sum is not reset by the groups: 60 + 100 + 140.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Total general: 300,00")));
    // The group footer comes after its group's last row and before the next header.
    EXPECT_LT(all.indexOf(QStringLiteral("Socio 0-39")), all.indexOf(QStringLiteral("Total Centro")));
    EXPECT_LT(all.indexOf(QStringLiteral("Total Centro")), all.indexOf(QStringLiteral("Sucursal Norte")));
}

TEST_F(GroupedList, AggregatesSpanTheirPageOrReportAndFormulasSeeLinksAndVariables)
{
    TReportTemplate& t = report.Template();
    // A variable's value is itself a formula, hence the inner quotes: TITULO yields the text
    // Cuotas.
    t.variables.append({QStringLiteral("TITULO"), QStringLiteral("'Cuotas'")});
    // The reference stays valid because only objects, and no further bands, are added to the
    // template after it is taken.
    TReportBand& summary = *t.findBand(QStringLiteral("Summary1"));
    const char* lines[] = {"Mínima: [MIN(dbSocios.CUOTA)]", "Máxima: [MAX(dbSocios.CUOTA)]",
                           "Promedio: [AVG(dbSocios.CUOTA)]", "Fórmula: [TITULO + ' de ' + dbSocios.NOMBRE]",
                           "Doble: [dbSocios.CUOTA * 2]"};
    // The summary's own total takes the first 8 mm, so the new lines start below it, at 8, 14, 20,
    // 26 and 32 mm.
    double top = 8;
    for (const char* line : lines) {
        summary.objects.push_back(Text(QStringLiteral("Linea%1").arg(top), QString::fromUtf8(line), 0, 150, top));
        summary.objects.back().format = QStringLiteral("#,##0.00");
        top += 6;
    }
    // top has advanced to 38, the lower edge of the fifth line, so the band holds them all.
    summary.height = top;
    TReportBand& footer = *t.findBand(QStringLiteral("PageFooter1"));
    // The same SUM gives another result here: in a page footer it covers the rows of its own page,
    // not the group or the report.
    footer.objects.push_back(Text(QStringLiteral("SumaPagina"), QStringLiteral("Suma de la página: [SUM(dbSocios.CUOTA)]"), 80, 100));
    footer.objects.back().format = QStringLiteral("0.00");
    report.PrepareReport();

    const QStringList pages = PdfPages(PdfText(report.PdfBytes()));
    ASSERT_EQ(pages.size(), 3);
    for (const QString& page : pages) {
        // The expected sum is worked out from the rows printed on this page, so the test need not
        // know where the pages break.
        Currency printed;
        // Takes the fee after the member's name: "Socio 1-7 2,50" gives the captures 2 and 50.
        static const QRegularExpression row(QStringLiteral(R"(Socio \d+-\d+\s+(\d+),(\d\d))"));
        for (auto match = row.globalMatch(page); match.hasNext();) {
            const auto m = match.next();
            // The printed comma becomes a dot again, the form in which this test's amounts are
            // parsed.
            printed = printed + Currency::parse(m.captured(1) + QLatin1Char('.') + m.captured(2));
        }
        // If the pattern found no row the expected sum would be zero, so this makes sure that rows
        // were read.
        EXPECT_GT(printed, Currency());
        // Formatted with the footer's own pattern, 0.00, which has no thousands separator. The
        // line break fixes the end of the number.
        EXPECT_TRUE(page.contains(QStringLiteral("Suma de la página: %1\n").arg(FormatCurr(QStringLiteral("0.00"), printed))))
            << printed.toString().toStdString() << page.toStdString();
    }
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Mínima: 1,50")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Máxima: 3,50")));
    // Taken over all the rows and not over the branches: 300,00 divided by 120.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Promedio: 2,50")));
    // After the last row the cursor stays on it.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Fórmula: Cuotas de Socio 2-39")));
    // Also calculated on the last row, whose fee is 3,50.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Doble: 7,00")));
}

// A group header knows its group's total before the rows print; formulas
// hold aggregates and IIF; an object with a condition prints where it holds.
TEST_F(GroupedList, HeadersShowTheirGroupsTotalAndFormulasHoldAggregatesConditionsAndIif)
{
    TReportTemplate& t = report.Template();
    t.findBand(QStringLiteral("GroupHeader1"))
        ->objects.push_back(Text(QStringLiteral("TotalGrupo"),
                                 QStringLiteral("Cobrado [FormatFloat('#,0.00', SUM(dbSocios.CUOTA))] en [COUNT()]"), 80, 100));
    TReportBand& row = *t.findBand(QStringLiteral("MasterData1"));
    row.objects.push_back(Text(QStringLiteral("Nivel"), QStringLiteral("[IIF(dbSocios.CUOTA > 2, 'Alta', 'Baja')]"), 140, 20));
    row.objects.push_back(Text(QStringLiteral("Marca"), QStringLiteral("Sur caro"), 165, 25));
    // The condition is a formula without brackets. It hides this object alone; the row and its
    // other objects still print.
    row.objects.back().condition = QStringLiteral("dbSocios.CUOTA > 3");
    t.findBand(QStringLiteral("Summary1"))
        ->objects.push_back(Text(QStringLiteral("Promedio"),
                                 QStringLiteral("Promedio [FormatFloat('0.00', SUM(dbSocios.CUOTA) / COUNT())]"), 130, 60));
    report.PrepareReport();
    const QString all = PdfPages(PdfText(report.PdfBytes())).join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Cobrado 60,00 en 40"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Cobrado 100,00 en 40")));
    EXPECT_TRUE(all.contains(QStringLiteral("Cobrado 140,00 en 40")));
    // The footer still sums its own group after the header looked ahead.
    EXPECT_TRUE(all.contains(QStringLiteral("Total Sur: 140,00")));
    // Only Centro's fee of 1,50 is not above 2, which gives 40 rows of Baja and 80 of Alta. Only
    // Sur's 3,50 is above 3, so the conditioned text prints 40 times.
    EXPECT_EQ(all.count(QStringLiteral("Baja")), 40);
    EXPECT_EQ(all.count(QStringLiteral("Alta")), 80);
    EXPECT_EQ(all.count(QStringLiteral("Sur caro")), 40);
    // One aggregate divided by another inside a formula: 300 over 120 rows.
    EXPECT_TRUE(all.contains(QStringLiteral("Promedio 2,50")));

    // A data band's condition chooses the rows that print, and those the sums see.
    row.condition = QStringLiteral("dbSocios.SUCURSAL = 'Norte'");
    // Prepared again on the same report, so the first pages and sums must leave no trace in the
    // second result.
    report.PrepareReport();
    const QString north = PdfPages(PdfText(report.PdfBytes())).join(QString());
    // A group whose rows are all filtered out does not open, so not even its header prints.
    EXPECT_FALSE(north.contains(QStringLiteral("Sucursal Centro")));
    EXPECT_TRUE(north.contains(QStringLiteral("Cobrado 100,00 en 40")));
    // Just the 40 rows of Norte at 2,50 remain in the report's sum.
    EXPECT_TRUE(north.contains(QStringLiteral("Total general: 100,00"))) << north.toStdString();
}

TEST_F(GroupedList, AGroupHeaderNeverStaysAloneAtTheFootOfAPage)
{
    report.PrepareReport();
    for (const TPreparedPage& page : report.PreparedPages().pages) {
        // Looks for the lowest text on the page, leaving out the last 20 mm, where the page footer
        // stands. A group header found there would have its first row on the next page.
        double lastBottom = 0;
        QString lastText;
        for (const TPreparedItem& item : page.items)
            if (item.rect.bottom() > lastBottom && item.rect.bottom() < page.height - 20) {
                lastBottom = item.rect.bottom();
                lastText = item.text;
            }
        EXPECT_FALSE(lastText.startsWith(QStringLiteral("Sucursal"))) << lastText.toStdString();
    }
}

TEST(ReportPreparer, EachMasterPrintsItsOwnDetailRows)
{
    auto cbte = MakeDataSet(QStringLiteral("tbCbte"), {"CBTE_ID:int", "CLIENTE:str"},
                            {{1, "Ana Pérez"}, {2, "Beto Gómez"}});
    // The rows of the two vouchers alternate, so the right result can come only from matching the
    // key and not from their position.
    auto det = MakeDataSet(QStringLiteral("tbCbteDet"), {"CBTE_ID:int", "ARTICULO:str"},
                           {{2, "Arroz de Beto"}, {1, "Yerba de Ana"}, {2, "Fideos de Beto"}, {1, "Azúcar de Ana"}});
    TReport report;
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbCbte"), cbte.get()));
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbCbteDet"), det.get()));
    report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                               QStringLiteral("dbCbte"), 6,
                                               {Text(QStringLiteral("Cliente"), QStringLiteral("Cliente: [dbCbte.CLIENTE]"))}));
    // [Line #] is expected to count the rows printed for the current master: it starts again at 1
    // for each voucher.
    TReportBand detail = DataBand(TReportBandKind::DetailData, QStringLiteral("DetailData1"), QStringLiteral("dbCbteDet"), 5,
                                  {Text(QStringLiteral("Articulo"), QStringLiteral("- [dbCbteDet.ARTICULO] ([Line #])"), 10)});
    // The detail names its master band, and its rows print after each row of that band.
    detail.master = QStringLiteral("MasterData1");
    // A single name stands for the key in both datasets.
    detail.keyFields = QStringLiteral("CBTE_ID");
    report.Template().bands.push_back(detail);
    report.PrepareReport();

    QStringList lines;
    // Indentation and blank lines depend on how the text is read out of the PDF, so only trimmed
    // lines with content are compared.
    for (const QString& line : PdfText(report.PdfBytes()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    // Ana's first line is the table's second row but has number 1, and within each master the rows
    // keep their stored order.
    EXPECT_EQ(lines, QStringList({"Cliente: Ana Pérez", "- Yerba de Ana (1)", "- Azúcar de Ana (2)", "Cliente: Beto Gómez",
                                  "- Arroz de Beto (1)", "- Fideos de Beto (2)"}));
}

TEST(ReportPreparer, ADetailFooterSumsTheRowsOfItsOwnMaster)
{
    // Carla has no row in the detail table; she is there for the case of a master without details.
    auto cbte = MakeDataSet(QStringLiteral("tbCbte"), {"CBTE_ID:int", "CLIENTE:str"}, {{1, "Ana"}, {2, "Beto"}, {3, "Carla"}});
    auto det = MakeDataSet(QStringLiteral("tbCbteDet"), {"CBTE_ID:int", "IMPORTE:cur"},
                           {{1, Variant(Currency::parse(u"10.25"))}, {2, Variant(Currency::parse(u"3"))},
                            {1, Variant(Currency::parse(u"5"))}, {2, Variant(Currency::parse(u"4.5"))}});
    TReport report;
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbCbte"), cbte.get()));
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbCbteDet"), det.get()));
    report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"), QStringLiteral("dbCbte"),
                                               6, {Text(QStringLiteral("Cliente"), QStringLiteral("[dbCbte.CLIENTE]"))}));
    TReportBand detail = DataBand(TReportBandKind::DetailData, QStringLiteral("DetailData1"), QStringLiteral("dbCbteDet"), 5,
                                  {Text(QStringLiteral("Importe"), QStringLiteral("[dbCbteDet.IMPORTE]"), 10)});
    detail.master = QStringLiteral("MasterData1");
    detail.keyFields = QStringLiteral("CBTE_ID");
    report.Template().bands.push_back(detail);
    TReportBand footer = Band(TReportBandKind::DataFooter, QStringLiteral("Footer1"), 6,
                              {Text(QStringLiteral("Subtotal"), QStringLiteral("Subtotal [dbCbte.CLIENTE]: [SUM(dbCbteDet.IMPORTE)]"), 10, 100)});
    // Tied to the detail band, so it closes the rows of each master, while the master's own fields
    // can still be read for its name.
    footer.data = QStringLiteral("DetailData1");
    footer.objects[0].format = QStringLiteral("0.00");
    report.Template().bands.push_back(footer);
    report.PrepareReport();

    const QString text = PdfText(report.PdfBytes());
    // 10,25 + 5,00 for Ana, and 3,00 + 4,50 for Beto below. A sum that ran on from one master to
    // the next would give Beto 22,75.
    EXPECT_TRUE(text.contains(QStringLiteral("Subtotal Ana: 15,25"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Subtotal Beto: 7,50")));
    // A master without rows of its own gets no footer.
    EXPECT_TRUE(text.contains(QStringLiteral("Carla")));
    EXPECT_FALSE(text.contains(QStringLiteral("Subtotal Carla")));
}

// A provider's table of vouchers; the dataset is configured and left closed.
struct ClosedDataSet : testing::Test
{
    // Declared before the dataset, which is given its bare address and so has to be destroyed
    // first.
    InMemoryProvider server;
    TClientDataSet tbCbte;

    void SetUp() override
    {
        DataPacket packet;
        FieldDesc id;
        id.name = QStringLiteral("CBTE_ID");
        id.type = ftInteger;
        FieldDesc name;
        name.name = QStringLiteral("CLIENTE");
        name.type = ftString;
        name.size = 40;
        packet.levels.append(PacketLevel{RecordStore({id, name}), -1, -1, {}});
        // A reference, so that the row goes into the packet itself. The table is handed to the
        // provider only afterwards, with the row in it.
        RecordStore& store = packet.levels[0].store;
        const auto row = store.appendRow();
        store.setInt(row, 0, 77);
        store.setString(row, 1, QStringLiteral("Cooperativa del Sur"));
        server.addTable(QStringLiteral("prCbte"), packet);
        tbCbte.setObjectName(QStringLiteral("tbCbte"));
        tbCbte.SetRemoteServer(&server);
        tbCbte.SetProviderName(QStringLiteral("prCbte"));
        // The value is set while the dataset is closed. The test looks for this 77 among the
        // parameters the provider last received.
        tbCbte.Params().CreateParam(ftInteger, QStringLiteral("CBTE_ID"), TParamType::Input).SetValue(Variant(77));
    }
};

TEST_F(ClosedDataSet, IsOpenedWithItsParametersAndClosedOnlyWhenItsLinkCloses)
{
    // Each round prepares the same data; only the link's last argument, whether to close the
    // dataset afterwards, differs.
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes);
        // Each round has to start from a closed dataset, so that it is the preparation that opens
        // it.
        tbCbte.Close();
        TReport report;
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbCbte"), &tbCbte, closes));
        report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                                   QStringLiteral("dbCbte"), 6,
                                                   {Text(QStringLiteral("Cliente"), QStringLiteral("[dbCbte.CLIENTE]"))}));
        report.PrepareReport();
        // When the link closes, the dataset is already closed at this point: the PDF is made from
        // the prepared pages and no longer needs the data.
        EXPECT_TRUE(PdfText(report.PdfBytes()).contains(QStringLiteral("Cooperativa del Sur")));
        EXPECT_TRUE(server.lastParams.debugText().contains(QStringLiteral("77"))) << server.lastParams.debugText().toStdString();
        // A link that does not close leaves open the dataset it had opened.
        EXPECT_EQ(tbCbte.Active(), !closes);
    }
}

TEST_F(ClosedDataSet, IsClosedByItsLinkAlsoWhenThePreparationFails)
{
    TReport report;
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbCbte"), &tbCbte, true));
    // The dataset is valid and can be opened; the unknown field in the object's text is what makes
    // the preparation fail.
    report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                               QStringLiteral("dbCbte"), 6,
                                               {Text(QStringLiteral("Nada"), QStringLiteral("[dbCbte.NO_EXISTE]"))}));
    EXPECT_THROW(report.PrepareReport(), EReportError);
    // The exception must not skip the closing, or a failed report would leave the caller's dataset
    // open.
    EXPECT_FALSE(tbCbte.Active());
}

// Bad templates and data stop with a Spanish error naming the element, and leave no pages.
TEST(ReportPreparer, FailuresNameTheElementAndPrintNothing)
{
    // One row serves all the cases: FOTO holds bytes that are no image, and CODIGO has a letter,
    // which Interleaved 2 of 5 cannot carry.
    auto socios = MakeDataSet(QStringLiteral("tbSocios"), {"NOMBRE:str", "FOTO:bytes", "CODIGO:str"},
                              {{"Ana", Variant(QByteArray("no es una imagen")), "12A"}});
    // Each case gives the object's text, its kind, the link its band names and a fragment of the
    // expected message. A formula that cannot be parsed "no es válida"; one that stops while it
    // runs "falló".
    const struct
    {
        const char* text;
        TReportObjectKind kind;
        const char* link;
        const char* expected;
    } cases[] = {
        {"[dbSocios.NOMBRE]", TReportObjectKind::Text, "dbOtro", "«dbOtro», que no existe"},
        {"[dbOtro.NOMBRE]", TReportObjectKind::Text, "dbSocios", "«dbOtro», que no existe"},
        {"[dbSocios.APELLIDO]", TReportObjectKind::Text, "dbSocios", "campo «APELLIDO» del enlace «dbSocios»"},
        {"[1 + ]", TReportObjectKind::Text, "dbSocios", "no es válida"},
        {"[1 div 0]", TReportObjectKind::Text, "dbSocios", "falló"},
        {"[Totalizar(dbSocios.NOMBRE)]", TReportObjectKind::Text, "dbSocios", "del objeto «Objeto»"},
        // A formula can loop; the step budget ends it.
        {"[0; while True do begin end]", TReportObjectKind::Text, "dbSocios", "falló"},
        {"[dbSocios.FOTO]", TReportObjectKind::Image, "dbSocios", "La imagen del objeto «Objeto»"},
        {"[dbSocios.CODIGO]", TReportObjectKind::BarCode, "dbSocios", "código de barras del objeto «Objeto»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TReport report;
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));
        TReportObject object = Text(QStringLiteral("Objeto"), QString::fromUtf8(c.text));
        object.kind = c.kind;
        // An image takes its field from imageField and not from its text, so the expression of the
        // case is moved there.
        if (c.kind == TReportObjectKind::Image) {
            object.imageField = object.text;
            object.text.clear();
        }
        // Set for every case, but it matters only to the bar code object.
        object.barCode = TReportBarCodeType::Interleaved2of5;
        report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                                   QString::fromLatin1(c.link), 6, {object}));
        try {
            report.PrepareReport();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "prepared";
        } catch (const EReportError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.expected))) << error.message().toStdString();
            // The message has to name the band, or else the link that does not exist, as in the
            // first two cases.
            EXPECT_TRUE(error.message().contains(QStringLiteral("MasterData1")) ||
                        error.message().contains(QStringLiteral("dbOtro"))) << error.message().toStdString();
        }
        // Pages begun before the failure must not remain, or a caller could print part of a
        // report.
        EXPECT_TRUE(report.PreparedPages().IsEmpty());
    }
}

// A note of 120 lines prints whole over the pages it needs, never over the page footer.
TEST(ReportPreparer, ABandTallerThanThePageGoesOnOverTheNextPagesAboveTheFooter)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines.append(QStringLiteral("Renglón %1 de la nota").arg(i));
    // All 120 lines are in one field of one row, so the page breaks have to fall inside a single
    // object.
    auto notas = MakeDataSet(QStringLiteral("tbNotas"), {"NOTA:memo"}, {{Variant(lines.join(QLatin1Char('\n')))}});
    TReport report;
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbNotas"), notas.get()));
    TReportTemplate& t = report.Template();
    t.bands.push_back(Band(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 10,
                           {Text(QStringLiteral("Encabezado"), QStringLiteral("Notas del socio"))}));
    TReportObject note = Text(QStringLiteral("Nota"), QStringLiteral("[dbNotas.NOTA]"), 0, 150, 1);
    // Lets the object grow with its text. The band is declared 6 mm high, far less than the note
    // needs.
    note.stretch = true;
    t.bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"), QStringLiteral("dbNotas"), 6,
                               {Text(QStringLiteral("Titulo"), QStringLiteral("Nota:"), 160, 20), note}));
    t.bands.push_back(Band(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 10,
                           {Text(QStringLiteral("Pie"), QStringLiteral("Pie [Page #]"))}));
    report.PrepareReport();

    const TPreparedReport& prepared = report.PreparedPages();
    ASSERT_GE(prepared.PageCount(), 2);
    // The 10 is the height of PageFooter1 above; change both together.
    const double footerTop = t.page.height() - t.page.bottomMargin - 10;
    for (const TPreparedPage& page : prepared.pages)
        for (const TPreparedItem& item : page.items) {
            // The footer's own text is the one allowed below that line.
            if (!item.text.startsWith(QStringLiteral("Pie"))) {
                EXPECT_LE(item.rect.bottom(), footerTop + 1e-6) << item.text.left(40).toStdString();
            }
        }
    // Numbers are collected in the order the text is read, so a line lost, repeated or cut at a
    // page break shows up as a wrong count or a gap in the sequence.
    QList<int> printed;
    static const QRegularExpression line(QStringLiteral(R"(Renglón (\d+) de la nota)"));
    for (auto match = line.globalMatch(PdfText(report.PdfBytes())); match.hasNext();)
        printed.append(match.next().captured(1).toInt());
    ASSERT_EQ(printed.size(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(printed[i], i + 1);
}

// A text that does not fit its box grows where its band may grow; in a band
// of fixed height it is cut with "…" and the author is told which object.
TEST(ReportPreparer, TextThatDoesNotFitGrowsWhereItsBandMayElseItIsCutAndTheAuthorIsWarned)
{
    // 60 words, far more than one line of the 40 mm boxes below or of the 190 mm legend can hold.
    const QString longText = QStringLiteral("palabra ").repeated(60).trimmed();
    auto socios = MakeDataSet(QStringLiteral("tbSocios"), {"NOTA:memo"}, {{Variant(longText)}});
    TReport report;
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));
    TReportTemplate& t = report.Template();
    t.bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("Libre"), QStringLiteral("dbSocios"), 6,
                               {Text(QStringLiteral("Crece"), QStringLiteral("[dbSocios.NOTA]"), 0, 40)}));
    // The band is 11 mm high and its first object 10 mm, so the text can wrap into several lines
    // before it has to be cut.
    TReportBand fixed = DataBand(TReportBandKind::MasterData, QStringLiteral("Fija"), QStringLiteral("dbSocios"), 11,
                                 {Text(QStringLiteral("Cortado"), QStringLiteral("[dbSocios.NOTA]"), 0, 40, 0, 10)});
    fixed.stretch = false;
    TReportObject line = Text(QStringLiteral("Renglon"), QStringLiteral("[dbSocios.NOTA]"), 50, 40);
    // Without wrapping, this text has a single line and is cut at the width of its box, whatever
    // height is left.
    line.wordWrap = false;
    fixed.objects.push_back(line);
    t.bands.push_back(fixed);
    // A page footer keeps the room the page gives it.
    t.bands.push_back(Band(TReportBandKind::PageFooter, QStringLiteral("Pie"), 5,
                           {Text(QStringLiteral("Leyenda"), longText, 0, 190)}));
    report.PrepareReport();

    // The pointers lead into the prepared pages, so the report must not be prepared again while
    // they are in use.
    std::map<QString, const TPreparedItem*> items;
    const auto& page = report.PreparedPages().pages.at(0);
    // The page footer's text is the last item of its page.
    const TPreparedItem& legend = page.items.back();
    EXPECT_TRUE(legend.text.endsWith(QStringLiteral("…"))) << legend.text.toStdString();
    // The footer has not grown: it still ends exactly at the bottom margin.
    EXPECT_DOUBLE_EQ(legend.rect.bottom(), t.page.height() - t.page.bottomMargin);
    for (const TPreparedItem& item : page.items) {
        if (&item == &legend)
            continue;
        // Items are told apart by position. Renglon starts 50 mm from the left margin and the
        // other two at the margin itself; Crece begins at the top of the page, and Cortado below
        // it, past 20 mm.
        const bool left = item.rect.left() < 50 + t.page.leftMargin - 1;
        items[left ? (item.rect.top() < 20 ? QStringLiteral("Crece") : QStringLiteral("Cortado"))
                   : QStringLiteral("Renglon")] = &item;
    }
    // Three keys mean that each object was found once; two items under one name would leave fewer.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items["Crece"]->text, longText);
    EXPECT_GT(items["Crece"]->rect.height(), 30);
    // The fixed band starts only where the grown text ends.
    EXPECT_GE(items["Cortado"]->rect.top(), items["Crece"]->rect.bottom() - 1e-6);
    for (const char* name : {"Cortado", "Renglon"}) {
        SCOPED_TRACE(name);
        const TPreparedItem& item = *items[QString::fromLatin1(name)];
        EXPECT_TRUE(item.text.endsWith(QStringLiteral("…"))) << item.text.toStdString();
        EXPECT_TRUE(item.text.startsWith(QStringLiteral("palabra palabra")));
        // The shortened text, "…" included, is measured again and has to fit the box it was cut
        // for.
        EXPECT_LE(ReportTextHeight(item.text, item.font, item.rect.width(), item.wordWrap), item.rect.height() + 1e-6);
    }
    // One warning for each object that was cut, in the order of printing. Crece grew and so has
    // none.
    EXPECT_EQ(report.PreparedPages().warnings,
              (QStringList{QStringLiteral("El texto del objeto «Cortado» de la banda «Fija» no cabe en su recuadro: se imprime cortado con «…»."),
                           QStringLiteral("El texto del objeto «Renglon» de la banda «Fija» no cabe en su recuadro: se imprime cortado con «…»."),
                           QStringLiteral("El texto del objeto «Leyenda» de la banda «Pie» no cabe en su recuadro: se imprime cortado con «…».")}));
}

// A text of a band that grows is never drawn over what lies below it in the
// band: the sale condition above the due date keeps its box and is cut with
// "…" (the author is told), while the note beside them, with nothing below,
// grows with its band.
TEST(ReportPreparer, AGrowingTextNeverCoversWhatLiesBelowIt)
{
    const QString longText = QStringLiteral("Cuenta corriente 30 días fecha factura");
    TReport report;
    // Condicion and Vencimiento share the column from 0 to 30 mm, one from 0 to 5 mm down and the
    // other from 5 to 10. Nota stands at 40 to 70 mm with free space under it. A title band needs
    // no data, so the report has no links.
    report.Template().bands.push_back(
        Band(TReportBandKind::Title, QStringLiteral("Cabecera"), 10,
             {Text(QStringLiteral("Condicion"), longText, 0, 30, 0, 5),
              Text(QStringLiteral("Vencimiento"), QStringLiteral("31/12/2026"), 0, 30, 5, 5),
              Text(QStringLiteral("Nota"), longText, 40, 30, 0, 5)}));
    report.PrepareReport();

    const auto& items = report.PreparedPages().pages.at(0).items;
    // The items come in the order of the template, which the indexes below rely on.
    ASSERT_EQ(items.size(), 3u);
    const TPreparedItem& condition = items[0];
    const TPreparedItem& due = items[1];
    const TPreparedItem& note = items[2];
    EXPECT_TRUE(condition.text.endsWith(QStringLiteral("…"))) << condition.text.toStdString();
    // The box keeps its declared 5 mm exactly; the text is shortened to fit.
    EXPECT_DOUBLE_EQ(condition.rect.height(), 5);
    EXPECT_LE(ReportTextHeight(condition.text, condition.font, condition.rect.width(), true), 5 + 1e-6);
    EXPECT_GE(due.rect.top(), condition.rect.bottom() - 1e-6);
    EXPECT_EQ(due.text, QStringLiteral("31/12/2026"));
    EXPECT_EQ(note.text, longText);
    // The same text in a box of the same size, but free to grow, is kept whole.
    EXPECT_GT(note.rect.height(), 5);
    EXPECT_EQ(report.PreparedPages().warnings,
              QStringList{QStringLiteral("El texto del objeto «Condicion» de la banda «Cabecera» no cabe en su recuadro: "
                                         "se imprime cortado con «…».")});
}

// A title that may shrink prints whole on its one line at the largest size
// that fits its box, a short one at its own size; one that fits at no size
// is cut as any other text and the author is told.
TEST(ReportPreparer, AShrinkingTextTakesTheLargestSizeThatFitsItsBox)
{
    const QString shortTitle = QStringLiteral("FACTURA");
    const QString longTitle = QStringLiteral("NOTA DE CRÉDITO FINANCIERA DE PROVEEDOR POR CONVENIO");
    const QString endless = QStringLiteral("PALABRA ").repeated(40).trimmed();
    TReport report;
    std::vector<TReportObject> titles;
    for (const QString& title : {shortTitle, longTitle, endless}) {
        // The titles stand 8 mm apart, at 0, 8 and 16, each in a box of 82 by 7 mm, and together
        // fill the band of 24 mm.
        TReportObject object = Text(QStringLiteral("Titulo%1").arg(titles.size()), title, 0, 82, 8 * double(titles.size()), 7);
        object.font.size = 14;
        object.font.bold = true;
        // Without this a long title could wrap instead of shrinking.
        object.wordWrap = false;
        object.shrink = true;
        titles.push_back(object);
    }
    report.Template().bands.push_back(Band(TReportBandKind::Title, QStringLiteral("Cabecera"), 24, titles));
    report.PrepareReport();

    const auto& items = report.PreparedPages().pages.at(0).items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, shortTitle);
    // Shrinking only ever reduces: a title that fits keeps its 14 points and is not enlarged to
    // fill the box.
    EXPECT_DOUBLE_EQ(items[0].font.size, 14);
    EXPECT_EQ(items[1].text, longTitle);
    EXPECT_LT(items[1].font.size, 14);
    // 6 points is the smallest size the reduction may reach, as the third title shows.
    EXPECT_GE(items[1].font.size, 6);
    // ReportElidedText gives back the same text when it fits the width, so equality means that
    // nothing was cut.
    EXPECT_EQ(ReportElidedText(longTitle, items[1].font, 82), longTitle);
    TReportFont larger = items[1].font;
    larger.size += 0.5;
    // Half a point more no longer fits, so the size found is less than half a point below the
    // limit.
    EXPECT_NE(ReportElidedText(longTitle, larger, 82), longTitle) << "the largest size that fits";
    // 40 words do not fit even at the smallest size, so the text stays at 6 points and is then
    // cut.
    EXPECT_DOUBLE_EQ(items[2].font.size, 6);
    EXPECT_TRUE(items[2].text.endsWith(QStringLiteral("…")));
    EXPECT_EQ(report.PreparedPages().warnings,
              QStringList{QStringLiteral("El texto del objeto «Titulo2» de la banda «Cabecera» no cabe en su recuadro: "
                                         "se imprime cortado con «…».")});
}

// A figure wider than its column cannot wrap: the box shows it cut, so the
// author is told, as of any text cut to its box.
TEST(ReportPreparer, AWordWiderThanItsBoxIsReported)
{
    // The same figure in a box too narrow for it and in one with room, so that the warning is
    // shown to depend on the width alone.
    for (const double width : {12.0, 40.0}) {
        SCOPED_TRACE(width);
        TReport report;
        report.Template().bands.push_back(Band(TReportBandKind::Title, QStringLiteral("Titulo"), 6,
                                               {Text(QStringLiteral("Importe"), QStringLiteral("124.000,00"), 0, width)}));
        report.PrepareReport();
        // The limit of 20 only tells the two widths apart. The wording differs from that of a text
        // with too many lines, because here a single word is wider than the box.
        EXPECT_EQ(report.PreparedPages().warnings,
                  width < 20 ? QStringList{QStringLiteral("El texto del objeto «Importe» de la banda «Titulo» tiene una "
                                                          "palabra más ancha que su recuadro: se imprime cortada.")}
                             : QStringList{});
    }
}

TEST(ReportPreparer, ABadFormulaStopsTheReportEvenInABandWithoutRows)
{
    // Without rows the formula is never evaluated for printing, so the error must come from a
    // check made on the template itself.
    auto empty = MakeDataSet(QStringLiteral("tbSocios"), {"NOMBRE:str"}, {});
    TReport report;
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), empty.get()));
    report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                               QStringLiteral("dbSocios"), 6,
                                               {Text(QStringLiteral("Mal"), QStringLiteral("[dbSocios.NOMBRE +]"))}));
    try {
        report.PrepareReport();
        FAIL();
    } catch (const EReportError& error) {
        // The message leads from the expression to its object and its band, which is what the
        // author needs to find it.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("La expresión «dbSocios.NOMBRE +» del objeto «Mal» de la banda «MasterData1» no es válida")))
            << error.message().toStdString();
    }
}

// Paints one prepared page on a white image at the given scale, so that tests can measure in
// pixels what a printer would receive. One millimetre becomes dotsPerMm pixels, and the page is
// rounded to whole pixels.
QImage PageImage(const TPreparedPage& page, double dotsPerMm)
{
    QImage image(qRound(page.width * dotsPerMm), qRound(page.height * dotsPerMm), QImage::Format_RGB32);
    // A new QImage has undefined content, and stray pixels would count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPreparedPage(painter, page, 1, 1, dotsPerMm);
    return image;
}

// The box of the pixels that match, in millimetres.
QRectF InkBox(const QImage& image, double dotsPerMm, const std::function<bool(QRgb)>& matches)
{
    // The box starts inside out, so the first matching pixel sets all four sides. If none matches,
    // width and height come out negative and fail any check of size.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (matches(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // First and last pixel both belong to the box, hence the + 1: columns 80 to 479 are 400
    // pixels, which at 8 per millimetre is 50 mm.
    return QRectF(left / dotsPerMm, top / dotsPerMm, (right - left + 1) / dotsPerMm, (bottom - top + 1) / dotsPerMm);
}

TEST(ReportPreparer, VoucherBarCodeAndCompanyLogoAreDrawnAtTheirSizes)
{
    // 200 by 80 has the proportions of the 50 by 20 mm object, so the image fills its box without
    // bands at the sides. The plain red tells it from the bars.
    QImage logo(200, 80, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    const QString digits = QStringLiteral("3071234567800011000012345672024123112345");
    auto empresa = MakeDataSet(QStringLiteral("tbEmpresa"), {"IMAGEN:bytes"}, {{Variant(png)}});
    auto cbte = MakeDataSet(QStringLiteral("tbCbte"), {"COD_BARRA:str"}, {{Variant(digits)}});

    TReport report;
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbEmpresa"), empresa.get()));
    report.DataLinks().Add(TReportDataLink(QStringLiteral("dbCbte"), cbte.get()));
    TReportObject image;
    image.kind = TReportObjectKind::Image;
    image.name = QStringLiteral("Logo");
    // A link and a field without brackets, unlike the text of the bar code below.
    image.imageField = QStringLiteral("dbEmpresa.IMAGEN");
    image.left = 0;
    image.top = 0;
    image.width = 50;
    image.height = 20;
    report.Template().bands.push_back(Band(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 25, {image}));
    TReportObject barCode = Text(QStringLiteral("Barras"), QStringLiteral("[dbCbte.COD_BARRA]"), 20, 120, 5, 15);
    // Built with the text helper for its position and expression, then turned into a bar code; the
    // text becomes the data to encode.
    barCode.kind = TReportObjectKind::BarCode;
    barCode.barCode = TReportBarCodeType::Interleaved2of5;
    report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                               QStringLiteral("dbCbte"), 25, {barCode}));
    report.PrepareReport();
    ASSERT_EQ(report.PreparedPages().PageCount(), 1);

    // One pixel is 0.125 mm, so the tolerance of 0.3 mm below allows for about two pixels.
    const double dotsPerMm = 8;
    const QImage page = PageImage(report.PreparedPages().pages[0], dotsPerMm);
    // White paper has too much green and black bars too little red, so only the logo matches.
    const QRectF logoBox = InkBox(page, dotsPerMm, [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 60; });
    // The object is at 0, 0 of the first band, so it shows the page's margins of 10 mm.
    EXPECT_NEAR(logoBox.left(), 10, 0.3);
    EXPECT_NEAR(logoBox.top(), 10, 0.3);
    EXPECT_NEAR(logoBox.width(), 50, 0.3);
    EXPECT_NEAR(logoBox.height(), 20, 0.3);
    // The logo's red has a qGray of 68, above the limit of 60, so it is not taken for a bar.
    const QRectF barBox = InkBox(page, dotsPerMm, [](QRgb c) { return qGray(c) < 60; });
    EXPECT_NEAR(barBox.left(), 30, 0.3);
    // The top margin, the page header's 25 mm and the object's own 5 mm within its band: 40 mm.
    EXPECT_NEAR(barBox.top(), 10 + 25 + 5, 0.3);
    EXPECT_NEAR(barBox.width(), 120, 0.3);
    EXPECT_NEAR(barBox.height(), 15, 0.3);
    // Item 0 is the logo in the header and item 1 the bar code. Its 40 digits make 20 pairs of
    // five bars each, so there are far more than 40.
    EXPECT_GT(report.PreparedPages().pages[0].items[1].bars.size(), 40);
}

// Members with notes of any length, and their payments.
struct LayoutRules : testing::Test
{
    std::unique_ptr<TClientDataSet> socios;
    std::unique_ptr<TClientDataSet> pagos;
    TReport report;

    void SetUp() override
    {
        QList<VariantArray> members, payments;
        for (int i = 0; i < 12; ++i) {
            // Categories alternate, B for even members and A for odd ones. Members 0, 3, 6 and 9
            // have a note of 60 words and the others a note of one.
            members.append({i, Variant(QStringLiteral("Socio %1 & hijos").arg(i)), Variant(i % 2 ? "A" : "B"),
                            Variant(QStringLiteral("nota ").repeated(i % 3 == 0 ? 60 : 1))});
            // Nine payments for each member, so "Pago 4.8" is the last line of member 4.
            for (int p = 0; p < 9; ++p)
                payments.append({i, Variant(QStringLiteral("Pago %1.%2").arg(i).arg(p))});
        }
        socios = MakeDataSet(QStringLiteral("tbSocios"), {"ID:int", "NOMBRE:str", "CATEGORIA:str", "NOTA:str"}, members);
        pagos = MakeDataSet(QStringLiteral("tbPagos"), {"SOCIO_ID:int", "DETALLE:str"}, payments);
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbPagos"), pagos.get()));
        // The markup stands around the field in the template, so the field's value is put inside
        // text that is read as rich text.
        TReportObject name = Text(QStringLiteral("Nombre"), QStringLiteral("<b>[dbSocios.NOMBRE]</b> (rico)"), 0, 60);
        name.kind = TReportObjectKind::RichText;
        TReportObject note = Text(QStringLiteral("Nota"), QStringLiteral("[dbSocios.NOTA]"), 70, 40);
        note.stretch = true;
        report.Template().bands.push_back(
            DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"), QStringLiteral("dbSocios"), 6, {name, note}));
        TReportBand detail = DataBand(TReportBandKind::DetailData, QStringLiteral("DetailData1"), QStringLiteral("dbPagos"), 5,
                                      {Text(QStringLiteral("Pago"), QStringLiteral("[dbPagos.DETALLE]"), 10)});
        detail.master = QStringLiteral("MasterData1");
        // The key has a different name on each side: the detail's field comes first and the
        // master's after the equals sign.
        detail.keyFields = QStringLiteral("SOCIO_ID=ID");
        report.Template().bands.push_back(detail);
    }

    // Page and top of the first item whose text starts with prefix.
    std::pair<int, double> find(const QString& prefix) const
    {
        const auto& pages = report.PreparedPages().pages;
        for (size_t p = 0; p < pages.size(); ++p)
            for (const TPreparedItem& item : pages[p].items)
                if (item.text.startsWith(prefix))
                    return {int(p), item.rect.top()};
        // No page has index -1, so a text that was not printed cannot pass for one on the first
        // page.
        return {-1, 0};
    }
};

TEST_F(LayoutRules, StretchedTextPushesTheNextBandDown)
{
    report.PrepareReport();
    // Only long notes begin with the word twice, so the first match is that of member 0, which
    // grew beyond its 6 mm band.
    const TPreparedItem* note = nullptr;
    for (const TPreparedItem& item : report.PreparedPages().pages[0].items)
        if (!note && item.text.startsWith(QStringLiteral("nota nota")))
            note = &item;
    ASSERT_NE(note, nullptr);
    EXPECT_GT(note->rect.height(), 30);
    const auto [page, top] = find(QStringLiteral("Pago 0.0"));
    EXPECT_EQ(page, 0);
    // The first payment starts below the whole grown note and not below the band's declared
    // height.
    EXPECT_GE(top, note->rect.bottom() - 1e-6);
}

TEST_F(LayoutRules, AMasterKeptTogetherMovesWithItsDetailsToTheNextPage)
{
    // The run without keepTogether has to split at least one member from its last payment;
    // otherwise the data would prove nothing about the run with it.
    for (const bool keep : {false, true}) {
        report.Template().bands[0].keepTogether = keep;
        report.PrepareReport();
        // Compares the page of a member's name with that of its last payment. The space after the
        // number in the prefix keeps member 1 from matching 10 or 11.
        bool split = false;
        for (int i = 0; i < 12; ++i)
            split = split || find(QStringLiteral("<b>Socio %1 ").arg(i)).first != find(QStringLiteral("Pago %1.8").arg(i)).first;
        EXPECT_EQ(split, !keep);
    }
}

TEST_F(LayoutRules, AGroupThatStartsANewPageOpensEachGroupOnItsOwnPage)
{
    TReportBand header = Band(TReportBandKind::GroupHeader, QStringLiteral("GroupHeader1"), 6,
                              {Text(QStringLiteral("Categoria"), QStringLiteral("Categoría [dbSocios.CATEGORIA]"))});
    // The new header groups the rows of the master band, which it has to name because it is not
    // nested in it.
    header.data = QStringLiteral("MasterData1");
    header.condition = QStringLiteral("dbSocios.CATEGORIA");
    header.startNewPage = true;
    // The header goes in front of its data band, at the start of the template.
    report.Template().bands.insert(report.Template().bands.begin(), header);
    // Drops the last band, the payments, so that each category takes only one page.
    report.Template().bands.erase(report.Template().bands.end() - 1);
    // The members were added with their categories alternating, and each change opens a group.
    // Sorting brings each category together and leaves two groups instead of twelve.
    socios->SetIndexFieldNames(QStringLiteral("CATEGORIA"));
    report.PrepareReport();
    // Two pages for two groups: the first group starts on the first page and leaves no blank page
    // before it.
    ASSERT_EQ(report.PreparedPages().PageCount(), 2);
    const QStringList pages = PdfPages(PdfText(report.PdfBytes()));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Categoría A")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Categoría B")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Categoría B")));
    // Rich text keeps the field's own text: "&" is no markup.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Socio 0 & hijos (rico)"))) << pages[1].toStdString();
}

} // namespace ReportPreparerTest
