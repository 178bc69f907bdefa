/*
 * Asks for a user name and password and hands them to the main data module, which opens the
 * session. Three callbacks on that module write the login's progress into the status label, in the
 * order connect, authenticate, check notifications. FormCreate installs them, so the main module
 * must exist by then, and FormDestroy or the destructor takes them off. A failed attempt resets
 * the dialog for another try; success closes it with mrOk.
 */
#include "qntrcli/core/uLogin.h"

#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uMD.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <exception>

namespace LoginUnit {

const int BannerWidth = 360;
const int BannerHeight = 64;

const QString StatusConnecting = QStringLiteral("Iniciando...");
const QString StatusAuthenticating = QStringLiteral("Autenticando...");
const QString StatusCheckingNotifications = QStringLiteral("Chequeando notificaciones...");

} // namespace LoginUnit

// The key is sized from the height alone, so the width changes only the gradient and the room
// around it. At 360 by 64 the ring is centred at (38.4, 32) with radius 13.44, the shaft runs from
// x 51.84 to 109.44, and its two teeth drop 11.52 and 7.68.
QPixmap LoginBannerPicture(int width, int height)
{
    QPixmap picture(width, height);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0.0, QColor(0x1F, 0x4E, 0x8C));
    sky.setColorAt(1.0, QColor(0xA6, 0xCA, 0xF0));
    painter.fillRect(picture.rect(), sky);
    // A key: the ring and its bit, at the left of the band.
    const qreal ring = height * 0.42;
    const QPointF centre(height * 0.6, height / 2.0);
    painter.setPen(QPen(Qt::white, height / 12.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, ring / 2, ring / 2);
    const qreal shaftStart = centre.x() + ring / 2;
    const qreal shaftEnd = shaftStart + height * 0.9;
    painter.drawLine(QPointF(shaftStart, centre.y()), QPointF(shaftEnd, centre.y()));
    painter.drawLine(QPointF(shaftEnd, centre.y()), QPointF(shaftEnd, centre.y() + height * 0.18));
    painter.drawLine(QPointF(shaftEnd - height * 0.2, centre.y()),
                     QPointF(shaftEnd - height * 0.2, centre.y() + height * 0.12));
    return picture;
}

TdlgLogin::TdlgLogin(QWidget* owner)
    : TBaseDialog(owner)
{
    using namespace LoginUnit;
    m_imgBanner = CreateComponent<QLabel>(QStringLiteral("imgBanner"), ClientArea());
    m_imgBanner->setPixmap(LoginBannerPicture(BannerWidth, BannerHeight));
    m_lbUsrName = CreateComponent<TLabel>(QStringLiteral("lbUsrName"), QStringLiteral("Usuario :"), ClientArea());
    m_edUsrName = CreateComponent<TTextEdit>(QStringLiteral("edUsrName"), ClientArea());
    m_lbUsrPsw = CreateComponent<TLabel>(QStringLiteral("lbUsrPsw"), QStringLiteral("Contraseña :"), ClientArea());
    m_edUsrPsw = CreateComponent<TTextEdit>(QStringLiteral("edUsrPsw"), ClientArea());
    m_edUsrPsw->SetPasswordChars(true);
    m_lbUsrName->setBuddy(m_edUsrName);
    m_lbUsrPsw->setBuddy(m_edUsrPsw);

    auto* layout = new QVBoxLayout(ClientArea());
    // No margin here lets the banner reach the edges; the field grid sets its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imgBanner);
    auto* fields = new QGridLayout();
    fields->setContentsMargins(24, 12, 24, 6);
    fields->addWidget(m_lbUsrName, 0, 0);
    fields->addWidget(m_edUsrName, 0, 1);
    fields->addWidget(m_lbUsrPsw, 1, 0);
    fields->addWidget(m_edUsrPsw, 1, 1);
    layout->addLayout(fields);

    // The status goes at the left of the button bar, wide enough for its
    // longest text: it is painted at once, before a layout could widen it.
    m_lbIniSession = CreateComponent<TLabel>(QStringLiteral("lbIniSession"), QString(), pnlBottom());
    m_lbIniSession->setMinimumWidth(m_lbIniSession->fontMetrics().horizontalAdvance(StatusCheckingNotifications));
    if (auto* buttons = qobject_cast<QHBoxLayout*>(pnlBottom()->findChild<QWidget*>(QStringLiteral("pnlButtons"))->layout()))
        buttons->insertWidget(0, m_lbIniSession, 1);

    acOk()->SetOnExecute([this](TAction&) { acOkExecute(); });
    m_edUsrName->setFocus();
}

