#include "vcl/TextEdits.h"

#include "vcl/ExceptionHandler.h"
#include "common/Exceptions.h"

#include <QAction>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>

TTextEdit::TTextEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void TTextEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void TTextEdit::SetLockedByData(bool locked)
{
    m_lockedByData = locked;
    applyReadOnly();
}

TMaskEdit::TMaskEdit(QWidget* parent)
    : TTextEdit(parent)
{
}

void TMaskEdit::CheckMask(const QString& text, const QString& what) const
{
    if (m_editMask.isEmpty() || text.isEmpty())
        return;
    const QRegularExpression mask(m_editMask);
    if (!mask.isValid())
        throw Exception(QStringLiteral("La máscara de edición de %1 no es válida: %2").arg(what, m_editMask));
    if (!mask.match(text).hasMatch())
        throw Exception(QStringLiteral("El valor \"%1\" no tiene el formato esperado para %2.").arg(text, what));
}

TCurrencyEdit::TCurrencyEdit(QWidget* parent)
    : TTextEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

TDateEdit::TDateEdit(QWidget* parent)
    : TTextEdit(parent)
{
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
}

TButtonEdit::TButtonEdit(QWidget* parent)
    : TTextEdit(parent)
{
    AddButton(QStringLiteral("..."));
}

int TButtonEdit::AddButton(const QString& caption)
{
    auto* button = addAction(QIcon(), QLineEdit::TrailingPosition);
    button->setText(caption);
    button->setToolTip(caption);
    const int index = static_cast<int>(m_buttons.size());
    m_buttons.append(button);
    connect(button, &QAction::triggered, this, [this, index] {
        if (!OnButtonClick)
            return;
        try {
            OnButtonClick(*this, index);
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
    return index;
}

void TButtonEdit::SetButtonsVisible(bool visible)
{
    for (QAction* button : std::as_const(m_buttons))
        button->setVisible(visible);
}

THyperLinkEdit::THyperLinkEdit(QWidget* parent)
    : TTextEdit(parent)
{
    OnStartClick = [](THyperLinkEdit& sender) {
        const QUrl url = QUrl::fromUserInput(sender.text().trimmed());
        if (url.isValid() && !sender.text().trimmed().isEmpty())
            QDesktopServices::openUrl(url);
    };
}

void THyperLinkEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    startClick();
    event->accept();
}

void THyperLinkEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        startClick();
        event->accept();
        return;
    }
    TTextEdit::mousePressEvent(event);
}

void THyperLinkEdit::startClick()
{
    if (!OnStartClick)
        return;
    try {
        OnStartClick(*this);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

#include "moc_TextEdits.cpp"
