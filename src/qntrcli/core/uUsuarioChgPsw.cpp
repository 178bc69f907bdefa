/*
 * Asks for the old password, the new one and its confirmation, and hands the first two to an
 * installed function that carries out the change. SetParams takes the user from the parameters,
 * and InitForm refuses anyone but the session's user. On OK, PostData compares the new password
 * with its confirmation and ApplyData calls the function. The function is shared by all instances
 * of the dialog, so it has to be installed before one is confirmed.
 */
#include "qntrcli/core/uUsuarioChgPsw.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/qnSessions.h"

#include <QGridLayout>

namespace UsuarioChgPswUnit {

// Holds the function in a local static, which is built on first use and starts empty; ApplyData
// tests for that emptiness.
TdlgUsuarioChgPsw::PasswordChanger& installedChanger()
{
    static TdlgUsuarioChgPsw::PasswordChanger changer;
    return changer;
}

// The PSW field's length.
const int PasswordMaxLength = 32;

} // namespace UsuarioChgPswUnit

TdlgUsuarioChgPsw::PasswordChanger TdlgUsuarioChgPsw::SetPasswordChanger(PasswordChanger changer)
{
    // The old function is moved out before the new one is stored, so the caller can put it back
    // later, for instance after a temporary replacement.
    PasswordChanger previous = std::move(UsuarioChgPswUnit::installedChanger());
    UsuarioChgPswUnit::installedChanger() = std::move(changer);
    return previous;
}

TdlgUsuarioChgPsw::TdlgUsuarioChgPsw(QWidget* owner)
    : TDataBaseDialog(owner)
{
    // The layout must exist before the first editor is added, because addPasswordEditor fetches it
    // from the client area and casts it without a check. The client area owns it.
    new QGridLayout(ClientArea());
    m_edUsrPswOld = addPasswordEditor(QStringLiteral("edUsrPswOld"), QStringLiteral("Contraseña anterior :"), 0);
    m_edUsrPswNew = addPasswordEditor(QStringLiteral("edUsrPswNew"), QStringLiteral("Contraseña nueva :"), 1);
    m_edUsrPswConfirm =
        addPasswordEditor(QStringLiteral("edUsrPswConfirm"), QStringLiteral("Confirmar contraseña :"), 2);
}

TdlgUsuarioChgPsw::~TdlgUsuarioChgPsw() = default;

TTextEdit* TdlgUsuarioChgPsw::addPasswordEditor(const QString& name, const QString& caption, int row)
{
    auto* grid = static_cast<QGridLayout*>(ClientArea()->layout());
    auto* label = new TLabel(caption, ClientArea());
    auto* editor = CreateComponent<TTextEdit>(name, ClientArea());
    editor->SetPasswordChars(true);
    editor->setMaxLength(UsuarioChgPswUnit::PasswordMaxLength);
    label->setBuddy(editor);
    grid->addWidget(label, row, 0);
    grid->addWidget(editor, row, 1);
    return editor;
}

int TdlgUsuarioChgPsw::ExecuteForUser(int UsrID)
{
    // The user goes third in the array because SetParams reads index 2; the first place is the
    // edit mode.
    return Execute<TdlgUsuarioChgPsw>({int(dmEdit), 1, UsrID});
}

void TdlgUsuarioChgPsw::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Cambiar contraseña"));
}

// Without a third parameter the user becomes -1, and InitForm then compares that with the
// session's user.
void TdlgUsuarioChgPsw::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_usrID = GetParam(Params, 2, -1).toInt();
}

void TdlgUsuarioChgPsw::InitForm()
{
    TDataBaseDialog::InitForm();
    // The server changes only the password of the session's own user, after
    // checking the old one; another user's is reset by a user administrator.
    if (m_usrID != ::UserSession().UsrID)
        RaiseCliError(QStringLiteral("Solo puede cambiar la contraseña del usuario con el que inició sesión."));
    m_edUsrPswOld->setFocus();
}

void TdlgUsuarioChgPsw::BeforeShow()
{
    // No record is edited: the stored password never reaches the client.
}

// The comparison is exact, with no trimming and no regard to length, so two empty entries match
// here.
void TdlgUsuarioChgPsw::PostData()
{
    TDataBaseDialog::PostData();
    if (m_edUsrPswConfirm->text() != m_edUsrPswNew->text())
        RaiseCliError(QStringLiteral("La contraseña y la confirmación no coinciden."));
}

void TdlgUsuarioChgPsw::ApplyData(bool& Handled)
{
    const PasswordChanger& changer = UsuarioChgPswUnit::installedChanger();
    if (!changer)
        RaiseCliError(QStringLiteral("El cambio de contraseña no está disponible."));
    // The server answers "La contraseña anterior no coincide." for a wrong one.
    changer(m_edUsrPswOld->text(), m_edUsrPswNew->text());
    // Reached only when the function returned normally. If it throws, Handled keeps its value and
    // the base step is skipped.
    Handled = true;
    TDataBaseDialog::ApplyData(Handled);
}

#include "moc_uUsuarioChgPsw.cpp"
