#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QPixmap>

class QLabel;
class QWidget;
class TAction;
class TButton;
class TFBClientDataSet;
class TLabel;
class TTextEdit;

// The idle lock: who is logged in, with the user's photo, and three ways out.
// Run it with ExecuteNoParams<TdlgLockSession>(); the modal result tells the
// main window what to do:
//   mrOk     unlocked with the session user's password (checked by the server);
//   mrCancel "Cerrar" or the window's border: log out and end the program;
//   mrRetry  "Cambiar Usuario...": log out and restart for another user.
// The session stays open on the server while the dialog shows.
class TdlgLockSession : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLockSession(QWidget* owner = nullptr);
    ~TdlgLockSession() override;

    // The password label and edit and the OK and Cancel actions.
    void EnableInput(bool Value);
    // The user's photo, or the default picture when there is none; a damaged
    // one leaves the box empty.
    void LoadUserImage(int UsrID);

    QLabel* imgUsr() const { return m_imgUsr; }
    TLabel* lbUsrName() const { return m_lbUsrName; }
    TLabel* lbPassword() const { return m_lbPassword; }
    TTextEdit* edUsrPsw() const { return m_edUsrPsw; }
    TAction* acChangeUsr() const { return m_acChangeUsr; }
    TButton* btnChangeUsr() const { return m_btnChangeUsr; }
    TFBClientDataSet* tbUsrImagen() const { return m_tbUsrImagen; }
    // Whether the picture box shows the default picture.
    bool ShowsDefaultPicture() const { return m_showsDefaultPicture; }

protected:
    void FormCreate() override;
    void InitForm() override;

private:
    void acOkExecute();
    void showDefaultPicture();

    QLabel* m_imgUsr = nullptr;
    TLabel* m_lbUsrName = nullptr;
    TLabel* m_lbPassword = nullptr;
    TTextEdit* m_edUsrPsw = nullptr;
    TAction* m_acChangeUsr = nullptr;
    TButton* m_btnChangeUsr = nullptr;
    TFBClientDataSet* m_tbUsrImagen = nullptr;
    TSharedConnection m_shcMDU;
    bool m_showsDefaultPicture = false;
};

// The picture the lock shows for a user without a photo, drawn rather than shipped.
QPixmap DefaultUserPicture(int size);
