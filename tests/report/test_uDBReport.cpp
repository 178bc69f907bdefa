/*
 * Exercises a report object that joins a bag of variables and a name to an inner report, and the
 * functions that keep templates in a blob field of a dataset. The preview tests install a
 * template, run the modal preview through a helper that closes its window, and then look at the
 * report's variables and the text of its PDF. The blob tests share a one-row dataset fixture and
 * move a template through it in both directions, including the refusals that must leave report and
 * field as they were.
 */
#include "report/uDBReport.h"

#include "ReportFixture.h"
#include "common/DateTime.h"
#include "common/Variables.h"
#include "report/ReportDataLink.h"
#include "report/ReportErrors.h"
#include "report/ReportPreview.h"
#include "report/ReportTemplateXml.h"
#include "vcl/WidgetTestSupport.h"

#include <QAction>
#include <QLabel>

using namespace ReportFixture;

namespace uDBReportTest {

// Declares USR_NAME alone, although the text also uses SOCIO and NRO, so each test has to supply
// those two through the bag or by appending them to the template.
TReportTemplate GreetingTemplate()
{
    TReportTemplate report = NewReportTemplate();
    report.variables.append({QStringLiteral("USR_NAME"), QStringLiteral("'nadie'")});
    report.bands.push_back(Band(TReportBandKind::Title, QStringLiteral("ReportTitle1"), 10,
                                {Text(QStringLiteral("Saludo"), QStringLiteral("Usuario: [USR_NAME] Socio: [SOCIO] Nro: [NRO]"), 0, 180)}));
    return report;
}

// Runs the preview and hands its window to check.
void RunPreview(TDBReport& report, const std::function<void(TReportPreviewWindow&)>& check)
{
    DriveModal([&] { report.Preview(); },
               [](QWidget* window) { return qobject_cast<TReportPreviewWindow*>(window) != nullptr; },
               [&](QWidget* window) {
                   check(*qobject_cast<TReportPreviewWindow*>(window));
                   // Closing the window ends the modal preview and lets report.Preview() return,
                   // so check has to do all its work on the window before this point.
                   window->close();
               });
}

TEST(TDBReport, BagVariablesReachTheReportAsQuotedTextsInBagOrderAndThePreviewCannotEdit)
{
    TDBReport report(24);
    report.Report().SetTemplate(GreetingTemplate());
    report.GetVariables().SetValue(QStringLiteral("USR_NAME"), Variant(QStringLiteral("O'Brien")));
    report.GetVariables().SetValue(QStringLiteral("SOCIO"), Variant(QStringLiteral("'Ana' 'María'")));
    report.GetVariables().SetValue(QStringLiteral("NRO"), Variant(42));
    bool checked = false;
    RunPreview(report, [&](TReportPreviewWindow& window) {
        checked = true;
        EXPECT_EQ(window.acEdit, nullptr);
        EXPECT_TRUE(window.acPrint->isEnabled());
        EXPECT_EQ(window.PageLabel()->text().trimmed(), QStringLiteral("Página 1 de 1"));
    });
    // Shows that the callback ran; without the flag, a preview that was not found would skip the
    // expectations inside it unnoticed.
    EXPECT_TRUE(checked);
    // Bag values are stored as quoted expressions with inner quotes doubled: O'Brien becomes
    // 'O''Brien', and the number 42 becomes the text '42'. Evaluating them gives back the plain
    // text that the PDF check expects.
    EXPECT_EQ(report.Report().Variable(QStringLiteral("USR_NAME")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(report.Report().Variable(QStringLiteral("NRO")), QStringLiteral("'42'"));
    EXPECT_TRUE(PdfText(report.Report().PdfBytes())
                    .contains(QStringLiteral("Usuario: O'Brien Socio: 'Ana' 'María' Nro: 42")));
}

TEST(TDBReport, WithoutABagTheTemplateKeepsItsOwnVariableValues)
{
    TDBReport report(1);
    report.Report().SetTemplate(GreetingTemplate());
    report.Report().Template().variables.append({QStringLiteral("SOCIO"), QString()});
    // This value is an expression, not a text: it is evaluated when the report runs and prints as
    // 42.
    report.Report().Template().variables.append({QStringLiteral("NRO"), QStringLiteral("7 * 6")});
    RunPreview(report, [](TReportPreviewWindow&) {});
    // GetVariables() is not called in this test, and previewing must not create a bag by itself.
    EXPECT_FALSE(report.HasVariables());
    EXPECT_TRUE(PdfText(report.Report().PdfBytes()).contains(QStringLiteral("Usuario: nadie Socio: Nro: 42")));
}

TEST(TDBReport, SetNameTouchesTheReportsOwnNameOnlyWhenItChanges)
{
    TDBReport report(1);
    // The inner report gets its name directly, so the outer object does not know of it. Setting
    // the outer name to the empty value it already has is no change and must leave the inner name
    // alone, while a different name reaches both.
    report.Report().SetReportName(QStringLiteral("puesto por el motor"));
    report.SetName(QString());
    EXPECT_EQ(report.Report().ReportName(), QStringLiteral("puesto por el motor"));
    report.SetName(QStringLiteral("Factura A"));
    EXPECT_EQ(report.GetName(), QStringLiteral("Factura A"));
    EXPECT_EQ(report.Report().ReportName(), QStringLiteral("Factura A"));
}

// One row whose blob starts as null. Each test gets a fresh fixture, so a template saved by one is
// not seen by another.
struct TemplateRow : testing::Test
{
    std::unique_ptr<TClientDataSet> tbRepTpl = MakeDataSet(QStringLiteral("tbRepTpl"), {"REP_TPL_ID:int", "REP_TPL:bytes"},
                                                           {{Variant(12), Variant::null()}});
};

TEST_F(TemplateRow, ATemplateSavedIntoTheBlobLoadsBackTheSame)
{
    TDBReport writer(1);
    writer.Report().SetTemplate(GreetingTemplate());
    // Saving needs the dataset in an editing state; the next test shows that without Edit() the
    // call raises EReportError.
    tbRepTpl->Edit();
    writer.SaveToBlob(*tbRepTpl, QStringLiteral("REP_TPL"));
    tbRepTpl->Post();

    // A second object does the loading, so the comparison cannot succeed on a template still held
    // by the writer.
    TDBReport reader(1);
    reader.LoadFromBlob(*tbRepTpl, QStringLiteral("REP_TPL"));
    EXPECT_EQ(reader.Report().Template(), GreetingTemplate());

    TReport standAlone;
    LoadReportFromBlob(standAlone, *tbRepTpl, QStringLiteral("REP_TPL"));
    EXPECT_EQ(standAlone.Template(), GreetingTemplate());
}

TEST_F(TemplateRow, SavingOutsideEditingAndLoadingABadBlobChangeNothing)
{
    TReport report;
    report.SetTemplate(GreetingTemplate());
    EXPECT_THROW(SaveReportToBlob(report, *tbRepTpl, QStringLiteral("REP_TPL")), EReportError);
    EXPECT_TRUE(tbRepTpl->FieldByName(QStringLiteral("REP_TPL"))->IsNull());

    tbRepTpl->Edit();
    tbRepTpl->FieldByName(QStringLiteral("REP_TPL"))->SetAsBytes(QByteArray("<html>no</html>"));
    tbRepTpl->Post();
    EXPECT_THROW(LoadReportFromBlob(report, *tbRepTpl, QStringLiteral("REP_TPL")), EReportError);
    // The failed load must not touch the template already in the report, so the new one may take
    // its place just after it has been read in full.
    EXPECT_EQ(report.Template(), GreetingTemplate());
    EXPECT_EQ(tbRepTpl->FieldByName(QStringLiteral("REP_TPL"))->AsBytes(), QByteArray("<html>no</html>"));
}

} // namespace uDBReportTest
