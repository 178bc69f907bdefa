/*
 * Checks that report templates survive a trip to XML bytes and back, and that damaged or oversized
 * input ends in an EReportError with Spanish wording. One sample template built in memory feeds
 * the round-trip tests, which compare whole templates or single fields after a write and a read.
 * The damaged inputs are files in a corpus folder, matched by file name to the words their error
 * must contain. The size test builds its own input by padding a valid document.
 */
#include "report/ReportTemplateXml.h"

#include "report/ReportErrors.h"
#include "FuzzCorpus.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ReportTemplateXmlTest {

// Fields are set away from their defaults because the writer leaves defaults out: a lost field
// would go unnoticed if its value here were the one a fresh object has anyway. The bands refer to
// each other by name, so link fields are copied from the band they point at instead of being typed
// twice.
TReportTemplate EveryKindOfElement()
{
    TReportTemplate report = NewReportTemplate();
    report.name = QStringLiteral("Factura «A» & cía");
    report.page.landscape = true;
    report.page.leftMargin = 15.5;
    report.page.fontFamily = QStringLiteral("DejaVu Sans");
    report.variables.append({QStringLiteral("USR_NAME"), QStringLiteral("'O''Brien'")});
    TReportBand master;
    master.kind = TReportBandKind::MasterData;
    master.name = QStringLiteral("MasterData1");
    master.link = QStringLiteral("dbCbte");
    master.keepTogether = true;
    TReportObject text;
    text.name = QStringLiteral("Memo1");
    // The markup characters need escaping, and the leading spaces, the line break and the trailing
    // space would be lost if the reader trimmed or collapsed white space.
    text.text = QStringLiteral("  Total: [SUM(dbCbte.IMPORTE)] <b>&</b>\n segunda línea ");
    text.format = QStringLiteral("#,##0.00");
    text.condition = QStringLiteral("dbCbte.IMPORTE <> 0");
    text.hAlign = TReportHAlign::Right;
    text.stretch = true;
    text.shrink = true;
    text.font.bold = true;
    text.font.size = 12;
    TReportObject image;
    image.kind = TReportObjectKind::Image;
    image.name = QStringLiteral("Logo");
    // The length is passed because the data holds a zero byte. Without it QByteArray would stop
    // there and keep 8 of the 11 bytes.
    image.image = QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11);
    TReportObject barCode;
    barCode.kind = TReportObjectKind::BarCode;
    barCode.name = QStringLiteral("Barras");
    barCode.barCode = TReportBarCodeType::Interleaved2of5;
    barCode.text = QStringLiteral("[dbCbte.COD_BARRA]");
    TReportObject line;
    line.kind = TReportObjectKind::Line;
    line.name = QStringLiteral("Linea");
    line.lineWidth = 0.5;
    master.objects = {text, image, barCode, line};
    TReportBand detail;
    detail.kind = TReportBandKind::DetailData;
    detail.name = QStringLiteral("DetailData1");
    detail.link = QStringLiteral("dbCbteDet");
    detail.master = master.name;
    detail.keyFields = QStringLiteral("CBTE_ID");
    detail.condition = QStringLiteral("dbCbteDet.CANT > 0");
    TReportBand group;
    group.kind = TReportBandKind::GroupHeader;
    group.name = QStringLiteral("GroupHeader1");
    group.data = master.name;
    group.condition = QStringLiteral("dbCbte.CLI_ID");
    TReportBand footer;
    footer.kind = TReportBandKind::GroupFooter;
    footer.name = QStringLiteral("GroupFooter1");
    footer.group = group.name;
    footer.startNewPage = true;
    // The group header comes before the master band it names, so reading must accept a reference
    // to a band that appears later. The control character test addresses Memo1 as
    // bands[1].objects[0] and depends on this order.
    report.bands = {group, master, detail, footer};
    return report;
}

TEST(ReportTemplateXml, EveryElementSurvivesAWriteAndARead)
{
    const TReportTemplate report = EveryKindOfElement();
    const QByteArray bytes = WriteReportTemplate(report);
    EXPECT_EQ(ReadReportTemplate(bytes), report);
    // Defaults are left out of the document.
    EXPECT_FALSE(bytes.contains("word-wrap"));
}

TEST(ReportTemplateXml, ControlCharactersThatXmlCannotCarryAreLeftOut)
{
    TReportTemplate report = EveryKindOfElement();
    // The literal is split after \x0B because a hex escape takes in all the hex digits that
    // follow, and the d and e of "de" are hex digits.
    report.bands[1].objects[0].text = QStringLiteral("Pegado\x0B" "de otro\x01 programa\tcon tabulador");
    const TReportTemplate read = ReadReportTemplate(WriteReportTemplate(report));
    // The two control characters vanish with nothing put in their place, so "Pegado" and "de" run
    // together, while the tab, which XML allows, stays.
    EXPECT_EQ(read.bands[1].objects[0].text, QStringLiteral("Pegadode otro programa\tcon tabulador"));
}

