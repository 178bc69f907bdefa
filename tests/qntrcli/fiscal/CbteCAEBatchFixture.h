#pragma once

#include "qntrcli/reports/VoucherPrintFixture.h"

#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/files/FilesServices.h"
#include "server/reports/MailOutbox.h"
#include "vcl/Memos.h"
#include "vcl/WidgetTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// The invoice book 1 of this computer printing the demo invoice template,
// book 2 with no default template, the client's address, the outbox and the
// local PDF folder in temporary folders.
class CbteCAEBatchFixture : public VoucherPrintFixture
{
protected:
    void SetUp() override
    {
        VoucherPrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterFilesServices();
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        MailOutbox::SetFolder(outbox.path());
        savedPdf = ConfigInfo().PDF;
        ConfigInfo().PDF = pdfRoot.filePath(u"PDF"_qs) + u'/';
        mdr->TemplateOutput = nullptr;
        addReport(assignBook(1, 1), 58, 1, 4);
        assignBook(2, 1);
        const int person = scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = 1"_qs).toInt();
        exec(u"DELETE FROM PER_MAIL WHERE PER_ID = ?"_qs, {person});
        exec(u"INSERT INTO PER_MAIL (PER_ID, MAIL, DEFECTO) VALUES (?, 'ana.perez@correo.example', 'S')"_qs,
             {person});
    }
    void TearDown() override
    {
        MailOutbox::SetFolder(QString());
        ConfigInfo().PDF = savedPdf;
        mdq.reset();
        VoucherPrintFixture::TearDown();
    }

    // A voucher of book 1, 2 (no template) or none (0), of 5 March 2024.
    int voucher(int book, int number)
    {
        const int id = insertVoucher(book == 0 ? 1 : book, number);
        if (book == 0)
            exec(u"UPDATE CBTES SET TAL_ID = NULL WHERE CBTE_ID = ?"_qs, {id});
        return id;
    }
    QString localPdf(int id) const { return pdfRoot.filePath(u"PDF/2024-03-05/%1.pdf"_qs.arg(id)); }
    QStringList messages() const { return QDir(outbox.path()).entryList(QDir::Files, QDir::Name); }
    // The log's lines without their time: "CID: <id> ...".
    static QStringList logLines(const TMemo& log)
    {
        QStringList lines;
        for (const QString& line : log.toPlainText().split(u'\n', Qt::SkipEmptyParts))
            lines.append(line.mid(line.indexOf(u"CID: "_qs)));
        return lines;
    }

    std::unique_ptr<TMDQ> mdq;
    QTemporaryDir outbox;
    QTemporaryDir pdfRoot;
    QString savedPdf;
    RecordingMessageBoxes boxes;
};
