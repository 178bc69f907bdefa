/*
 * Builds a modal box with an error icon, a read-only text and one button. The text travels as the
 * first execute parameter: ShowMessage passes it, SetParams keeps it, BeforeShow puts it in the
 * memo and AfterShow empties the memo, while Message still returns the kept copy.
 */
#include "qntrcli/core/uExceptMsg.h"

#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTextOption>
#include <QVBoxLayout>

TdlgExceptMsg::TdlgExceptMsg(QWidget* owner)
    : TCustomWinForm(owner)
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(TBorderIcon::biSystemMenu);
    m_acAceptar = CreateAction(QStringLiteral("acAceptar"), QStringLiteral("Aceptar"));
    // Escape triggers the same action as the button, so both ways of closing end with mrOk.
    m_acAceptar->SetShortCut(QKeySequence(Qt::Key_Escape));
    m_acAceptar->SetOnExecute([this](TAction&) { SetModalResult(mrOk); });

    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    m_imgError = new QLabel(top);
    m_imgError->setObjectName(QStringLiteral("imgError"));
    m_imgError->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    topLayout->addWidget(m_imgError);
    topLayout->addStretch(1);
    layout->addWidget(top);

    m_meMsj = CreateComponent<TMemo>(QStringLiteral("meMsj"), this);
    m_meMsj->setReadOnly(true);
    m_meMsj->setFrameShape(QFrame::Box);
    // A server refusal comes as one long sentence: it wraps to the box, as in
    // the message boxes, instead of running off to the right.
    m_meMsj->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the line, such as a path, breaks in the middle instead of running past
    // the edge.
    m_meMsj->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_meMsj->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_meMsj->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_meMsj->setBackgroundRole(QPalette::Button);
    // The memo alone has a stretch factor, so it takes the extra height when the dialog grows.
    layout->addWidget(m_meMsj, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch(1);
    m_btnAceptar = CreateComponent<TButton>(QStringLiteral("btnAceptar"), bottom);
    m_btnAceptar->SetAction(m_acAceptar);
    bottomLayout->addWidget(m_btnAceptar);
    layout->addWidget(bottom);
    resize(520, 320);
}

void TdlgExceptMsg::ShowMessage(const QString& Message)
{
    Execute<TdlgExceptMsg>({Message});
}

void TdlgExceptMsg::FormCreate()
{
    // Errors are shown before any session exists, and to every user.
    SetUsePermissions(false);
    // The permission flag is already off when the base set-up runs.
    TCustomWinForm::FormCreate();
    SetCaption(QApplication::applicationDisplayName());
}

void TdlgExceptMsg::SetParams(const Variant& Params)
{
    // The empty string is the default for a call that brings no text.
    m_message = GetParam(Params, 0, Variant(QString())).toString();
}

void TdlgExceptMsg::BeforeShow()
{
    m_meMsj->clear();
    m_meMsj->setPlainText(m_message);
}

void TdlgExceptMsg::AfterShow()
{
    m_meMsj->clear();
}

#include "moc_uExceptMsg.cpp"