TEST(ReportTemplateXml, ANewTemplateIsOneA4PortraitPageWithTenMillimetreMargins)
{
    // The new template goes through a write and a read, so the reader has to supply again each
    // default that the writer left out.
    const TReportTemplate report = ReadReportTemplate(WriteReportTemplate(NewReportTemplate()));
    EXPECT_EQ(report.page.width(), 210);
    EXPECT_EQ(report.page.height(), 297);
    EXPECT_FALSE(report.page.landscape);
    EXPECT_EQ(report.page.leftMargin, 10);
    EXPECT_EQ(report.page.topMargin, 10);
    EXPECT_EQ(report.page.rightMargin, 10);
    EXPECT_EQ(report.page.bottomMargin, 10);
    EXPECT_EQ(report.page.fontFamily, QStringLiteral("Arial"));
    EXPECT_TRUE(report.bands.empty());
}

// The corrupt templates the fuzzer starts from, each with the words its
// Spanish error must carry; inputs the fuzzer finds join the folder and must
// at least end in a clean error.
TEST(ReportTemplateXml, CorruptTemplatesGiveSpanishErrorsNamingTheElement)
{
    const QHash<QString, QString> expected = {
        {QStringLiteral("empty.xml"), QStringLiteral("vacía")},
        {QStringLiteral("not_xml.bin"), QStringLiteral("no es una plantilla")},
        {QStringLiteral("other_root.xml"), QStringLiteral("«informe»")},
        {QStringLiteral("unknown_version.xml"), QStringLiteral("versión 7")},
        {QStringLiteral("no_version.xml"), QStringLiteral("no indica su versión")},
        {QStringLiteral("band_without_name.xml"), QStringLiteral("banda sin nombre")},
        {QStringLiteral("unknown_band_kind.xml"), QStringLiteral("«B1»")},
        {QStringLiteral("detail_without_master.xml"), QStringLiteral("«Nadie»")},
        {QStringLiteral("footer_of_no_group.xml"), QStringLiteral("«GF»")},
        {QStringLiteral("bad_height.xml"), QStringLiteral("«height»")},
        {QStringLiteral("bad_image_base64.xml"), QStringLiteral("«Logo»")},
        {QStringLiteral("entity_expansion.xml"), QStringLiteral("DTD")},
        {QStringLiteral("duplicate_object.xml"), QStringLiteral("dos objetos llamados «t»")},
        {QStringLiteral("truncated.xml"), QStringLiteral("dañada")},
        {QStringLiteral("unknown_object.xml"), QStringLiteral("«chart»")},
        {QStringLiteral("detail_loop.xml"), QStringLiteral("«D1»")},
        {QStringLiteral("margins_leave_no_room.xml"), QStringLiteral("márgenes")},
    };
    const QDir corpus(FuzzCorpusFolder("fuzz_report_template"));
    const QStringList files = corpus.entryList(QDir::Files);
    // Stops the test when the folder is missing or holds fewer files than the 17 in the table;
    // otherwise the loop could pass by having nothing to do.
    ASSERT_GE(files.size(), expected.size()) << corpus.path().toStdString();
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        try {
            ReadReportTemplate(file.readAll());
            // A file outside the table may turn out to be a valid template, so being read counts
            // as a failure just for the listed names.
            EXPECT_FALSE(expected.contains(name)) << name.toStdString() << " was read";
        } catch (const EReportError& error) {
            // For a file outside the table value() gives an empty string, which every message
            // contains, so such a file passes with whatever EReportError it raises. Another
            // exception type is not caught here and fails the test.
            EXPECT_TRUE(error.message().contains(expected.value(name))) << name.toStdString() << ": "
                                                                         << error.message().toStdString();
        }
    }
}

TEST(ReportTemplateXml, ATemplateOverTenMegabytesIsRefusedBeforeItIsRead)
{
    QByteArray bytes = WriteReportTemplate(NewReportTemplate());
    // The padding is white space between elements, so the document stays well formed and its size
    // is the one thing left to refuse. The spaces alone fill the limit, and the document around
    // them takes it over.
    bytes.insert(bytes.indexOf("<page"), QByteArray(MaxReportTemplateBytes, ' '));
    try {
        ReadReportTemplate(bytes);
        FAIL();
    } catch (const EReportError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("10 MB")));
    }
}

} // namespace ReportTemplateXmlTest
