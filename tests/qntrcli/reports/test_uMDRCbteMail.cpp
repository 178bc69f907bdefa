/*
 * Checks how a voucher becomes a PDF and how that PDF travels by mail, from the database rows to
 * the files on disk. The fixture gives each test its own outbox and PDF folders, a book, a mail
 * template and one client address. The calls to mdr answer through a Variant: element 0 tells
 * success, element 1 holds the text for PDFs and element 2 the text for mails. Sent mails are then
 * counted and read back as files of the outbox folder.
 */
#include "VoucherPrintFixture.h"

#include "common/Exceptions.h"
#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/core/uEmailRecords.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/files/FilesServices.h"
#include "server/reports/MailOutbox.h"
#include "vcl/WidgetTestSupport.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace MDRCbteMailTests {

// The invoice book of this computer with a mail template, the client's
// address, the outbox and the local PDF folder in temporary folders.
class CbteMail : public VoucherPrintFixture
{
protected:
    void SetUp() override
    {
        VoucherPrintFixture::SetUp();
        // A fatal assertion leaves just the function it fails in, so without this check the rest
        // would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        RegisterFilesServices();
        MailOutbox::SetFolder(outbox.path());
        // The setting is shared by the whole process and the tests overwrite it, so its value is
        // kept for TearDown.
        m_savedPdf = ConfigInfo().PDF;
        mdr->TemplateOutput = nullptr;
        book = assignBook(1, 1);
        // The tags between angle brackets are filled from the voucher: for number 125 the subject
        // becomes "Su Factura 0003-00000125".
        exec(u"INSERT INTO MAIL_TPL (MAILTPL_DSCR, ASUNTO, CUERPO) VALUES ('Prueba', "
             "'Su <CBTE_DSCR> <CbteNumero>', 'Estimado/a <RZ_SOC>: adjuntamos su comprobante por $ <IMPORTE>.')"_qs);
        mailTemplate = scalar(u"SELECT MAX(MAIL_TPL_ID) FROM MAIL_TPL"_qs).toInt();
        const int person = scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = 1"_qs).toInt();
        // Earlier addresses go first, so that the recipient of a message can be compared with this
        // single one.
        exec(u"DELETE FROM PER_MAIL WHERE PER_ID = ?"_qs, {person});
        exec(u"INSERT INTO PER_MAIL (PER_ID, MAIL, DEFECTO) VALUES (?, 'ana.perez@correo.example', 'S')"_qs,
             {person});
    }
    void TearDown() override
    {
        // The temporary folders are deleted with the fixture object, after TearDown, so the outbox
        // must stop pointing at one of them here.
        MailOutbox::SetFolder(QString());
        ConfigInfo().PDF = m_savedPdf;
        VoucherPrintFixture::TearDown();
    }

    QStringList messages() const { return QDir(outbox.path()).entryList(QDir::Files); }
    Variant mail(int voucher)
    {
        Variant result;
        mdr->MailCbte(voucher, 39, result);
        return result;
    }

    QTemporaryDir outbox;
    QTemporaryDir pdfRoot;
    int book = 0;
    int mailTemplate = 0;

private:
    QString m_savedPdf;
};

