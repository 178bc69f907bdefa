/*
 * Shows a form's stored help text read-only and offers a link to a web page when the form row
 * names one. The text reaches the screen through data binding, while the address is read from the
 * row by helpUrl each time it is needed. The link action drives the button: FormCreate decides its
 * visibility once, its update callback decides whether it is enabled, and running it goes through
 * OpenHelpUrl, which checks the address before passing it to the desktop. The form row is not
 * owned and must outlive the dialog.
 */
#include "qntrcli/core/uFrmHelpContext.h"

#include "vcl/Actions.h"
#include "midas/ClientDataSet.h"
#include "qntrcli/core/DMIImages.h"
#include "midas/DataLink.h"
#include "common/Exceptions.h"
#include "vcl/FieldDataLink.h"
#include "vcl/ImageList.h"
#include "vcl/Memos.h"
#include "vcl/StdControls.h"
#include "qntrcli/core/uDMI.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

bool IsOpenableHelpUrl(const QString& url)
{
    // fromUserInput completes what a person would type: a bare host name gets the http scheme and
    // passes, while an absolute local path becomes a file address and is refused by the scheme
    // test. Blank text gives an invalid address and is refused too.
    const QUrl parsed = QUrl::fromUserInput(url.trimmed());
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void OpenHelpUrl(const QString& url)
{
    // The check sits here, not only in the dialog, so every caller of this function gets it.
    if (!IsOpenableHelpUrl(url))
        throw Exception(QStringLiteral("La dirección de la ayuda no es una página web (http o https): %1").arg(url.trimmed()));
    // Parsed with the same trimming and completion as in the check, so that the address opened is
    // exactly the one tested.
    QDesktopServices::openUrl(QUrl::fromUserInput(url.trimmed()));
}

TdlgFrmHelpContext::TdlgFrmHelpContext(QWidget* owner, TClientDataSet* formRow)
    : TBaseDialog(owner)
    , m_formRow(formRow)
{
    m_dsForm = CreateComponent<TDataSource>(QStringLiteral("dsForm"), this);
    m_dsForm->SetDataSet(formRow);
    m_acHelpLink = CreateAction(QStringLiteral("acHelpLink"), QStringLiteral("Más ayuda"));
    m_acHelpLink->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    m_acHelpLink->SetHint(QStringLiteral("Obtener más ayuda acerca de este tema..."));
    ActionList()->SetImages(DMI().iDataBase);
    m_acHelpLink->SetImageIndex(DMIImages::dbHelpLink);
    m_acHelpLink->SetOnExecute([this](TAction&) { openHelpLink(); });
    // Evaluated again at each action update, so the link goes disabled if the row closes or its
    // address becomes empty while the dialog is open.
    m_acHelpLink->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(m_formRow && m_formRow->Active() && !helpUrl().isEmpty());
    });

    auto* layout = new QHBoxLayout(ClientArea());
    m_pnlLeft = new QWidget(ClientArea());
    m_pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto* leftLayout = new QVBoxLayout(m_pnlLeft);
    m_imgHelp = new QLabel(m_pnlLeft);
    m_imgHelp->setObjectName(QStringLiteral("imgHelp"));
    m_imgHelp->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    leftLayout->addWidget(m_imgHelp);
    leftLayout->addStretch(1);
    m_btnLinkWeb = CreateComponent<TButton>(QStringLiteral("btnLinkWeb"), m_pnlLeft);
    // The button takes its state and its click from the action, so nothing is connected to the
    // button itself.
    m_btnLinkWeb->SetAction(m_acHelpLink);
    m_btnLinkWeb->setFlat(true);
    leftLayout->addWidget(m_btnLinkWeb);
    layout->addWidget(m_pnlLeft);

    m_pnlBody = new QWidget(ClientArea());
    m_pnlBody->setObjectName(QStringLiteral("pnlBody"));
    auto* bodyLayout = new QVBoxLayout(m_pnlBody);
    m_reFormHelp = CreateComponent<TDBRichEdit>(QStringLiteral("reFormHelp"), m_pnlBody);
    m_reFormHelp->setFrameShape(QFrame::NoFrame);
    // The help text takes no keyboard focus, so no caret is placed in it.
    m_reFormHelp->setFocusPolicy(Qt::NoFocus);
    m_reFormHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_reFormHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_reFormHelp->DataBinding()->SetDataField(QStringLiteral("FRM_HELP"));
    m_reFormHelp->DataBinding()->SetDataSource(m_dsForm);
    bodyLayout->addWidget(m_reFormHelp);
    layout->addWidget(m_pnlBody, 1);
    resize(560, 380);
}

void TdlgFrmHelpContext::FormCreate()
{
    // Set ahead of the base FormCreate so that the flag is already in place when that runs.
    SetUsePermissions(false);
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Ayuda rápida"));
    SetViewOnly(true);
    m_reFormHelp->SetReadOnly(true);
    // Through the action: the button follows it whenever the action changes.
    m_acHelpLink->SetVisible(!helpUrl().isEmpty());
    // No visible buttons: Esc closes.
    pnlBottom()->hide();
}

// Gives an empty string for no row, a closed row, a missing column or a blank value, so callers
// test a single condition. Trimming makes an address of spaces count as none.
QString TdlgFrmHelpContext::helpUrl() const
{
    if (!m_formRow || !m_formRow->Active())
        return {};
    const TField* field = m_formRow->FindField(QStringLiteral("FRM_HELP_URL"));
    return field ? field->AsString().trimmed() : QString();
}

void TdlgFrmHelpContext::openHelpLink()
{
    // Raises when the stored address is not a web page; the action's update callback tests only
    // that it is not empty.
    OpenHelpUrl(helpUrl());
}

#include "moc_uFrmHelpContext.cpp"
