/*
 * Checks the dialog that makes the PDF files for a list of vouchers. The tests hand it voucher
 * ids, start the run by button, by Enter or by a direct call, and then read its log, the local
 * files and the final message box. A voucher that fails costs only its own file, and a copy made
 * earlier is kept.
 */
#include "qntrcli/fiscal/uCliCbteCAEGenPDF.h"

#include "CbteCAEBatchFixture.h"
#include "vcl/StdControls.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace CliCbteCAEGenPDFTests {

using CliCbteCAEGenPDF = CbteCAEBatchFixture;

// Each voucher gets its local file and the server's copy, each logged with
// what happened; one whose book has no template, and one without a book, are
// logged as errors and the next voucher still follows.
TEST_F(CliCbteCAEGenPDF, EachVoucherIsLoggedAndAFailureDoesNotStopTheRun)
{
    // The first argument picks the voucher's book: 1 has a template, 2 has none and 0 means no
    // book. A good voucher follows the first bad one to show that the run goes on.
    const int first = voucher(1, 125);
    const int untemplated = voucher(2, 126);
    const int third = voucher(1, 127);
    const int bookless = voucher(0, 128);
    auto dialog = CreateUnownedForm<TdlgCliCbteCAEGenPDF>();
    EXPECT_EQ(dialog->windowTitle(), u"Generación de comprobantes en PDF"_qs);
    dialog->CbteIDs = Variant::arrayOf({first, untemplated, third, bookless});
    dialog->show();
    // The whole run takes place within the click, so its log and files can be read right after it.
    QTest::mouseClick(dialog->btnGenerar, Qt::LeftButton);

    EXPECT_EQ(logLines(*dialog->meLog()),
              (QStringList{
                  u"CID: %1 = Generando comprobante en PDF."_qs.arg(first),
                  u"CID: %1  : El PDF se generó."_qs.arg(first),
                  u"CID: %1 = Generando comprobante en PDF."_qs.arg(untemplated),
                  u"CID: %1  : Error = No se encontró el reporte para el talonario asignado."_qs.arg(untemplated),
                  u"CID: %1 = Generando comprobante en PDF."_qs.arg(third),
                  u"CID: %1  : El PDF se generó."_qs.arg(third),
                  u"CID: %1 = Generando comprobante en PDF."_qs.arg(bookless),
                  u"CID: %1  : Error = El comprobante no está asociado a un talonario."_qs.arg(bookless),
              }));
    // The file's text shows the voucher number padded to eight digits, 125 as 00000125, so each
    // file is known to hold its own voucher.
    EXPECT_TRUE(pdfFileText(localPdf(first)).contains(u"0003-00000125"_qs));
    EXPECT_TRUE(pdfFileText(localPdf(third)).contains(u"0003-00000127"_qs));
    EXPECT_FALSE(QFileInfo::exists(localPdf(untemplated)));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Finalizó la generación de PDF."_qs);
    EXPECT_TRUE(dialog->btnGenerar->isEnabled());

    // A second run finds both copies and makes nothing again.
    const QDateTime written = QFileInfo(localPdf(first)).lastModified();
    dialog->CbteIDs = Variant::arrayOf({first});
    QTest::mouseClick(dialog->btnGenerar, Qt::LeftButton);
    // The log holds this one line, so a new run starts by clearing what the last one wrote.
    EXPECT_EQ(logLines(*dialog->meLog()), QStringList{u"CID: %1  : El PDF ya había sido generado."_qs.arg(first)});
    // The message alone could hide a rewrite; the unchanged time of the file shows that it was
    // left as it was.
    EXPECT_EQ(QFileInfo(localPdf(first)).lastModified(), written);
}

// CbteIDs is never set here, and the run is called without showing the dialog; having no vouchers
// is not an error.
TEST_F(CliCbteCAEGenPDF, WithoutAListItOnlySaysItFinished)
{
    auto dialog = CreateUnownedForm<TdlgCliCbteCAEGenPDF>();
    dialog->GenPDF();
    EXPECT_TRUE(dialog->meLog()->toPlainText().isEmpty());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Finalizó la generación de PDF."_qs);
}

// The dialog opens on "Generar": Enter generates.
TEST_F(CliCbteCAEGenPDF, EnterGenerates)
{
    const int first = voucher(1, 125);
    auto dialog = CreateUnownedForm<TdlgCliCbteCAEGenPDF>();
    dialog->CbteIDs = Variant::arrayOf({first});
    DriveModal([&] { dialog->ShowModal(); }, [&](QWidget* widget) { return widget == dialog.get(); },
               [&](QWidget*) {
                   QWidget* focused = QApplication::focusWidget();
                   EXPECT_EQ(focused, dialog->btnGenerar);
                   // Falls back to the dialog when nothing has the focus, so the test reports a
                   // failure instead of sending a key to a null widget.
                   QTest::keyClick(focused ? focused : dialog.get(), Qt::Key_Return);
                   // The second line is the outcome; the first only says that the voucher was
                   // started.
                   EXPECT_EQ(logLines(*dialog->meLog()).value(1), u"CID: %1  : El PDF se generó."_qs.arg(first));
                   // The dialog stays open after a run, and ShowModal returns only once it is
                   // closed.
                   dialog->close();
               });
}

} // namespace CliCbteCAEGenPDFTests
