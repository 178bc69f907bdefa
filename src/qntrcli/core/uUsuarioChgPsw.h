#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

#include <functional>

class QWidget;
class TLabel;
class TTextEdit;

// The password change of the logged-in user: the previous password, the new
// one and its confirmation. The server checks the previous password and
// stores the new one; the client never reads or sends a stored password. A
// refused change keeps the dialog open with what was typed.
class TdlgUsuarioChgPsw : public TDataBaseDialog
{
    Q_OBJECT

public:
    // Sends the change to the server's users module, which checks the old
    // password of the session's user. The program installs it at start
    // (TMDU::ChangeUsrPsw); until then a change is refused.
    using PasswordChanger = std::function<void(const QString& OldPassword, const QString& NewPassword)>;
    // Returns the one replaced.
    static PasswordChanger SetPasswordChanger(PasswordChanger changer);

    explicit TdlgUsuarioChgPsw(QWidget* owner = nullptr);
    ~TdlgUsuarioChgPsw() override;

    // Runs the dialog for the user (parameters [2, 1, UsrID]); the modal result.
    // Only the session's own user is accepted: another one raises before the
    // dialog shows (a user administrator resets other users' passwords).
    static int ExecuteForUser(int UsrID);

    int UsrID() const { return m_usrID; }
    TTextEdit* edUsrPswOld() const { return m_edUsrPswOld; }
    TTextEdit* edUsrPswNew() const { return m_edUsrPswNew; }
    TTextEdit* edUsrPswConfirm() const { return m_edUsrPswConfirm; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    TTextEdit* addPasswordEditor(const QString& name, const QString& caption, int row);

    int m_usrID = -1;
    TTextEdit* m_edUsrPswOld = nullptr;
    TTextEdit* m_edUsrPswNew = nullptr;
    TTextEdit* m_edUsrPswConfirm = nullptr;
};
