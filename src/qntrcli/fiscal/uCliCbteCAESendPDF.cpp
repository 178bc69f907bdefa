/*
 * Picks a sending account and a message template from the ids GetPrcFilterIds returns, lets the
 * texts be edited, and mails one message per row of tbCbtesMail. FormCreate has to succeed first,
 * as it fills MailServer, which checkAddresses and sendRow read and ShowCliCbteCAESendPDF tests
 * before opening the dialog. SendPDF checks the addresses and the template once for the whole run,
 * then walks the rows. sendRow works on whatever row is current, both for the voucher's own values
 * and for the tags of subject and body. A failed result is logged and the loop goes on.
 */
#include "qntrcli/fiscal/uCliCbteCAESendPDF.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uEmailRecords.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScopeGuard>

namespace CliCbteCAESendPDFUnit {

// The process whose configuration names the allowed accounts and templates.
constexpr int CbtesCAEProcess = 103;
// These two numbers tell GetPrcFilterIds which list of the process to return: this one gives
// MAIL_SVR_ID values, the next one MAIL_TPL_ID values.
constexpr int MailServersList = 17;
constexpr int MailTemplatesList = 18;

// A null, a single value and an empty array all count as "no ids"; only an array with at least one
// item can go into an in-list condition.
bool hasIds(const Variant& ids)
{
    return ids.isArray() && ids.count() > 0;
}

} // namespace CliCbteCAESendPDFUnit

