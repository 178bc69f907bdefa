/*
 * Makes a voucher's PDF, in a local folder or through the server, and mails the voucher. The Make
 * methods share one path: TemplateJob loads a template and prepares it over the module's datasets,
 * then exportLocal writes a file or PutCbtePdf hands over the bytes. The datasets must therefore
 * be filled first, with PrepareRepCbte or PrepareCbteReport, as PrintCbteByTalonario and MailCbte
 * do. Outcomes travel in a Variant array that starts with a success flag, and errors caught while
 * a PDF is made end up there as text.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uEmailRecords.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "report/Report.h"
#include "report/ReportExpressions.h"
#include "report/uDBReport.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>

namespace MDRCbteMailUnit {

// The message the makers start from; it stays in the result when exportLocal answers NotMade
// without raising an error.
const QString NotMade = u"El PDF no se generó."_qs;

// Pads with zeros, so 5 March 2024 gives "2024-03-05". The result names the date's folder both
// when a file is written and when it is looked up, so a change of format would hide the files
// already made.
QString isoDate(TDateTime date)
{
    int year = 0, month = 0, day = 0;
    date.decodeDate(year, month, day);
    return QString::asprintf("%04d-%02d-%02d", year, month, day);
}

// The PDF setting's folder: relative to the program's folder unless it is
// a full path itself; "\" separates folders as "/" does.
QString pdfFolder()
{
    return ConfigInfo().PdfFolder();
}

// AlreadyMade is kept apart from Made only for the message: the callers report success for both.
enum class Export { NotMade, Made, AlreadyMade };

// Writes the prepared pages to the voucher's local file unless it exists;
// creates the setting's folder (one level) and the date's folder.
Export exportLocal(const TReport& report, int CbteID, TDateTime FecEmision)
{
    // Builds the same path as LocalCbtePdfPath, in steps because each folder may have to be
    // created. The two must change together, or CheckLocalCbtePdf would look in the wrong place.
    const QString base = pdfFolder();
    if (base.isEmpty())
        return Export::NotMade;
    QDir dir;
    // mkdir creates only the last folder of a path, so a setting whose parent folder does not
    // exist ends here as NotMade.
    if (!QFileInfo::exists(base) && !dir.mkdir(base))
        return Export::NotMade;
    const QString folder = base + u'/' + isoDate(FecEmision);
    if (!QFileInfo::exists(folder) && !dir.mkdir(folder))
        return Export::NotMade;
    const QString file = folder + u'/' + QString::number(CbteID) + u".pdf"_qs;
    // A file already there is kept and the report is not exported again; to renew a voucher's PDF
    // the old file has to be removed first.
    if (QFileInfo::exists(file))
        return Export::AlreadyMade;
    report.ExportToPdf(file);
    // Success is judged by the file being on disk after the export, not by the export call itself.
    return QFileInfo::exists(file) ? Export::Made : Export::NotMade;
}

// What the three makers share: the template loaded (L1), the user's name
// (L2) and the report prepared (L3). The module's template dataset and the
// voucher book of TMDC are closed whatever happens.
class TemplateJob
{
public:
    // Does all the work up to the prepared pages, so the datasets behind the module's data links
    // must hold the voucher before a job is built. Each failure is raised as a CliError;
    // NotPreparedMessage is the caller's wording for a report that fails or comes out without
    // pages.
    TemplateJob(TMDR& mdr, int RepTplID, const QString& NotPreparedMessage) : m_mdr(mdr)
    {
        TFBClientDataSet& templates = *mdr.tbRepTpl;
        templates.Close();
        templates.Params().ParamByName(u"REP_TPL_ID"_qs).SetAsInteger(RepTplID);
        templates.Open();
        // No row means the template id is unknown; a row with a null REP_TPL means the report
        // exists without a stored template. Each case has its own message.
        if (templates.IsEmpty())
            RaiseCliError(u"No se encontró el reporte para el talonario asignado."_qs);
        if (templates.FieldByName(u"REP_TPL"_qs)->IsNull())
            RaiseCliError(u"No se encontró la plantilla para el reporte del talonario."_qs);
        LoadReportFromBlob(m_report, templates, u"REP_TPL"_qs);
        // The template reads its data through these links, so they are added before PrepareReport
        // runs.
        for (int i = 0; i < mdr.DataLinks().Count(); ++i)
            m_report.DataLinks().Add(mdr.DataLinks().Item(i));
        // The name is handed over as a quoted string literal, not as bare text.
        m_report.SetVariable(u"USR_NAME"_qs, QuotedStringLiteral(UserSession().UsrName));
        // The engine's own error text is dropped here, and the user sees the caller's message
        // about the template instead.
        try {
            m_report.PrepareReport();
        } catch (const Exception&) {
            RaiseCliError(NotPreparedMessage);
        }
        // Preparation can end without an error and still give no pages; that counts as a failure
        // too, so no blank document is exported or stored.
        if (m_report.PreparedPages().IsEmpty())
            RaiseCliError(NotPreparedMessage);
    }
    ~TemplateJob() { m_mdr.tbRepTpl->Close(); }

    const TReport& report() const { return m_report; }
    // The prepared pages as the document the server stores.
    QByteArray document() const
    {
        // An empty export raises an error, so PutCbtePdf is not called with zero bytes.
        const QByteArray bytes = m_report.PdfBytes();
        if (bytes.isEmpty())
            RaiseCliError(u"No se creó el pdf."_qs);
        return bytes;
    }

private:
    // A reference used again by the destructor, so the job must not outlive the module.
    TMDR& m_mdr;
    TReport m_report;
};

// Wording used by MakeLocalCbtePdf and MakeServerCbtePdf; MakeCbtePdf uses the longer one below.
const QString NotPreparedShort = u"No se creó el reporte, compruebe que se este usando la plantilla correcta"_qs;
const QString NotPreparedLong = u"No se creó el reporte. Compruebe que se esté usando la plantilla correcta."_qs;

// Does nothing when Find returns no TMDC. The makers run it from a scope guard, so the book is
// closed on the error path as well.
void closeBook()
{
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->CloseTalonario();
}

// Opens the default report rows of a voucher's book, as this user has the book at
// this computer, in print order; false when the voucher has no book here.
bool openBookReports(TFBClientDataSet& reports, const Variant& book, bool mailedOnly)
{
    // A null or non-numeric book becomes -1 and is turned away with the zero and negative ids,
    // before the service is asked.
    const int talId = book.isNumeric() ? book.toInt() : -1;
    if (talId <= 0)
        return false;
    const int pcUsrTalId = GetCbteService().GetCbtePcUsrTalId(talId);
    if (pcUsrTalId < 0)
        return false;
    // The dataset is shared and keeps its conditions and order between uses, so both are cleared
    // before the new ones are added.
    reports.Close();
    reports.ClearConditions();
    reports.ClearOrderBy();
    reports.Params().ParamByName(u"PC_USR_TAL_ID"_qs).SetAsInteger(pcUsrTalId);
    reports.AddCondition(u"REP_SYS_TPL.DEFECTO"_qs, u"S"_qs, coEqual, false);
    // Keeps the rows whose mail option is above 1; MailCbte handles options 2 and 3 and skips the
    // others.
    if (mailedOnly)
        reports.AddCondition(u"PCUSRTAL_REPSYS.MAIL_OPC_ID"_qs, 1, coGreater, false);
    reports.AddOrderBy(u"PCUSRTAL_REPSYS.NRO_ORDEN"_qs, false);
    reports.Open();
    return true;
}

} // namespace MDRCbteMailUnit

using namespace MDRCbteMailUnit;

// For voucher 1234 issued on 5 March 2024 and the folder "pdf" this gives
// "pdf/2024-03-05/1234.pdf". An empty setting gives an empty path, which callers must read as "no
// local copy".
QString TMDR::LocalCbtePdfPath(int CbteID, TDateTime FecEmision)
{
    const QString base = pdfFolder();
    if (base.isEmpty())
        return {};
    return base + u'/' + isoDate(FecEmision) + u'/' + QString::number(CbteID) + u".pdf"_qs;
}

// Answers [found, message]. An empty path is tested first, so a missing setting reads the same as
// a missing file.
void TMDR::CheckLocalCbtePdf(int CbteID, TDateTime FecEmision, Variant& Result)
{
    const QString path = LocalCbtePdfPath(CbteID, FecEmision);
    if (!path.isEmpty() && QFileInfo::exists(path))
        Result = Variant::arrayOf({true, u"El PDF ya había sido generado."_qs});
    else
        Result = Variant::arrayOf({false, u"El PDF no existe"_qs});
}

void TMDR::FindCbtePdf(int CbteID, bool Local, Variant& Result)
{
    // Set before OpenCbte, so the voucher is closed even when opening it or reading its date
    // throws.
    const auto closeVoucher = qScopeGuard([this] { CloseCbte(); });
    OpenCbte(CbteID);
    // Both lookups need the issue date as well as the id: the local path contains it and
    // GetCbtePdf takes it as an argument.
    const TDateTime issued = tbCbte->FieldByName(u"FEC_EMISION"_qs)->AsDateTime();
    if (Local)
        CheckLocalCbtePdf(CbteID, issued, Result);
    else
        Result = GetCbtePdf(CbteID, issued);
}

// Answers [made, message] and turns an Exception into [false, its text] instead of letting it
// through. The caller must have filled the voucher's datasets, since TemplateJob prepares the
// report straight away.
void TMDR::MakeLocalCbtePdf(int RepTplID, int CbteID, TDateTime FecEmision, Variant& Result)
{
    Result = Variant::arrayOf({false, NotMade});
    const auto closeBookGuard = qScopeGuard([] { closeBook(); });
    try {
        const TemplateJob job(*this, RepTplID, NotPreparedShort);
        switch (exportLocal(job.report(), CbteID, FecEmision)) {
        case Export::AlreadyMade: Result = Variant::arrayOf({true, u"El PDF ya había sido generado."_qs}); break;
        case Export::Made: Result = Variant::arrayOf({true, u"El PDF se generó."_qs}); break;
        // Result already holds the "not made" answer set at the start.
        case Export::NotMade: break;
        }
    } catch (const Exception& error) {
        Result = Variant::arrayOf({false, error.message()});
    }
}

// Like MakeLocalCbtePdf, but the bytes go to PutCbtePdf and the server's own flag and message
// become the answer.
void TMDR::MakeServerCbtePdf(int RepTplID, int CbteID, TDateTime FecEmision, Variant& Result)
{
    Result = Variant::arrayOf({false, NotMade});
    const auto closeBookGuard = qScopeGuard([] { closeBook(); });
    try {
        const TemplateJob job(*this, RepTplID, NotPreparedShort);
        const Variant reply = PutCbtePdf(CbteID, FecEmision, job.document());
        Result = Variant::arrayOf({reply[0], reply[1]});
    } catch (const Exception& error) {
        Result = Variant::arrayOf({false, error.message()});
    }
}

// Stores the PDF on the server and, when Local is set, also writes the local file from the same
// prepared report. The answer has four places: server flag and message, then local flag and
// message.
void TMDR::MakeCbtePdf(int RepTplID, int CbteID, TDateTime FecEmision, bool Local, Variant& Result)
{
    VariantArray result{false, NotMade, false, u"El PDF no se generó localmente."_qs};
    const auto closeBookGuard = qScopeGuard([] { closeBook(); });
    try {
        const TemplateJob job(*this, RepTplID, NotPreparedLong);
        const Variant reply = PutCbtePdf(CbteID, FecEmision, job.document());
        // The server's answer is recorded before the local export starts, so an exception there
        // leaves result[0] as the server set it and replaces only the message in result[1].
        result[0] = reply[0];
        result[1] = reply[1];
        // Without a configured folder the local step is left out, and places 2 and 3 keep their
        // "not made locally" values.
        if (Local && !pdfFolder().isEmpty()) {
            switch (exportLocal(job.report(), CbteID, FecEmision)) {
            case Export::AlreadyMade:
                result[2] = true;
                result[3] = u"El PDF ya había sido generado localmente."_qs;
                break;
            case Export::Made:
                result[2] = true;
                result[3] = u"El PDF se generó localmente."_qs;
                break;
            case Export::NotMade: break;
            }
        }
    } catch (const Exception& error) {
        result[1] = error.message();
    }
    Result = Variant(result);
}

// Makes a PDF for the default report rows of the voucher's book. Result stays an empty Variant
// when the user has no such book here, and becomes [false, message] when the book has no report
// rows.
void TMDR::PrintCbteByTalonario(int CbteID, bool Local, Variant& Result)
{
    Result = Variant();
    SaldoAFavorText.clear();
    const auto closeAll = qScopeGuard([this] {
        tbTalRep->Close();
        tbCbte->Close();
        DataSetByName(u"tbCbteDatos"_qs)->Close();
        CloseCbteFull();
        CloseAfipCbte();
    });
    OpenCbte(CbteID);
    // Book and date are copied now because CloseCbte follows and PrepareRepCbte later opens tbCbte
    // again.
    const Variant book = tbCbte->FieldByName(u"TAL_ID"_qs)->Value();
    const TDateTime issued = tbCbte->FieldByName(u"FEC_EMISION"_qs)->AsDateTime();
    CloseCbte();
    if (!openBookReports(*tbTalRep, book, false))
        return;
    if (tbTalRep->IsEmpty()) {
        Result = Variant::arrayOf({false, u"No se encontró el reporte para el talonario asignado."_qs});
        return;
    }
    // The template ids are copied first, so the loop that makes the PDFs does not depend on the
    // cursor of tbTalRep.
    QList<int> templates;
    for (tbTalRep->First(); !tbTalRep->Eof(); tbTalRep->Next())
        templates.append(tbTalRep->FieldByName(u"REP_TPL_ID"_qs)->AsInteger());
    for (int repTplId : templates) {
        // Fills the datasets afresh for each template, before the maker prepares its report over
        // them. Each pass replaces Result, so the caller gets the answer of the last template.
        PrepareRepCbte(CbteID);
        if (Local)
            MakeLocalCbtePdf(repTplId, CbteID, issued, Result);
        else
            MakeServerCbtePdf(repTplId, CbteID, issued, Result);
    }
}

// Option 2 mails without asking, option 3 mails only after a yes, and other values do not mail.
bool TMDR::AcceptMailOption(int MailOpcID)
{
    switch (MailOpcID) {
    case 2: return true;
    case 3: return AskConfirm(u"¿Desea enviar el comprobante por e-mail?"_qs) == mrYes;
    default: return false;
    }
}

// Config is reset first, so an id of zero or less, or a row that is not found, leaves default
// values and not those of an earlier call.
void TMDR::GetMailServerConfig(int MailSvrID, TEmailConfig& Config)
{
    Config = TEmailConfig();
    if (MailSvrID <= 0)
        return;
    const auto closeRow = qScopeGuard([this] { CloseMailServer(); });
    OpenMailServer(MailSvrID);
    if (tbMailServer->IsEmpty())
        return;
    // FindField is used so that a column the row does not have reads as empty text instead of
    // failing; the integer reader below gives 0 in that case.
    const auto text = [this](const char16_t* name) {
        TField* field = tbMailServer->FindField(QString::fromUtf16(name));
        return field ? field->AsString() : QString();
    };
    const auto integer = [this](const char16_t* name) {
        TField* field = tbMailServer->FindField(QString::fromUtf16(name));
        return field ? field->AsInteger() : 0;
    };
    Config.HOST = text(u"HOST");
    Config.PORT = integer(u"PORT");
    Config.MAIL = text(u"MAIL");
    // The server keeps the account's password; no client ever receives it.
    Config.PASSWORD = text(u"PASSWORD");
    Config.NAME = text(u"NAME");
    Config.REPLYMAIL = text(u"REPLYMAIL");
    Config.CONNECTTIMEOUT = integer(u"CONNECTTIMEOUT");
    Config.READTIMEOUT = integer(u"READTIMEOUT");
}

// Follows the same pattern as GetMailServerConfig: a row without a mail template (id 0) gives an
// empty Tpl, which SendCbteMail then checks.
void TMDR::GetMailTpl(int MailTplID, TEmailTpl& Tpl)
{
    Tpl = TEmailTpl();
    if (MailTplID <= 0)
        return;
    const auto closeRow = qScopeGuard([this] { CloseMailTpl(); });
    OpenMailTpl(MailTplID);
    if (tbMailTpl->IsEmpty())
        return;
    Tpl.MAIL_TPL_ID = tbMailTpl->FieldByName(u"MAIL_TPL_ID"_qs)->AsInteger();
    Tpl.ASUNTO = tbMailTpl->FieldByName(u"ASUNTO"_qs)->AsString();
    Tpl.CUERPO = tbMailTpl->FieldByName(u"CUERPO"_qs)->AsString();
    Tpl.MAIL_CC = tbMailTpl->FieldByName(u"MAIL_CC"_qs)->AsString();
    Tpl.MAIL_CCO = tbMailTpl->FieldByName(u"MAIL_CCO"_qs)->AsString();
}

// Checks everything before sending. Wrong addresses raise an error, wrong template tags return
// false after their warning, and a failure while sending returns false. DataSet must stand on the
// voucher's row, since the tags, the recipient and the attachment key are read from it.
bool TMDR::SendCbteMail(int Kind, TFBClientDataSet& DataSet, const TEmailConfig& Config, const TEmailTpl& Tpl)
{
    IMailServices& mail = MailServices();
    const Variant server = mail.EmailConfigToVariant(Config);
    if (!mail.ValidateAddressList(Config.MAIL, u',', false))
        RaiseCliError(u"Verifique que el email del servidor sea correcto"_qs);
    if (!mail.ValidateAddressList(Config.REPLYMAIL, u',', false))
        RaiseCliError(u"Verifique que el email de respuesta del servidor sea correcto"_qs);
    // Each check shows its own warning; a failed one sends nothing.
    if (!mail.ValidateTemplateTags(Tpl.ASUNTO, DataSet,
                                   u"Verifique en el asunto si hay alguna etiqueta de cierre antes que una de inicio o "
                                   "si faltó cerrar una etiqueta."_qs,
                                   u"Etiqueta inválida en el asunto: "_qs, u"Debe especificar el asunto del mensaje"_qs))
        return false;
    if (!mail.ValidateTemplateTags(Tpl.CUERPO, DataSet,
                                   u"Verifique en el mensaje si hay alguna etiqueta de cierre antes que una de inicio o "
                                   "si faltó cerrar una etiqueta."_qs,
                                   u"Etiqueta inválida en el mensaje: "_qs, u"Debe especificar el cuerpo del mensaje."_qs))
        return false;
    const QString subject = mail.FillTemplate(Tpl.ASUNTO, DataSet);
    const QString body = mail.FillTemplate(Tpl.CUERPO, DataSet);
    // CC and CCO are optional: an empty list passes, a filled one must be valid and separated by
    // commas.
    if (!Tpl.MAIL_CC.isEmpty() && !mail.ValidateAddressList(Tpl.MAIL_CC, u',', false))
        RaiseCliError(
            u"Verifique que los emails CC estén correctos y separados con coma si hubiera más de uno."_qs);
    if (!Tpl.MAIL_CCO.isEmpty() && !mail.ValidateAddressList(Tpl.MAIL_CCO, u',', false))
        RaiseCliError(
            u"Verifique que los emails CCO estén correctos y separados con coma si hubiera más de uno."_qs);
    const Variant cc = mail.AddressListToVariant(Tpl.MAIL_CC, u',');
    const Variant bcc = mail.AddressListToVariant(Tpl.MAIL_CCO, u',');
    // The attachment is described by the voucher's id, issue date and mail date; no PDF bytes pass
    // through here. That is why MailCbte makes sure of the server's PDF before calling.
    const Variant attachments = Variant::arrayOf({DataSet.FieldByName(u"CBTE_ID"_qs)->Value(),
                                                  DataSet.FieldByName(u"FEC_EMISION"_qs)->Value(),
                                                  DataSet.FieldByName(u"FEC_MAIL"_qs)->Value()});
    const Variant address = DataSet.FieldByName(u"MAIL"_qs)->Value();
    // A null address gives an empty Variant and not an array holding a null.
    const Variant to = address.isNull() ? Variant() : Variant::arrayOf({address});
    try {
        const auto busy = NewCursorSnapshot();
        const Variant reply = SendMail({Kind, server, to, cc, bcc, subject, body, attachments});
        // A reply that is not an array, or is empty, counts as not sent.
        return reply.isArray() && reply.count() > 0 && reply[0].toBool();
    } catch (const Exception&) {
        return false;
    }
}

// Mails the voucher once for each report row of its book that asks for it. Result is [sent, text,
// reason]; the last place is filled when the address or the mail server is missing.
void TMDR::MailCbte(int CbteID, int PrcID, Variant& Result)
{
    Result = Variant::arrayOf({false, QString(), QString()});
    TVariables variables;
    SaldoAFavorText.clear();
    TFBClientDataSet& mailRow = *DataSetByName(u"tbCbtesMail"_qs);
    // The condition is cleared as well as the dataset closed, so the next user of tbCbtesMail does
    // not inherit this voucher's filter.
    const auto closeAll = qScopeGuard([this, &mailRow] {
        mailRow.ClearConditions();
        mailRow.Close();
        CloseCbteDataSets();
    });
    mailRow.Close();
    mailRow.ClearConditions();
    mailRow.AddCondition(u"VW_CBTES.CBTE_ID"_qs, CbteID, coEqual, false);
    mailRow.Open();
    if (mailRow.IsEmpty())
        return;
    const int cbteDefId = mailRow.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger();
    const Variant book = mailRow.FieldByName(u"TAL_ID"_qs)->Value();
    const TDateTime issued = mailRow.FieldByName(u"FEC_EMISION"_qs)->AsDateTime();
    // Trimmed so that an address of blanks counts as missing.
    const QString address = mailRow.FieldByName(u"MAIL"_qs)->AsString().trimmed();
    variables.SetValue(u"CBTES"_qs, Variant::arrayOf({CbteID, cbteDefId}));
    if (!openBookReports(*tbTalRep, book, true))
        return;
    struct Row
    {
        int mailOpcId, repSysId, repTplId, mailTplId;
    };
    QList<Row> rows;
    for (tbTalRep->First(); !tbTalRep->Eof(); tbTalRep->Next())
        rows.append({tbTalRep->FieldByName(u"MAIL_OPC_ID"_qs)->AsInteger(),
                     tbTalRep->FieldByName(u"REP_SYS_ID"_qs)->AsInteger(),
                     tbTalRep->FieldByName(u"REP_TPL_ID"_qs)->AsInteger(),
                     tbTalRep->FieldByName(u"MAIL_TPL_ID"_qs)->AsInteger()});
    for (const Row& row : rows) {
        if (row.mailOpcId == 1)
            continue;
        // Tested inside the loop, so the missing address is reported only when a report row really
        // asks for mail.
        if (address.isEmpty()) {
            Result = Variant::arrayOf(
                {Result[0], QString(),
                 u"No se pudo enviar el comprobante porque no tenía definida una dirección de e-mail."_qs});
            return;
        }
        const int mailSvrId = ParamSys().CbtesMailSvrID;
        if (mailSvrId <= 0) {
            Result = Variant::arrayOf(
                {Result[0], QString(),
                 u"El sistema no tiene configurado un servidor de e-mail para enviar el comprobante."_qs});
            return;
        }
        // The question comes after the address and server checks, so the user is not asked about a
        // mail that could not go out.
        if (!AcceptMailOption(row.mailOpcId))
            continue;
        // Fills the datasets MakeCbtePdf will need and tells whether the receipt's alternate
        // template applies.
        const bool alternate = PrepareCbteReport(row.repSysId, CbteID, cbteDefId, variables);
        const int repTplId = CbteReportTemplate(row.repSysId, row.repTplId, alternate);
        // A PDF the server already has is used as it is; a new one is made only when there is
        // none, and without a local copy.
        Variant document = GetCbtePdf(CbteID, issued);
        if (!document.isArray() || !document[0].toBool())
            MakeCbtePdf(repTplId, CbteID, issued, false, document);
        if (document.isArray() && document[0].toBool()) {
            TEmailConfig config;
            GetMailServerConfig(mailSvrId, config);
            TEmailTpl tpl;
            GetMailTpl(row.mailTplId, tpl);
            const bool sent = SendCbteMail(PrcID, mailRow, config, tpl);
            // Each mailed row replaces the flag, and the reason in place 2 is carried over.
            Result = Variant::arrayOf({sent, QString(), Result[2]});
        }
    }
}
