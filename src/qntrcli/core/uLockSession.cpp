/*
 * Asks for the password of a session that stays open and turns the user's answer into a modal
 * result. The constructor builds the widgets and the photo dataset, FormCreate sets the captions,
 * and InitForm fills in the session's user and asks for the photo. Both the photo's connection and
 * the password check come from the main data module, so MD() must exist by then. A refused
 * password keeps the dialog open; a connection lost during the check closes it with mrAbort.
 */
#include "qntrcli/core/uLockSession.h"

#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "common/Exceptions.h"
#include "midas/ConnectionErrors.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "midas/Params.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <exception>

namespace LockSessionUnit {

const int PictureSize = 81;
// The platform's clSkyBlue.
const QColor SkyBlue(0xA6, 0xCA, 0xF0);

} // namespace LockSessionUnit

QPixmap DefaultUserPicture(int size)
{
    QPixmap picture(size, size);
    picture.fill(QColor(0xE4, 0xEC, 0xF5));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x7A, 0x8E, 0xA8));
    // A head and shoulders.
    const qreal head = size * 0.36;
    painter.drawEllipse(QRectF((size - head) / 2, size * 0.14, head, head));
    // The shoulders are an ellipse that runs past the bottom edge, where the pixmap cuts it: for
    // 81 it starts at y 45.36 and would end at 102.06.
    painter.drawEllipse(QRectF(size * 0.16, size * 0.56, size * 0.68, size * 0.7));
    return picture;
}

TdlgLockSession::TdlgLockSession(QWidget* owner)
    : TBaseDialog(owner)
    , m_shcMDU(nullptr, QStringLiteral("rdmMDU"))
{
    using namespace LockSessionUnit;
    QPalette sky = palette();
    sky.setColor(QPalette::Window, SkyBlue);
    setPalette(sky);
    setAutoFillBackground(true);

    m_imgUsr = CreateComponent<QLabel>(QStringLiteral("imgUsr"), ClientArea());
    m_imgUsr->setFixedSize(PictureSize, PictureSize);
    m_imgUsr->setScaledContents(true);
    m_imgUsr->setFrameShape(QFrame::StyledPanel);
    showDefaultPicture();

    m_lbUsrName = CreateComponent<TLabel>(QStringLiteral("lbUsrName"), QString(), ClientArea());
    m_lbUsrName->setAlignment(Qt::AlignCenter);
    QFont bold = m_lbUsrName->font();
    bold.setBold(true);
    m_lbUsrName->setFont(bold);
    // A label paints no background of its own by default, so the white Window colour set below
    // would not show without this.
    m_lbUsrName->setAutoFillBackground(true);
    QPalette white = m_lbUsrName->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_lbUsrName->setPalette(white);

    m_lbPassword = CreateComponent<TLabel>(QStringLiteral("lbPassword"), QStringLiteral("Contraseña :"), ClientArea());
    m_edUsrPsw = CreateComponent<TTextEdit>(QStringLiteral("edUsrPsw"), ClientArea());
    m_edUsrPsw->SetPasswordChars(true);
    m_lbPassword->setBuddy(m_edUsrPsw);

    auto* layout = new QHBoxLayout(ClientArea());
    layout->addWidget(m_imgUsr, 0, Qt::AlignTop);
    auto* body = new QGridLayout();
    body->addWidget(m_lbUsrName, 0, 0, 1, 2);
    body->addWidget(m_lbPassword, 1, 0);
    body->addWidget(m_edUsrPsw, 1, 1);
    body->setRowStretch(2, 1);
    layout->addLayout(body, 1);

    acOk()->SetOnExecute([this](TAction&) { acOkExecute(); });
    acOk()->SetOnUpdate([this](TAction& action) { action.SetEnabled(!m_edUsrPsw->text().isEmpty()); });
    m_acChangeUsr = CreateAction(QStringLiteral("acChangeUsr"), QStringLiteral("Cambiar Usuario..."));
    m_acChangeUsr->SetHint(QStringLiteral("Reiniciar el sistema y permitir iniciar sesión nuevamente"));
    m_acChangeUsr->SetOnExecute([this](TAction&) { SetModalResult(mrRetry); });

    // The button reads differently from its action, so it runs it by hand.
    m_btnChangeUsr = CreateComponent<TButton>(QStringLiteral("btnChangeUsr"), pnlBottom());
    m_btnChangeUsr->setText(QStringLiteral("Cambiar &Usuario..."));
    m_btnChangeUsr->setToolTip(m_acChangeUsr->Hint());
    m_btnChangeUsr->setFocusPolicy(Qt::NoFocus);
    connect(m_btnChangeUsr, &QPushButton::clicked, this, [this] { m_acChangeUsr->Execute(); });
    if (auto* buttons = qobject_cast<QHBoxLayout*>(pnlBottom()->findChild<QWidget*>(QStringLiteral("pnlButtons"))->layout()))
        buttons->insertWidget(0, m_btnChangeUsr);

    m_tbUsrImagen = CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsrImagen"), this);
    m_tbUsrImagen->SetRemoteServer(&m_shcMDU);
    m_tbUsrImagen->SetProviderName(QStringLiteral("prUsrImagen"));
    m_tbUsrImagen->Params().CreateParam(ftInteger, QStringLiteral("BZO_ID"), TParamType::Input);
    m_tbUsrImagen->Params().CreateParam(ftInteger, QStringLiteral("USR_ID"), TParamType::Input);
}

