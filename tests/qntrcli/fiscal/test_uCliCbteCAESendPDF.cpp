#include "qntrcli/fiscal/uCliCbteCAESendPDF.h"

#include "CbteCAEBatchFixture.h"
#include "midas/FBSnap.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace CliCbteCAESendPDFTests {

// The demo allows its one account and the template "Comprobante emitido"
// to the desk (process 103); the tests write their own subject.
class CliCbteCAESendPDF : public CbteCAEBatchFixture
{
protected:
    std::unique_ptr<TdlgCliCbteCAESendPDF, TFormDeleter> open(const Variant& ids)
    {
        auto dialog = CreateUnownedForm<TdlgCliCbteCAESendPDF>();
        dialog->CbteIDs = ids;
        dialog->show();
        return dialog;
    }
    static void send(TdlgCliCbteCAESendPDF& dialog) { QTest::mouseClick(dialog.btnEnviar, Qt::LeftButton); }

    // To, Subject and the attachment's bytes of an outbox message, read by
    // python's e-mail parser.
    QStringList parsed(const QString& message, const QString& attachment) const
    {
        QProcess python;
        python.start(u"python3"_qs, {u"-c"_qs, uR"(
import sys, email, email.policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['To'] or ''); print(m['Subject'])
parts = [p for p in m.walk() if not p.is_multipart()]
open(sys.argv[2], 'wb').write(parts[-1].get_content())
)"_qs, QDir(outbox.path()).filePath(message), attachment});
        if (!python.waitForFinished(60000))
            return {};
        return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    }
};

// Subject tags are filled from each voucher's row, a NULL one as five
// blanks; a voucher whose PDF cannot be made is logged and not mailed, and
// the next one is; a document the server already keeps is the one attached.
TEST_F(CliCbteCAESendPDF, EachVoucherIsMailedWithItsOwnSubjectAndTheStoredDocument)
{
    const int first = voucher(1, 125);
    const int untemplated = voucher(2, 126);
    const int third = voucher(1, 127);
    // The server keeps a document of the first voucher already.
    QFile kept(pdfRoot.filePath(u"kept.pdf"_qs));
    {
        Variant made;
        mdr->PrintCbteByTalonario(third, false, made);
        ASSERT_TRUE(made[0].toBool());
        const Variant stored = mdr->GetCbtePdf(third, TDateTime::encodeDate(2024, 3, 5));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write(stored[1].toBytes());
        kept.close();
        mdr->PutCbtePdf(first, TDateTime::encodeDate(2024, 3, 5), stored[1].toBytes());
    }

    auto dialog = open(Variant::arrayOf({first, untemplated, third}));
    EXPECT_EQ(dialog->windowTitle(), u"Envío de comprobantes electrónicos"_qs);
    EXPECT_EQ(dialog->edMailServer->text(), u"comprobantes@mutual.example"_qs);
    EXPECT_TRUE(dialog->edMailServer->ReadOnly());
    dialog->edAsunto->selectAll();
    QTest::keyClicks(dialog->edAsunto, u"<RZ_SOC> [<CAE_OBS>] <CbteNumero>"_qs);
    send(*dialog);

    const QStringList log = logLines(*dialog->meLog());
    EXPECT_EQ(log, (QStringList{
                       u"CID: %1 = Enviando comprobante."_qs.arg(first),
                       u"CID: %1  : El comprobante se envió a ana.perez@correo.example."_qs.arg(first),
                       u"CID: %1  : Error = No se encontró el reporte para el talonario asignado."_qs.arg(untemplated),
                       u"CID: %1 = Enviando comprobante."_qs.arg(third),
                       u"CID: %1  : El comprobante se envió a ana.perez@correo.example."_qs.arg(third),
                   }));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.last().text, u"Finalizó el envío de comprobantes."_qs);
    const QStringList sent = messages();
    ASSERT_EQ(sent.size(), 2);
    QStringList subjects;
    for (const QString& message : sent) {
        const QString attachment = pdfRoot.filePath(message + u".pdf"_qs);
        const QStringList fields = parsed(message, attachment);
        ASSERT_GE(fields.size(), 2);
        EXPECT_EQ(fields[0], u"ana.perez@correo.example"_qs);
        subjects.append(fields[1]);
        if (fields[1].endsWith(u"00000125"_qs)) {
            QFile attached(attachment);
            ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(attached.readAll(), kept.readAll()) << "the stored document was made again";
            kept.close();
        }
    }
    subjects.sort();
    EXPECT_EQ(subjects, (QStringList{u"Pérez, Ana [     ] 0003-00000125"_qs, u"Pérez, Ana [     ] 0003-00000127"_qs}));
    // The local file is made for a voucher mailed from its stored document too.
    EXPECT_TRUE(QFileInfo::exists(localPdf(first)));
    // The template as stored is untouched.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM MAIL_TPL WHERE ASUNTO LIKE '%CAE_OBS%'"_qs).toInt(), 0);
}

// What stops a run before any voucher: an unknown tag warns; a bad CC list
// raises. Without an allowed account the dialog does not open.
TEST_F(CliCbteCAESendPDF, BadTagsAddressesAndNoAccountStopBeforeAnyVoucher)
{
    const int first = voucher(1, 125);
    auto dialog = open(Variant::arrayOf({first}));
    dialog->edAsunto->setText(u"Su <NO_EXISTE>"_qs);
    send(*dialog);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Etiqueta inválida en el asunto: NO_EXISTE"_qs);
    EXPECT_TRUE(dialog->btnEnviar->isEnabled());

    boxes.boxes.clear();
    dialog->edAsunto->setText(u"Su <CBTE_DSCR>"_qs);
    dialog->edCC->setText(u"bien@correo.example,mal@"_qs);
    send(*dialog);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text,
              u"Verifique que los emails CC estén correctos y separados con coma si hubiera más de uno."_qs);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(dialog->meLog()->toPlainText().isEmpty());
    EXPECT_TRUE(dialog->btnEnviar->isEnabled());
    dialog.reset();

    boxes.boxes.clear();
    exec(u"DELETE FROM PRC_CONFIG_IDS WHERE PRC_ID = 103 AND LIST_KIND = 17"_qs);
    ShowCliCbteCAESendPDF(Variant::arrayOf({first}));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Debe cargar o elegir un servidor de email."_qs);
}

} // namespace CliCbteCAESendPDFTests
