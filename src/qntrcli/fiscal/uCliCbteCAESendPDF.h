#pragma once

#include "qntrcli/fiscal/uCliCbteCAEBatch.h"

class TAction;
class TButton;
class TFBClientDataSet;
class TMemo;
class TTextEdit;

// "Envío de comprobantes electrónicos": mails each voucher of the list to
// its client through the server, with the sending account and the message
// template process 103 allows, after making sure the server keeps its PDF.
// Subject, body, CC and CCO may be changed for this run only. A voucher that
// fails is logged and the next one follows.
class TdlgCliCbteCAESendPDF : public TdlgCliCbteCAEBatch
{
    Q_OBJECT

public:
    explicit TdlgCliCbteCAESendPDF(QWidget* owner = nullptr);

    // The sending account as the server call takes it.
    Variant MailServer;

    TFBClientDataSet* const tbMailServer;
    TFBClientDataSet* const tbMailTpl;
    // The report module's voucher-mail rows: their fields, the printed
    // number among them, are the tags.
    TFBClientDataSet* const tbCbtesMail;
    TTextEdit* const edMailServer;
    // The template's texts, which the clerk may change for this run.
    TTextEdit* const edAsunto;
    TTextEdit* const edCC;
    TTextEdit* const edCCO;
    TMemo* const meMensaje;
    TAction* const acSendPDF;
    QWidget* const pnlMensaje;
    TButton* const btnEnviar;

    void SendPDF();

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    // Raises when an address text is not a list of addresses.
    void checkAddresses();
    // False when a template text has a bad or unknown tag: its warning was shown.
    bool checkTemplate();
    void sendRow(const Variant& CC, const Variant& CCO);
};

// Shows the mail dialog modally for the vouchers of CbteIDs.
void ShowCliCbteCAESendPDF(const Variant& CbteIDs);