TdlgLockSession::~TdlgLockSession() = default;

void TdlgLockSession::FormCreate()
{
    SetUsePermissions(false);
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Sesión bloqueada"));
    acOk()->SetCaption(QStringLiteral("&Desbloquear"));
    acOk()->SetHint(QStringLiteral("Desbloquear la sesión activa con la contraseña ingresada"));
    acCancel()->SetCaption(QStringLiteral("&Cerrar"));
    acCancel()->SetHint(QStringLiteral("Salir del sistema"));
}

// A session without a positive user ID leaves the name blank and the default picture in place.
// Otherwise the name and the focus are set before the photo is requested, so they do not depend on
// its loading.
void TdlgLockSession::InitForm()
{
    TBaseDialog::InitForm();
    const TUserSession& session = ::UserSession();
    if (session.UsrID <= 0)
        return;
    m_lbUsrName->setText(session.UsrName);
    m_edUsrPsw->setFocus();
    LoadUserImage(session.UsrID);
}

// The repaint is immediate because acOkExecute makes a blocking server call right after disabling
// the controls, and a queued paint would wait until it ended.
void TdlgLockSession::EnableInput(bool Value)
{
    m_lbPassword->setEnabled(Value);
    m_edUsrPsw->setEnabled(Value);
    acOk()->SetEnabled(Value);
    acCancel()->SetEnabled(Value);
    repaint();
}

void TdlgLockSession::showDefaultPicture()
{
    m_imgUsr->setPixmap(DefaultUserPicture(LockSessionUnit::PictureSize));
    m_showsDefaultPicture = true;
}

void TdlgLockSession::LoadUserImage(int UsrID)
{
    if (UsrID <= 0)
        return;
    m_tbUsrImagen->Close();
    // Runs on each way out after this point, the rethrow included, so the dataset does not stay
    // open once the picture is set.
    const auto closeAtEnd = qScopeGuard([this] { m_tbUsrImagen->Close(); });
    try {
        // Taken from the main module at load time rather than in the constructor, so the photo
        // uses the connection the broker has now.
        m_shcMDU.SetParentConnection(MD().SharedConnectionParent());
        m_tbUsrImagen->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(UsrID);
        m_tbUsrImagen->Open();
    } catch (const EConnectionLost&) {
        // The session went with the connection: no lock to show, the login follows.
        throw;
    } catch (const Exception&) {
        // Without the photo the lock still has to show: the default picture stays.
        return;
    }
    if (m_tbUsrImagen->IsEmpty())
        return;
    QPixmap photo;
    const TField* image = m_tbUsrImagen->FindField(QStringLiteral("IMAGEN"));
    // Set only once a row exists; with no row the default picture stays and so does its flag. A
    // missing field, a null value or bytes that Qt cannot decode clear the box instead of showing
    // a photo.
    m_showsDefaultPicture = false;
    if (image && !image->IsNull() && photo.loadFromData(image->AsBytes()))
        m_imgUsr->setPixmap(photo);
    else
        m_imgUsr->clear();
}

// Success and a lost connection end the dialog and return with the input still disabled; a wrong
// password or another error falls through to the common tail, which enables it again.
void TdlgLockSession::acOkExecute()
{
    EnableInput(false);
    QString failure;
    try {
        const TUserSession& session = ::UserSession();
        if (MD().CallUnlockSession(session.SID, session.UsrID, m_edUsrPsw->text())) {
            SetModalResult(mrOk);
            return;
        }
        failure = QStringLiteral("La contraseña no es correcta.");
    } catch (const EConnectionLost&) {
        // The session went with the connection, so no password unlocks it
        // here: the main window says so and leads the clerk to log in again,
        // keeping the open windows and what they hold.
        SetModalResult(mrAbort);
        HandleException(std::current_exception());
        return;
    } catch (...) {
        // Keeps just the text of whatever else was thrown, so the message appears after the input
        // is usable again.
        failure = ExceptionMessage(std::current_exception());
    }
    // Must come before setFocus, since Qt gives no focus to a disabled widget.
    EnableInput(true);
    m_edUsrPsw->setFocus();
    // The refused password is selected, so the clerk types the next one over it.
    m_edUsrPsw->selectAll();
    if (!failure.isEmpty())
        MsgError(failure);
}

#include "moc_uLockSession.cpp"
