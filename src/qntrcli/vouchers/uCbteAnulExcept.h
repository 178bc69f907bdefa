#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uCustomWinForm.h"

class GridTableView;
class TAction;
class TButton;
class TClientDataSet;
class TDataSource;
class TMemo;

// Why the server refused to annul (or reject) a voucher: its message and the
// items that block it, grouped by reason. The clerk may annul the blocking
// vouchers one by one here and then, once none is left, the voucher itself
// (rejected again, when a rejection was refused). Parameters [reply, key,
// question] and, for a rejection, [reason, classification].
class TdlgCbteAnulExcept : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TdlgCbteAnulExcept(QWidget* owner = nullptr);

    TMemo* const meMsg;
    TClientDataSet* const tbCbteMsg;
    TDataSource* const dsCbteMsg;
    GridTableView* const tvCbteMsg;
    TAction* const acAnular;
    TAction* const acAceptar;

    // Every blocking voucher of the list is annulled.
    bool AllAnnulled() const { return m_allAnnulled; }

    // The button of the current row: annuls its voucher when it is a
    // blocking one still standing.
    void AnularRow();
    // "Anular comprobante": the refused voucher itself.
    void AnularCbteRefused();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareFields();
    void calcFields(TClientDataSet& DataSet);
    void openRow();
    // Asks, then annuls; a further refusal shows its own list. True when the
    // server annulled the voucher.
    bool annul(int CbteID, const QString& Question);
    // Rejects the refused voucher again with its reason; true when rejected.
    bool rejectAgain();

    Variant m_reply;
    int m_cbteId = -1;
    QString m_question;
    bool m_allAnnulled = false;
    // Set for a refused rejection: the reason and classification to repeat.
    bool m_rejection = false;
    QString m_reason;
    int m_classification = -1;
};

// Shows the refusal of the annulment of CbteID, whose confirmation question
// was Pregunta.
void ShowAnulExceptions(const Variant& Respuesta, int CbteID, const QString& Pregunta);
// Shows the refusal of a rejection: once the blocking vouchers are annulled,
// the dialog's own action repeats the rejection with the same reason and
// classification (a clerk allowed to reject may not be allowed to annul).
void ShowRejectExceptions(const Variant& Respuesta, int CbteID, const QString& Pregunta, const QString& Motivo,
                          int RechazoClasifID);