// The setting's folder, the issue date and the voucher; the setting is joined
// with a separator whether it ends with one or not.
TEST_F(CbteMail, TheLocalPdfGoesToTheDateFolderOnceAndABlankSettingMakesNone)
{
    addReport(book, 58, 1, 4);
    const int voucher = insertVoucher(1, 125);
    const TDateTime issued = TDateTime::encodeDate(2024, 3, 5);
    // The file is named after the voucher's id, not its number 125: id 42 would give
    // PDF/2024-03-05/42.pdf.
    const QString expected = pdfRoot.filePath(u"PDF/2024-03-05/%1.pdf"_qs.arg(voucher));
    // The last pass leaves the setting without a final separator, and the steps below work with
    // that form.
    for (const QString& setting : {pdfRoot.filePath(u"PDF"_qs) + u'/', pdfRoot.filePath(u"PDF"_qs)}) {
        ConfigInfo().PDF = setting;
        EXPECT_EQ(TMDR::LocalCbtePdfPath(voucher, issued), expected);
    }

    Variant result;
    // True asks for the local copy, false for the server's document.
    mdr->FindCbtePdf(voucher, true, result);
    EXPECT_EQ(result[1].toString(), u"El PDF no existe"_qs);
    mdr->PrepareRepCbte(voucher);
    mdr->MakeLocalCbtePdf(demoTemplate(58), voucher, issued, result);
    EXPECT_TRUE(result[0].toBool());
    EXPECT_EQ(result[1].toString(), u"El PDF se generó."_qs);
    EXPECT_TRUE(pdfFileText(expected).contains(u"0003-00000125"_qs));
    const QDateTime written = QFileInfo(expected).lastModified();

    // No date is passed here, so the call has to reach the same dated folder from the voucher
    // itself. The unchanged modification time shows that the file was not written again.
    mdr->PrintCbteByTalonario(voucher, true, result);
    EXPECT_EQ(result[1].toString(), u"El PDF ya había sido generado."_qs);
    EXPECT_EQ(QFileInfo(expected).lastModified(), written);
    mdr->FindCbtePdf(voucher, true, result);
    EXPECT_TRUE(result[0].toBool());

    // A setting of spaces counts as blank. The next day's date is used because the folder of 5
    // March already exists and would prove nothing.
    ConfigInfo().PDF = u"  "_qs;
    mdr->MakeLocalCbtePdf(demoTemplate(58), voucher, TDateTime::encodeDate(2024, 3, 6), result);
    EXPECT_FALSE(result[0].toBool());
    EXPECT_EQ(result[1].toString(), u"El PDF no se generó."_qs);
    EXPECT_FALSE(QFileInfo::exists(pdfRoot.filePath(u"PDF/2024-03-06"_qs)));
}

// A book without default rows answers so; a voucher without book leaves the result unassigned.
TEST_F(CbteMail, TheServerDocumentIsMadeFromTheBooksTemplate)
{
    const int voucher = insertVoucher(1, 126);
    Variant result;
    mdr->PrintCbteByTalonario(voucher, false, result);
    EXPECT_EQ(result[1].toString(), u"No se encontró el reporte para el talonario asignado."_qs);
    exec(u"UPDATE CBTES SET TAL_ID = NULL WHERE CBTE_ID = ?"_qs, {voucher});
    // The variant still holds the previous answer, so finding it unassigned shows that the call
    // clears it.
    mdr->PrintCbteByTalonario(voucher, false, result);
    EXPECT_TRUE(result.isUnassigned());

    exec(u"UPDATE CBTES SET TAL_ID = 1 WHERE CBTE_ID = ?"_qs, {voucher});
    addReport(book, 58, 1, 4);
    mdr->PrintCbteByTalonario(voucher, false, result);
    EXPECT_TRUE(result[0].toBool()) << result[1].toString().toStdString();
    mdr->FindCbtePdf(voucher, false, result);
    EXPECT_TRUE(result[0].toBool());
}

