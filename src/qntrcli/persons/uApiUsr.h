#pragma once

#include "qntrcli/core/uBaseDialog.h"

class QLabel;
class QStatusBar;
class TAction;
class TButton;
class TLabel;
class TMemo;
class TTextEdit;

// The five-character password proposed for a new web user, drawn from the
// system's random source over the digits and the lower-case letters but w.
QString ProposedWebPassword();

// Creates on the server the web (online-banking) user of one client or
// member. Parameters: [process, name, user name, SEXO_ID, phone, e-mail,
// document, web interface, CLI_ID]. View only; once the user is created the
// fields and "Generar" stay disabled, so it cannot be created twice.
class TdlgApiUsr : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgApiUsr(QWidget* owner = nullptr);

    TTextEdit* edUsrName() const { return m_edUsrName; }
    TTextEdit* edPsw() const { return m_edPsw; }
    TTextEdit* edDoc() const { return m_edDoc; }
    TTextEdit* edNroTel() const { return m_edNroTel; }
    TTextEdit* edMail() const { return m_edMail; }
    TLabel* lbDoc() const { return m_lbDoc; }
    TLabel* lbRzSoc() const { return m_lbRzSoc; }
    TMemo* meLog() const { return m_meLog; }
    TAction* acGenUsrWeb() const { return m_acGenUsrWeb; }
    QString StatusText() const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void generate();
    void setLocked(bool editsLocked, bool buttonsLocked);
    void setStatus(const QString& text, bool busy);

    int m_prcId = -1;
    QString m_rzSoc;
    QString m_usrName;
    int m_sexoId = -1;
    QString m_nroTel;
    QString m_mail;
    QString m_doc;
    int m_apiId = -1;
    int m_cliId = -1;
    bool m_busy = false;

    TLabel* m_lbRzSoc = nullptr;
    TLabel* m_lbDoc = nullptr;
    TTextEdit* m_edUsrName = nullptr;
    TTextEdit* m_edPsw = nullptr;
    TTextEdit* m_edDoc = nullptr;
    TTextEdit* m_edNroTel = nullptr;
    TTextEdit* m_edMail = nullptr;
    TButton* m_btnGenerar = nullptr;
    TMemo* m_meLog = nullptr;
    QStatusBar* m_sbStatus = nullptr;
    QLabel* m_stIcon = nullptr;
    QLabel* m_stText = nullptr;
    TAction* m_acGenUsrWeb = nullptr;
};