// Covers a dialog destroyed without FormDestroy; after FormDestroy the cleared pointer makes this
// second call do nothing.
TdlgLogin::~TdlgLogin()
{
    removeHooks();
}

void TdlgLogin::FormCreate()
{
    // No session exists yet to read permissions with.
    SetUsePermissions(false);
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Inicio de sesión"));
    m_lbIniSession->clear();
    installHooks();
}

void TdlgLogin::FormDestroy()
{
    removeHooks();
    TBaseDialog::FormDestroy();
}

// Each hook holds one handler, so this replaces whatever was set before, and removal leaves it
// empty instead of restoring that. The module is remembered in a QPointer, which turns null by
// itself if the module is destroyed first.
void TdlgLogin::installHooks()
{
    using namespace LoginUnit;
    TMD& module = MD();
    module.OnBeforeConnect = [this](TMD&) { showStatus(StatusConnecting); };
    module.OnAfterConnect = [this](TMD&) { showStatus(StatusAuthenticating); };
    module.OnBeforeNotifCheck = [this](TMD&) { showStatus(StatusCheckingNotifications); };
    m_hookedModule = &module;
}

void TdlgLogin::removeHooks()
{
    // The module outlives the dialog: its hooks must not call a freed one.
    if (!m_hookedModule)
        return;
    m_hookedModule->OnBeforeConnect = nullptr;
    m_hookedModule->OnAfterConnect = nullptr;
    m_hookedModule->OnBeforeNotifCheck = nullptr;
    m_hookedModule.clear();
}

void TdlgLogin::showStatus(const QString& text)
{
    m_lbIniSession->setText(text);
    // The connection and the server calls block the event loop.
    m_lbIniSession->repaint();
}

void TdlgLogin::enableInput(bool enabled)
{
    // The list type is spelled out because the labels and edits have different pointer types.
    for (QWidget* control : std::initializer_list<QWidget*>{m_lbUsrName, m_lbUsrPsw, m_edUsrName, m_edUsrPsw})
        control->setEnabled(enabled);
    acOk()->SetEnabled(enabled);
    acCancel()->SetEnabled(enabled);
    repaint();
}

// There are three outcomes: true closes the dialog with the input still disabled, false enables it
// again without a message, and an exception enables it again with one. A name the module refuses
// as a profile folder, such as "..", fails before the first status text appears.
void TdlgLogin::acOkExecute()
{
    enableInput(false);
    QString failure;
    try {
        if (MD().Login(m_edUsrName->text(), m_edUsrPsw->text())) {
            SetModalResult(mrOk);
            return;
        }
    } catch (...) {
        // Only the text is kept, so the warning comes after the input is enabled and the password
        // selected.
        failure = ExceptionMessage(std::current_exception());
    }
    // Refused, or the server opened no session: the user tries again.
    m_lbIniSession->clear();
    // Enabled before the focus moves, since Qt gives no focus to a disabled widget.
    enableInput(true);
    m_edUsrPsw->setFocus();
    // The refused password is selected, so the clerk types the next one over it.
    m_edUsrPsw->selectAll();
    if (!failure.isEmpty())
        MsgWarning(failure);
}

#include "moc_uLogin.cpp"