TdlgCliCbteCAESendPDF::TdlgCliCbteCAESendPDF(QWidget* owner)
    : TdlgCliCbteCAEBatch(owner)
    , tbMailServer(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMailServer")))
    , tbMailTpl(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMailTpl")))
    , tbCbtesMail(MDR().DataSetByName(QStringLiteral("tbCbtesMail")))
    , edMailServer(CreateComponent<TTextEdit>(QStringLiteral("edMailServer")))
    , edAsunto(CreateComponent<TTextEdit>(QStringLiteral("edAsunto")))
    , edCC(CreateComponent<TTextEdit>(QStringLiteral("edCC")))
    , edCCO(CreateComponent<TTextEdit>(QStringLiteral("edCCO")))
    , meMensaje(CreateComponent<TMemo>(QStringLiteral("meMensaje")))
    , acSendPDF(CreateAction(QStringLiteral("acSendPDF"), QStringLiteral("Enviar")))
    , pnlMensaje(CreateComponent<QWidget>(QStringLiteral("pnlMensaje"), pnlTop()))
    , btnEnviar(CreateComponent<TButton>(QStringLiteral("btnEnviar"), pnlTop()))
{
    // Both datasets are this dialog's own but read through the connection of MDR, so that module
    // must exist before the dialog is built. tbCbtesMail, in contrast, belongs to MDR and is only
    // borrowed.
    tbMailServer->SetRemoteServer(&MDR().shcMDR());
    tbMailServer->SetProviderName(QStringLiteral("prMailServer"));
    tbMailTpl->SetRemoteServer(&MDR().shcMDR());
    tbMailTpl->SetProviderName(QStringLiteral("prMailTpl"));
    edMailServer->SetReadOnly(true);

    auto* top = new QVBoxLayout(pnlTop());
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(pnlMensaje);
    auto* form = new QFormLayout(pnlMensaje);
    form->addRow(QStringLiteral("De : "), edMailServer);
    form->addRow(QStringLiteral("Asunto : "), edAsunto);
    form->addRow(QStringLiteral("CC : "), edCC);
    form->addRow(QStringLiteral("CCO : "), edCCO);
    form->addRow(QStringLiteral("Mensaje : "), meMensaje);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnEnviar);
    top->addLayout(buttons);
    btnEnviar->SetAction(acSendPDF);
    acSendPDF->SetOnExecute([this](TAction&) { SendPDF(); });
    AddBusyControl(pnlMensaje);
    AddBusyControl(btnEnviar);
}

// Order matters here: the account comes first because without one the dialog is of no use, while a
// missing template only leaves the texts blank. MailServer is set after the account check, so it
// stays a non-array when that check raises.
void TdlgCliCbteCAESendPDF::FormCreate()
{
    using namespace CliCbteCAESendPDFUnit;
    TdlgCliCbteCAEBatch::FormCreate();
    SetCaption(QStringLiteral("Envío de comprobantes electrónicos"));
    // Without allowed ids the dataset is never opened, and the Active test below turns that into
    // the same error as an empty result.
    const Variant servers = GetCbteService().GetPrcFilterIds(CbtesCAEProcess, MailServersList);
    if (hasIds(servers)) {
        tbMailServer->Close();
        tbMailServer->ClearConditions();
        tbMailServer->AddCondition(QStringLiteral("MAIL_SVR_ID"), servers, coInList, false);
        tbMailServer->Open();
    }
    if (!tbMailServer->Active() || tbMailServer->IsEmpty())
        RaiseCliError(QStringLiteral("Debe cargar o elegir un servidor de email."));
    TEmailConfig config;
    // With several allowed accounts, the row the dataset opens on is the one used; the dialog
    // offers no choice and edMailServer is read-only.
    MDR().GetMailServerConfig(tbMailServer->FieldByName(QStringLiteral("MAIL_SVR_ID"))->AsInteger(), config);
    MailServer = MailServices().EmailConfigToVariant(config);
    edMailServer->setText(config.MAIL);

    const Variant templates = GetCbteService().GetPrcFilterIds(CbtesCAEProcess, MailTemplatesList);
    tbMailTpl->Close();
    tbMailTpl->ClearConditions();
    // With no allowed ids the condition gets the single id -1 instead of being left out, since a
    // query without it would not be limited to allowed templates.
    tbMailTpl->AddCondition(QStringLiteral("MAIL_TPL_ID"), hasIds(templates) ? templates : Variant::arrayOf({-1}),
                            coInList, false);
    tbMailTpl->Open();
    if (tbMailTpl->IsEmpty()) {
        // The clerk may still write the message for this run.
        MsgInfo(QStringLiteral("No hay una plantilla asignada."));
        return;
    }
    // Reads the row the dataset opened on, so with several allowed templates only that one fills
    // the texts. The edits are copies: changing them does not touch tbMailTpl.
    const auto text = [this](const char* name) { return tbMailTpl->FieldByName(QString::fromLatin1(name))->AsString(); };
    edAsunto->setText(text("ASUNTO"));
    edCC->setText(text("MAIL_CC"));
    edCCO->setText(text("MAIL_CCO"));
    meMensaje->setPlainText(text("CUERPO"));
}

// Closes only the two datasets the dialog created. tbCbtesMail needs nothing here because SendPDF
// closes it on every way out.
void TdlgCliCbteCAESendPDF::FormDestroy()
{
    // The changes to the template are this run's only.
    for (TFBClientDataSet* dataSet : {tbMailServer, tbMailTpl})
        dataSet->Close();
    TdlgCliCbteCAEBatch::FormDestroy();
}

void TdlgCliCbteCAESendPDF::checkAddresses()
{
    // Each list is split on commas and the first bad one raises, so the clerk sees one message at
    // a time. The caller's loop is then never reached and no voucher is mailed.
    IMailServices& mail = MailServices();
    if (!mail.ValidateAddressList(edMailServer->text(), u',', false))
        RaiseCliError(QStringLiteral("Verifique que el email del servidor sea correcto"));
    // Item 5 of the packed account is its reply address. It is not shown in the dialog, so a bad
    // one has to be corrected in the account itself.
    if (!mail.ValidateAddressList(MailServer[5].toString(), u',', false))
        RaiseCliError(QStringLiteral("Verifique que el email de respuesta del servidor sea correcto"));
    if (!mail.ValidateAddressList(edCC->text(), u',', false))
        RaiseCliError(
            QStringLiteral("Verifique que los emails CC estén correctos y separados con coma si hubiera más de uno."));
    if (!mail.ValidateAddressList(edCCO->text(), u',', false))
        RaiseCliError(
            QStringLiteral("Verifique que los emails CCO estén correctos y separados con coma si hubiera más de uno."));
}

bool TdlgCliCbteCAESendPDF::checkTemplate()
{
    // The fields of tbCbtesMail are what the tags are checked against, so it must be open. The
    // subject goes first, and a bad subject ends the check: the message text is then not looked at
    // until the next try.
    IMailServices& mail = MailServices();
    return mail.ValidateTemplateTags(edAsunto->text(), *tbCbtesMail,
                                     QStringLiteral("Verifique en el asunto si hay alguna etiqueta de cierre antes que "
                                                    "una de inicio o si falto cerrar una etiqueta."),
                                     QStringLiteral("Etiqueta inválida en el asunto: "),
                                     QStringLiteral("Debe especificar el asunto del mensaje"))
           && mail.ValidateTemplateTags(meMensaje->toPlainText(), *tbCbtesMail,
                                        QStringLiteral("Verifique en el mensaje si hay alguna etiqueta de cierre antes "
                                                       "que una de inicio o si falto cerrar una etiqueta."),
                                        QStringLiteral("Etiqueta inválida en el mensaje: "),
                                        QStringLiteral("Debe especificar el cuerpo del mensaje."));
}

// Mails the current row of tbCbtesMail and logs the result. The PDF comes before the mail, and
// when Done(result) is false no mail is attempted: the PDF result itself is what gets logged. The
// CC and CCO lists are the same for the whole run, so the caller converts them once and passes
// them in.
void TdlgCliCbteCAESendPDF::sendRow(const Variant& CC, const Variant& CCO)
{
    constexpr int Kind = CliCbteCAESendPDFUnit::CbtesCAEProcess;
    const auto value = [this](const char* name) { return tbCbtesMail->FieldByName(QString::fromLatin1(name))->Value(); };
    const int id = value("CBTE_ID").toInt();
    const Variant address = value("MAIL");
    // A null MAIL gives an empty Variant rather than an array holding a null, so the server call
    // receives no recipient item at all.
    const Variant to = address.isNull() ? Variant() : Variant::arrayOf({address});
    const Variant attachments = Variant::arrayOf({value("CBTE_ID"), value("FEC_EMISION"), value("FEC_MAIL")});
    Variant result = EnsureCbtePdf(id, false);
    EnsureCbtePdf(id, true);
    if (Done(result)) {
        IMailServices& mail = MailServices();
        // Filled for each voucher, because the tags take their values from the current row.
        const QString subject = mail.FillTemplate(edAsunto->text(), *tbCbtesMail);
        const QString body = mail.FillTemplate(meMensaje->toPlainText(), *tbCbtesMail);
        Log(id, QStringLiteral("= Enviando comprobante."));
        const Variant reply = MDR().SendMail({Kind, MailServer, to, CC, CCO, subject, body, attachments});
        // The outbox tells why it did not send in the reply's last item.
        const QString reason = reply.isArray() && reply.count() > 2 ? reply[2].toString() : QString();
        // The reply's second item is preferred and the third is used only when the second is empty
        // or absent. For example, a reply of (False, "", "Buzón lleno") logs "Buzón lleno", and
        // one that is not an array logs an empty message.
        const QString message = reply.isArray() && reply.count() > 1 && !reply[1].toString().isEmpty()
                                    ? reply[1].toString()
                                    : reason;
        // Repacked as a pair of success and message, the form LogResult is given for a mailed
        // voucher.
        result = Variant::arrayOf({Done(reply), message});
    }
    LogResult(id, result);
}

// Runs the whole list. The guards undo their work on an early return as well as when a check
// raises, and they run in reverse order: the busy state ends first, then the rows are closed.
void TdlgCliCbteCAESendPDF::SendPDF()
{
    if (!CbteIDs.isArray())
        return;
    // The dataset is shared through MDR, so a condition left on it would narrow the rows of its
    // next user.
    const auto closeRows = qScopeGuard([this] {
        tbCbtesMail->Close();
        tbCbtesMail->ClearConditions();
    });
    tbCbtesMail->Close();
    tbCbtesMail->ClearConditions();
    tbCbtesMail->AddCondition(QStringLiteral("VW_CBTES.CBTE_ID"), CbteIDs, coInList, false);
    tbCbtesMail->Open();
    if (tbCbtesMail->IsEmpty())
        return;
    // The run is sized by the rows found, not by the ids asked for: with 5 ids of which 4 give a
    // row, it has 4 steps, matching the Step calls in the loop.
    StartRun(tbCbtesMail->RecordCount());
    SetBusy(true);
    const auto idle = qScopeGuard([this] { SetBusy(false); });
    // The checks come before the loop so that a wrong address or tag stops the run before the
    // first mail, not halfway through the list.
    checkAddresses();
    if (!checkTemplate())
        return;
    IMailServices& mail = MailServices();
    const Variant cc = mail.AddressListToVariant(edCC->text(), u',');
    const Variant cco = mail.AddressListToVariant(edCCO->text(), u',');
    // The loop must move tbCbtesMail itself, since sendRow takes no id and reads the current row.
    for (tbCbtesMail->First(); !tbCbtesMail->Eof(); tbCbtesMail->Next()) {
        sendRow(cc, cco);
        Step();
    }
    MsgInfo(QStringLiteral("Finalizó el envío de comprobantes."));
}

void ShowCliCbteCAESendPDF(const Variant& CbteIDs)
{
    // FormCreate has already chosen the account when this returns. CbteIDs has to be set before
    // ShowModal because SendPDF does nothing, and says nothing, when it is not an array.
    auto dialog = CreateUnownedForm<TdlgCliCbteCAESendPDF>();
    // Without an allowed account its creation said so and it does not open.
    if (!dialog->MailServer.isArray())
        return;
    dialog->CbteIDs = CbteIDs;
    dialog->ShowModal();
}

#include "moc_uCliCbteCAESendPDF.cpp"