// One outbox message per accepted row, with the filled subject and the
// voucher's PDF; nothing a client receives holds the mail password.
TEST_F(CbteMail, AMailedVoucherLeavesOneMessageWithItsSubjectAndPdf)
{
    // A known password is stored first, so the empty PASSWORD at the end means it was withheld,
    // not that there was none.
    exec(u"UPDATE MAIL_SERVER SET PASSWORD = 'secreto-del-servidor'"_qs);
    addReport(book, 59, 1, 3, 1, mailTemplate);
    addReport(book, 58, 2, 3, 2, mailTemplate);
    const int voucher = insertVoucher(1, 125);

    const Variant result = mail(voucher);
    EXPECT_TRUE(result[0].toBool()) << result[2].toString().toStdString();
    ASSERT_EQ(messages().size(), 1);
    QProcess python;
    // Python's own mail parser decodes the headers and parts. With -c, argv[1] is the message and
    // argv[2] the file that receives the attachment, taken from the last part.
    python.start(u"python3"_qs, {u"-c"_qs, uR"(
import sys, email, email.policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['To']); print(m['Subject'])
parts = [p for p in m.walk() if not p.is_multipart()]
print(parts[0].get_content().strip())
print(parts[-1].get_filename())
open(sys.argv[2], 'wb').write(parts[-1].get_content())
)"_qs, QDir(outbox.path()).filePath(messages().first()), pdfRoot.filePath(u"attached.pdf"_qs)});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    // The lines are indexed below, so a script that failed must stop the test here, with its error
    // output.
    ASSERT_GE(lines.size(), 4) << python.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], u"ana.perez@correo.example"_qs);
    EXPECT_EQ(lines[1], u"Su Factura 0003-00000125"_qs);
    EXPECT_EQ(lines[2], u"Estimado/a Pérez, Ana: adjuntamos su comprobante por $ 121,00."_qs);
    // The attachment carries the description, letter and number, unlike the local file, which is
    // named by id.
    EXPECT_EQ(lines[3], u"Factura A 0003-00000125.pdf"_qs);
    EXPECT_TRUE(pdfFileText(pdfRoot.filePath(u"attached.pdf"_qs)).contains(u"0003-00000125"_qs));

    TEmailConfig config;
    mdr->GetMailServerConfig(ParamSys().CbtesMailSvrID, config);
    EXPECT_EQ(config.MAIL, u"comprobantes@mutual.example"_qs);
    EXPECT_TRUE(config.PASSWORD.isEmpty());
}

// What stops a mail before anything is sent.
TEST_F(CbteMail, WithoutAddressServerOrValidTagsNothingIsSent)
{
    addReport(book, 58, 1, 3, 2, mailTemplate);
    const int voucher = insertVoucher(1, 127);
    RecordingMessageBoxes boxes;

    exec(u"DELETE FROM PER_MAIL"_qs);
    EXPECT_EQ(mail(voucher)[2].toString(),
              u"No se pudo enviar el comprobante porque no tenía definida una dirección de e-mail."_qs);
    // Each step repairs what the previous one broke, so that the next refusal has a single cause.
    exec(u"INSERT INTO PER_MAIL (PER_ID, MAIL, DEFECTO) SELECT PER_ID, 'ana@correo.example', 'S' FROM CLIENTES "
         "WHERE CLI_ID = 1"_qs);

    const int server = ParamSys().CbtesMailSvrID;
    ParamSys().CbtesMailSvrID = -1;
    EXPECT_EQ(mail(voucher)[2].toString(),
              u"El sistema no tiene configurado un servidor de e-mail para enviar el comprobante."_qs);
    ParamSys().CbtesMailSvrID = server;

    // First a tag that is never closed, then a closed tag with an unknown name. Each opens one
    // box, and the count of two also shows that the missing address and server opened none.
    exec(u"UPDATE MAIL_TPL SET ASUNTO = 'Su <CBTE_DSCR' WHERE MAIL_TPL_ID = ?"_qs, {mailTemplate});
    EXPECT_FALSE(mail(voucher)[0].toBool());
    exec(u"UPDATE MAIL_TPL SET ASUNTO = 'Su <NO_EXISTE>' WHERE MAIL_TPL_ID = ?"_qs, {mailTemplate});
    EXPECT_FALSE(mail(voucher)[0].toBool());
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(u"Verifique en el asunto"_qs));
    EXPECT_TRUE(boxes.boxes[1].text.startsWith(u"Etiqueta inválida en el asunto: "_qs));
    EXPECT_TRUE(boxes.boxes[1].text.contains(u"NO_EXISTE"_qs));

    // The subject is valid again, and one bad address beside a good one is enough to refuse the
    // list. This case throws instead of answering through the result.
    exec(u"UPDATE MAIL_TPL SET ASUNTO = 'Su <CBTE_DSCR>', MAIL_CCO = 'bien@correo.example,mal@' "
         "WHERE MAIL_TPL_ID = ?"_qs,
         {mailTemplate});
    try {
        mail(voucher);
        ADD_FAILURE();
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(),
                  u"Verifique que los emails CCO estén correctos y separados con coma si hubiera más de uno."_qs);
    }
    // The outbox belongs to this test alone, so this covers all the attempts above.
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace MDRCbteMailTests
