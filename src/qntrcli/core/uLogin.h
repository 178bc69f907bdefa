#pragma once

#include "qntrcli/core/uBaseDialog.h"

#include <QPixmap>
#include <QPointer>

class QLabel;
class QWidget;
class TLabel;
class TMD;
class TTextEdit;

// The login: user name and password, and what the login is doing at the
// moment. OK opens the session through the main data module; a refused or
// failed login keeps the dialog open with the focus in the password. Run it
// with ExecuteNoParams<TdlgLogin>(): mrOk when a session is open, mrCancel
// when the user gave up.
class TdlgLogin : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLogin(QWidget* owner = nullptr);
    ~TdlgLogin() override;

    QLabel* imgBanner() const { return m_imgBanner; }
    TLabel* lbUsrName() const { return m_lbUsrName; }
    TLabel* lbUsrPsw() const { return m_lbUsrPsw; }
    TTextEdit* edUsrName() const { return m_edUsrName; }
    TTextEdit* edUsrPsw() const { return m_edUsrPsw; }
    TLabel* lbIniSession() const { return m_lbIniSession; }

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    void acOkExecute();
    void enableInput(bool enabled);
    void showStatus(const QString& text);
    void installHooks();
    void removeHooks();

    QLabel* m_imgBanner = nullptr;
    TLabel* m_lbUsrName = nullptr;
    TLabel* m_lbUsrPsw = nullptr;
    TTextEdit* m_edUsrName = nullptr;
    TTextEdit* m_edUsrPsw = nullptr;
    TLabel* m_lbIniSession = nullptr;
    // The module whose hooks show this dialog's status, while installed.
    QPointer<TMD> m_hookedModule;
};

// The picture across the top of the login, drawn rather than shipped.
QPixmap LoginBannerPicture(int width, int height);
