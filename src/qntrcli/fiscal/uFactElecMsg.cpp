/*
 * Shows the outcome of a request in a small modal dialog. The constructor builds both pictures,
 * the title label and the message box, and the public fields IsError, Title and Text hold what to
 * show. They are filled either by ShowFactElecMsg directly or by SetParams from a parameter list,
 * and BeforeShow then copies them into the controls. They must therefore be set before the form is
 * shown, because later changes are not picked up.
 */
#include "qntrcli/fiscal/uFactElecMsg.h"

#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

TdlgFactElecMsg::TdlgFactElecMsg(QWidget* owner)
    : TCustomWinForm(owner)
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(TBorderIcon::biSystemMenu);
    m_acAceptar = CreateAction(QStringLiteral("acAceptar"), QStringLiteral("&Aceptar"));
    // Escape runs the same action as the button, so both ways of closing return mrOk.
    m_acAceptar->SetShortCut(QKeySequence(Qt::Key_Escape));
    m_acAceptar->SetOnExecute([this](TAction&) { SetModalResult(mrOk); });

    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    // Makes a 32 by 32 label from a standard icon of the current style; both pictures share the
    // same place in the row and BeforeShow hides one.
    const auto picture = [this, top](const char* name, QStyle::StandardPixmap icon) {
        auto* label = new QLabel(top);
        label->setObjectName(QLatin1String(name));
        label->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        return label;
    };
    m_imgError = picture("imgError", QStyle::SP_MessageBoxCritical);
    m_imgOk = picture("imgOk", QStyle::SP_DialogApplyButton);
    topLayout->addWidget(m_imgError);
    topLayout->addWidget(m_imgOk);
    m_lbDescripcion = new QLabel(top);
    m_lbDescripcion->setObjectName(QStringLiteral("lbDescripcion"));
    topLayout->addWidget(m_lbDescripcion, 1);
    layout->addWidget(top);

    m_meMsj = CreateComponent<TMemo>(QStringLiteral("meMsj"), this);
    m_meMsj->setReadOnly(true);
    // Keeps the line breaks of the message as they came; longer lines are reached with the
    // horizontal scroll bar.
    m_meMsj->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_meMsj->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_meMsj->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_meMsj, 1);

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch(1);
    m_btnAceptar = CreateComponent<TButton>(QStringLiteral("btnAceptar"), bottom);
    m_btnAceptar->SetAction(m_acAceptar);
    bottomLayout->addWidget(m_btnAceptar);
    layout->addWidget(bottom);
    // The text does not wrap: wide enough for a reply's sentence a line.
    resize(720, 280);
}

void TdlgFactElecMsg::FormCreate()
{
    // Set before the base FormCreate so that the flag is already in place when that runs.
    SetUsePermissions(false);
    TCustomWinForm::FormCreate();
    SetCaption(QApplication::applicationDisplayName());
}

void TdlgFactElecMsg::SetParams(const Variant& Params)
{
    // Shown without parameters, the opener has set the fields.
    if (!Params.isArray() || Params.array().isEmpty())
        return;
    // The order is error flag, title, text; a shorter list leaves the rest at false or empty.
    IsError = GetParam(Params, 0, Variant(false)).toBool();
    Title = GetParam(Params, 1, Variant(QString())).toString();
    Text = GetParam(Params, 2, Variant(QString())).toString();
}

void TdlgFactElecMsg::BeforeShow()
{
    // The two conditions are opposites, so exactly one picture is visible.
    m_imgError->setVisible(IsError);
    m_imgOk->setVisible(!IsError);
    m_lbDescripcion->setText(Title);
    m_meMsj->clear();
    m_meMsj->setPlainText(Text);
    // On an error the message box takes the focus, so its text can be scrolled or copied from the
    // keyboard at once; on success the button takes it, ready to close.
    if (IsError)
        m_meMsj->setFocus();
    else
        m_btnAceptar->setFocus();
}

void ShowFactElecMsg(bool IsError, const QString& Descripcion, const QString& Mensaje)
{
    auto form = CreateUnownedForm<TdlgFactElecMsg>();
    form->IsError = IsError;
    form->Title = Descripcion;
    form->Text = Mensaje;
    // The empty parameters make SetParams return early, which keeps the three fields just set.
    form->ShowWithParamsNoResult({});
}

#include "moc_uFactElecMsg.cpp"
