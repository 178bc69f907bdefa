/*
 * Drives the report designer with mouse, drag and grid events and checks what reaches its working
 * copy and, once it is accepted, the report itself. Edits go to WorkingTemplate(), while the
 * report keeps its own template until OK, so most checks compare the two. The tests start from one
 * dataset link and one MasterData band without objects, and a band is selected before an object is
 * added to it. Tests that use canvas coordinates show the window first, because those coordinates
 * depend on its layout.
 */
#include "report/ReportDesigner.h"

#include "ReportFixture.h"
#include "report/ReportDesignCanvas.h"
#include "report/ReportPropertyGrid.h"
#include "report/ReportTemplateXml.h"
#include "report/uDBReport.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace ReportFixture;

namespace ReportDesignerTest {

struct MembersReport : testing::Test
{
    // Declared before the report and so destroyed after it: the link is given only the bare
    // pointer from get().
    std::unique_ptr<TClientDataSet> socios = MakeDataSet(QStringLiteral("tbSocios"), {"ID:int", "NOMBRE:str"},
                                                         {{1, "Ana Pérez"}, {2, "Beto Gómez"}});
    TReport report;

    void SetUp() override
    {
        report.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));
        // The designer is opened on a report that was never prepared, so the field names its tree
        // shows are loaded here.
        report.DataLinks().RefreshFields();
        report.Template().bands.push_back(DataBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"),
                                                   QStringLiteral("dbSocios"), 6));
    }

    QTreeWidgetItem* fieldItem(TReportDesigner& designer, const QString& name)
    {
        // Fields hang below their link in the tree, hence the recursive search. An unknown name
        // gives null, which the caller has to check.
        const auto found = designer.FieldTree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(MembersReport, AFieldDoubleClickedIntoABandIsSavedToTheBlobAndPrintsAfterReloading)
{
    bool changed = false;
    // ShowReportDesigner returns only when the dialog closes, so the clicks are made from the
    // third callback, after the second has recognised the window.
    DriveModal([&] { changed = ShowReportDesigner(report); },
               [](QWidget* window) { return qobject_cast<TReportDesigner*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& designer = *qobject_cast<TReportDesigner*>(window);
                   QListWidget* bands = designer.BandList();
                   // Selects the band that is to receive the field. visualItemRect is in viewport
                   // coordinates, so the click goes to the viewport and not to the list.
                   QTest::mouseClick(bands->viewport(), Qt::LeftButton, {}, bands->visualItemRect(bands->item(0)).center());
                   QTreeWidgetItem* field = fieldItem(designer, QStringLiteral("NOMBRE"));
                   ASSERT_NE(field, nullptr);
                   const QPoint at = designer.FieldTree()->visualItemRect(field).center();
                   // The single click makes the field the current item before the double click
                   // inserts it.
                   QTest::mouseClick(designer.FieldTree()->viewport(), Qt::LeftButton, {}, at);
                   QTest::mouseDClick(designer.FieldTree()->viewport(), Qt::LeftButton, {}, at);
                   QTest::mouseClick(designer.OkButton(), Qt::LeftButton);
               });
    ASSERT_TRUE(changed);
    ASSERT_EQ(report.Template().bands[0].objects.size(), 1u);
    // The inserted text is an expression in brackets, link and field joined by a dot, so it prints
    // each row's value and not the field's name.
    EXPECT_EQ(report.Template().bands[0].objects[0].text, QStringLiteral("[dbSocios.NOMBRE]"));

    // The blob starts out null, so whatever is loaded below can only come from the save.
    auto tbRepTpl = MakeDataSet(QStringLiteral("tbRepTpl"), {"REP_TPL_ID:int", "REP_TPL:bytes"}, {{Variant(5), Variant::null()}});
    tbRepTpl->Edit();
    SaveReportToBlob(report, *tbRepTpl, QStringLiteral("REP_TPL"));
    tbRepTpl->Post();
    TReport reloaded;
    LoadReportFromBlob(reloaded, *tbRepTpl, QStringLiteral("REP_TPL"));
    // The band refers to its data by the name dbSocios, so the new report needs a link of that
    // name before it prepares.
    reloaded.DataLinks().Add(TReportDataLink(QStringLiteral("dbSocios"), socios.get()));
    reloaded.PrepareReport();
    const QString text = PdfText(reloaded.PdfBytes());
    EXPECT_TRUE(text.contains(QStringLiteral("Ana Pérez"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Beto Gómez")));
}

TEST_F(MembersReport, CancellingLeavesTheReportAsItWas)
{
    // Copied by value: a reference would follow the report, and the comparison at the end could
    // not fail.
    const TReportTemplate before = report.Template();
    // Starts as true so that the check below proves the call returned false.
    bool changed = true;
    DriveModal([&] { changed = ShowReportDesigner(report); },
               [](QWidget* window) { return qobject_cast<TReportDesigner*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& designer = *qobject_cast<TReportDesigner*>(window);
                   // Gives the cancellation an edit to discard.
                   designer.AddBand(TReportBandKind::Summary);
                   designer.reject();
               });
    EXPECT_FALSE(changed);
    EXPECT_EQ(report.Template(), before);
}

TEST_F(MembersReport, PropertiesXmlPreviewAndUndoWorkOnTheCopyInMemory)
{
    // Collects the messages shown, so that the refusal of a bad value can be counted and read.
    RecordingMessageBoxes boxes;
    TReportDesigner designer(report);
    designer.SelectBand(0);
    designer.AddObject(TReportObjectKind::Text);
    ASSERT_EQ(designer.WorkingTemplate().bands[0].objects.size(), 1u);

    // The grid edits the selected object; a value that does not fit is refused in Spanish.
    TReportPropertyGrid* grid = designer.PropertyGrid();
    // Looks a property up by its caption, so the order of the rows does not matter. The caption
    // has to exist, because first() needs a list that is not empty.
    const auto row = [&](const QString& caption) { return grid->findItems(caption, Qt::MatchExactly).first()->row(); };
    grid->item(row(QStringLiteral("Texto")), 1)->setText(QStringLiteral("Socio: [dbSocios.NOMBRE]"));
    // Lets work queued by the edit finish before the template is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(designer.WorkingTemplate().bands[0].objects[0].text, QStringLiteral("Socio: [dbSocios.NOMBRE]"));
    grid->item(row(QStringLiteral("Ancho")), 1)->setText(QStringLiteral("mucho"));
    QCoreApplication::processEvents();
    // Exactly one message also shows that the valid text entered before raised none.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("«Ancho»")));

    // Page 2 is the preview and page 1 the XML. Switching to a page is enough to fill it, and it
    // shows the edits that are not yet accepted.
    designer.Pages()->setCurrentIndex(2);
    EXPECT_EQ(designer.PreviewMessage()->text(), QStringLiteral("1 página"));

    designer.Pages()->setCurrentIndex(1);
    EXPECT_TRUE(designer.XmlEdit()->toPlainText().contains(QStringLiteral("Socio: [dbSocios.NOMBRE]")));
    // XML that is refused must leave the working copy as it was, not replace its bands with the
    // nothing this root element holds.
    designer.XmlEdit()->setPlainText(QStringLiteral("<qntr-report version=\"9\"/>"));
    const TReportTemplate beforeXml = designer.WorkingTemplate();
    for (QPushButton* button : designer.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Aplicar XML"))
            button->click();
    EXPECT_EQ(designer.WorkingTemplate(), beforeXml);

    // Only two steps can be undone, the new text and the added object. Had the refused width or
    // the refused XML left a step, the first undo would not bring back the default text.
    designer.Undo();
    EXPECT_EQ(designer.WorkingTemplate().bands[0].objects[0].text, QStringLiteral("Texto"));
    designer.Undo();
    EXPECT_TRUE(designer.WorkingTemplate().bands[0].objects.empty());
    EXPECT_EQ(designer.WorkingTemplate(), report.Template());
}

// The preview tells the author which text is cut and which field does not exist, with its band.
TEST_F(MembersReport, ThePreviewNamesTheTextThatIsCutAndTheFieldThatIsUnknown)
{
    // The designer works on a copy, so the object is put into the report's own template before a
    // designer is built.
    TReportBand& band = report.Template().bands[0];
    band.stretch = false;
    band.objects.push_back(Text(QStringLiteral("Nombre"), QStringLiteral("Socio [dbSocios.NOMBRE] de la mutual"), 0, 20));
    // With neither the band stretching nor the text wrapping, the sentence has one line of 20 mm
    // and must be cut.
    band.objects.back().wordWrap = false;
    {
        TReportDesigner designer(report);
        designer.Pages()->setCurrentIndex(2);
        // Cut text is only a warning, so the page count comes first and the warning follows on its
        // own line.
        EXPECT_EQ(designer.PreviewMessage()->text(),
                  QStringLiteral("1 página\nEl texto del objeto «Nombre» de la banda «MasterData1» no cabe en su "
                                 "recuadro: se imprime cortado con «…»."));
    }
    band.objects.back().text = QStringLiteral("[dbSocios.APELLIDO]");
    // A second designer is built because the first one had copied the template before the text
    // changed.
    TReportDesigner designer(report);
    designer.Pages()->setCurrentIndex(2);
    // An unknown field stops the preparation, so the error stands alone, without a page count.
    EXPECT_EQ(designer.PreviewMessage()->text(),
              QStringLiteral("El objeto «Nombre» de la banda «MasterData1» nombra el campo «APELLIDO» del enlace "
                             "«dbSocios», que no existe."));
}

TEST_F(MembersReport, ATemplateThatCouldNotBeReadBackIsNotAccepted)
{
    RecordingMessageBoxes boxes;
    TReportDesigner designer(report);
    designer.SelectBand(0);
    designer.AddBand(TReportBandKind::DetailData);
    designer.accept();
    // A QDialog's result is Rejected until it is accepted, so this holds only if accept() turned
    // the template down.
    EXPECT_EQ(designer.result(), QDialog::Rejected);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("DetailData1"))) << boxes.boxes[0].text.toStdString();
    // The new band stayed in the working copy; the report still has its single band.
    EXPECT_EQ(report.Template().bands.size(), 1u);
}

TEST_F(MembersReport, TheMouseMovesAnObjectAndSizesItFromItsCorner)
{
    TReportDesigner designer(report);
    designer.show();
    // Mapping between scene and viewport needs the final geometry, which exists once the window is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    designer.SelectBand(0);
    designer.AddObject(TReportObjectKind::Text);
    QCoreApplication::processEvents();
    TReportDesignCanvas* canvas = designer.Canvas();
    // Scene positions are in pixels and include the page's 10 mm left margin: 10 * k + 30 * k is
    // 30 mm into the band.
    const double k = TReportDesignCanvas::PixelsPerMm;
    const double bandTop = 16; // under the band's caption strip
    const auto drag = [&](QPointF from, QPointF to) {
        // Mapping rounds to whole viewport pixels, which the tolerances in millimetres below allow
        // for.
        const QPoint start = canvas->mapFromScene(from), end = canvas->mapFromScene(to);
        QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, start);
        // Built by hand so that the event states the left button as held. The button that changed
        // is NoButton, as in any move.
        QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(canvas->viewport()->mapToGlobal(end)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas->viewport(), &move);
        QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, end);
        QCoreApplication::processEvents();
    };

    // From the middle of the object, 20 mm to the right and 2 mm down.
    drag(QPointF(10 * k + 20 * k, bandTop + 2 * k), QPointF(10 * k + 40 * k, bandTop + 4 * k));
    const TReportObject& moved = designer.WorkingTemplate().bands[0].objects[0];
    EXPECT_NEAR(moved.left, 20, 0.5);
    EXPECT_NEAR(moved.top, 2, 0.5);
    // Moving must not resize: the width is still the 40 mm a new text object has.
    EXPECT_NEAR(moved.width, 40, 0.01);

    // From its lower right corner, 10 mm wider and 3 mm taller.
    const QPointF corner(10 * k + (moved.left + moved.width) * k - 2, bandTop + (moved.top + moved.height) * k - 2);
    drag(corner, corner + QPointF(10 * k, 3 * k));
    const TReportObject& sized = designer.WorkingTemplate().bands[0].objects[0];
    EXPECT_NEAR(sized.left, 20, 0.5);
    // The corner follows the pointer, which took hold of it 2 pixels inside.
    EXPECT_NEAR(sized.width, 50 - 2 / k, 0.3);
    // The same sum as for the width: 5 mm of height plus the 3 dragged, less the 2 pixels.
    EXPECT_NEAR(sized.height, 8 - 2 / k, 0.3);
}

TEST_F(MembersReport, AFieldDroppedOnABandBecomesATextObjectWhereItFell)
{
    TReportDesigner designer(report);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    QAbstractItemModel* fields = designer.FieldTree()->model();
    // The only link is the first top-level row, and its fields are the rows below it.
    const QModelIndex link = fields->index(0, 0);
    QModelIndex nombre;
    for (int row = 0; row < fields->rowCount(link); ++row)
        if (fields->index(row, 0, link).data().toString() == QStringLiteral("NOMBRE"))
            nombre = fields->index(row, 0, link);
    ASSERT_TRUE(nombre.isValid());
    // mimeData() hands over ownership, so the pointer is held until the drop is done.
    std::unique_ptr<QMimeData> data(fields->mimeData({nombre}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("dbSocios.NOMBRE"));

    TReportDesignCanvas* canvas = designer.Canvas();
    const double k = TReportDesignCanvas::PixelsPerMm;
    const QPoint at = canvas->mapFromScene(QPointF(10 * k + 30 * k, 16 + 1 * k));
    // Enter, move and drop are sent straight to the viewport in the order a real drag has, without
    // starting the system's own drag loop.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &move);
    // A drop is offered only where the last move was accepted.
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas->viewport(), &drop);
    QCoreApplication::processEvents();

    ASSERT_EQ(designer.WorkingTemplate().bands[0].objects.size(), 1u);
    const TReportObject& dropped = designer.WorkingTemplate().bands[0].objects[0];
    EXPECT_EQ(dropped.text, QStringLiteral("[dbSocios.NOMBRE]"));
    // The pointer's position becomes the object's upper left corner: 30 mm from the margin and 1
    // mm below the caption strip.
    EXPECT_NEAR(dropped.left, 30, 0.5);
    EXPECT_NEAR(dropped.top, 1, 0.5);
}

} // namespace ReportDesignerTest
