/*
 * Prepares a database session with one computer row and captures each printed template as text
 * that tests can compare. SetUp creates the modules and installs the TemplateOutput callback. A
 * test then links a book with assignBook, attaches reports with addReport, stores or picks a
 * voucher and prints through mdr. Each template handed to the callback appends one entry to
 * printed, so the vector keeps output order.
 */
#pragma once

#include "qntrcli/datamodules/InProcessServerFixture.h"

#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "report/uDBReport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The report module on the demo database, this computer ("PC") with the
// demo cash desk's fiscal printer and its own voucher books, and every
// template the module prints kept with the text of its pages.
class VoucherPrintFixture : public InProcessServerFixture
{
protected:
    struct Printed
    {
        int repTplId;
        bool preview;
        int copies;
        QString printer;
        QString text;
        // It is -1 when tbCbteVal is closed at print time, which tells "no value table" apart from
        // an open table with 0 rows.
        int values; // rows of the value band
    };

    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the modules would be created on a failed setup.
        if (HasFatalFailure())
            return;
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        md->LoadSysParams();
        exec(u"INSERT INTO PCS (PC_NOMBRE, IMPR_FISCAL_ID) VALUES ('PC', 1)"_qs);
        // Read back because assignBook stores this id in each PC_USR_TAL row.
        pcId = scalar(u"SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC'"_qs).toInt();
        // The callback captures this and fills Printed by position, so a new field must be added
        // at the same place in both.
        mdr->TemplateOutput = [this](TDBReport& report, int repTplId, bool preview) {
            printed.push_back({repTplId, preview, report.Report().PrintOptions.Copies,
                               report.Report().PrintOptions.Printer, pdfText(report.Report().PdfBytes()),
                               mdr->tbCbteVal->Active() ? mdr->tbCbteVal->RecordCount() : -1});
        };
    }
    void TearDown() override
    {
        // Modules go in reverse order of creation, and before the base class takes down what it
        // set up first.
        mdr.reset();
        mdc.reset();
        mdl.reset();
        InProcessServerFixture::TearDown();
    }

    // The PC/user book of this computer and the session's user.
    int assignBook(int talId, int cbteDefId)
    {
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) VALUES (?, ?, ?, ?, 'S')"_qs,
             {pcId, UserSession().UsrID, talId, cbteDefId});
        // MAX returns the row just inserted only while ids grow and nothing else inserts in
        // between.
        return scalar(u"SELECT MAX(PC_USR_TAL_ID) FROM PC_USR_TAL"_qs).toInt();
    }
    void addReport(int pcUsrTalId, int repSysId, int order, int opcImp, int mailOpc = 1, QVariant mailTpl = {},
                   int copies = 1)
    {
        // The bind order differs from the parameter order: copies comes before mailOpc. A default
        // mailTpl is an invalid QVariant.
        exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
             "MAIL_OPC_ID, MAIL_TPL_ID) VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
             {repSysId, pcUsrTalId, order, opcImp, copies, mailOpc, mailTpl});
    }
    int demoTemplate(int repSysId) const
    {
        return scalar(u"SELECT REP_TPL_ID FROM REP_SYS_TPL WHERE REP_SYS_ID = ? AND DEFECTO = 'S'"_qs, {repSysId})
            .toInt();
    }

    // An invoice of client 1 of 5 March 2024 with two lines and its footer.
    int insertVoucher(int talId, int number, const QString& discrimina = u"S"_qs, int cbteDefId = 1,
                      const QString& letter = u"A"_qs)
    {
        // CBTETIPO_ID is copied from the definition, so cbteDefId is bound twice. An unknown
        // definition inserts no row, and the MAX below would then pick an earlier voucher.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_VENC, CBTE_PTOVTA, "
             "CBTE_NRO, CBTE_LETRA, TAL_ID, IMPORTE, SALDO, DISCRIMINA_IVA, USR_ID, COND_VTA_ID) "
             "SELECT ?, 1, CBTETIPO_ID, 1, '2024-03-05', '2024-04-05', 3, ?, ?, ?, 121, 121, ?, ?, 1 "
             "FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
             {cbteDefId, number, letter, talId, discrimina, UserSession().UsrID, cbteDefId});
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT, DOMICILIO) VALUES (?, 'Pérez, Ana', '27111111119', "
             "'San Martín 100')"_qs,
             {id});
        for (int line = 1; line <= 2; ++line)
            exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_FINAL_DET_DR, IMPORTE, "
                 "ART_CLASIF_ID) VALUES (?, ?, ?, ?, 1, 50, 50, 1)"_qs,
                 {id, line, u"ART%1"_qs.arg(line), u"Artículo %1"_qs.arg(line)});
        const std::pair<int, const char*> footer[] = {{1, "Subtotal"}, {100, "IVA 21%"}, {200, "Total"}};
        for (const auto& [order, text] : footer)
            exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, IMPORTE) VALUES (?, ?, ?, 100)"_qs,
                 {id, order, QString::fromLatin1(text)});
        return id;
    }

    static QString pdfText(const QByteArray& pdf)
    {
        // The folder is deleted when this function returns, so the text has to be extracted before
        // then.
        QTemporaryDir folder;
        const QString path = folder.filePath(u"report.pdf"_qs);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(pdf);
        // Closing flushes the buffered bytes before another process opens the file.
        file.close();
        return pdfFileText(path);
    }
    static QString pdfFileText(const QString& path)
    {
        QProcess pdftotext;
        // "-layout" keeps columns of one row on one text line, and "-" sends the text to standard
        // output.
        pdftotext.start(u"pdftotext"_qs, {u"-layout"_qs, path, u"-"_qs});
        // A missing program, a run over 60 seconds or a non-zero exit code all give an empty
        // string, so a test sees missing text.
        if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
            return {};
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDR> mdr;
    int pcId = 0;
    std::vector<Printed> printed;
};
