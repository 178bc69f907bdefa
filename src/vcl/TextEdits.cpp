/*
 * Implements the one-line editors: a plain box on Qt's line edit and variants that check a mask,
 * align to the right, complete dates, carry buttons or open links. Buttons are actions inside the
 * line edit, so clicks and keys both end in the same trigger, which calls the handler the owner
 * assigned. Button and link handlers run inside a catch that passes any exception to
 * HandleException, so that it does not travel up through Qt's event dispatch.
 */
#include "vcl/TextEdits.h"

#include "vcl/ExceptionHandler.h"
#include "common/Exceptions.h"
#include "midas/FieldText.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScopeGuard>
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

bool TTextEdit::AnswersEnter() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&QLineEdit::returnPressed));
}

void TTextEdit::SetLockedByData(bool locked)
{
    // Kept apart from the program's own setting: when the field can be changed again, a box the
    // program made read-only stays read-only.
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
    // A date typed as its digits alone shows with its separators, as it is
    // read: at once when its eight digits are in, else when the box is left.
    // What reads the box then finds the date in the short format.
    const auto separate = [this](bool finished) {
        const QString shown = TypedDateText(text());
        // The inequality spares text that is already right, as setText moves the cursor to the
        // end. While typing, "31122024" qualifies at its eighth character and "311220" waits until
        // the box is left. setText does not emit textEdited, so this does not call itself.
        if (shown != text() && (finished || text().trimmed().size() == 8))
            setText(shown);
    };
    connect(this, &QLineEdit::textEdited, this, [separate] { separate(false); });
    connect(this, &QLineEdit::editingFinished, this, [separate] { separate(true); });
}

namespace TextEditsUnit {

const QString KeyHint = QStringLiteral(" (F4)");

// What a button shows: one glyph, so that it reads at the size of the box.
QString glyphOf(const QString& caption)
{
    if (caption == u"..." || caption.isEmpty())
        return QStringLiteral("\u2026");
    if (caption == u"X")
        return QStringLiteral("\u2715");
    return caption.size() <= 2 ? caption : caption.left(1);
}

QString defaultToolTip(const QString& caption)
{
    if (caption == u"..." || caption.isEmpty())
        return QStringLiteral("Buscar");
    if (caption == u"X")
        return QStringLiteral("Limpiar");
    return caption;
}

QIcon glyphIcon(const QString& glyph, const QFont& font, const QColor& color)
{
    // Drawn at twice the size so that it stays sharp on a scaled screen.
    constexpr int side = 32;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        // The painter must be gone before the pixmap is changed and copied below, hence the inner
        // block.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont bold = font;
        bold.setBold(true);
        // Letters take 24 of the 32 pixels; with the ratio of 2 set below that makes a 16-unit
        // icon with 12-unit letters.
        bold.setPixelSize(side * 3 / 4);
        painter.setFont(bold);
        painter.setPen(color);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    }
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

} // namespace TextEditsUnit

QIcon EditButtonIcon(const QString& caption, const QWidget& edit)
{
    using namespace TextEditsUnit;
    return glyphIcon(glyphOf(caption), edit.font(), edit.palette().color(QPalette::Active, QPalette::Text));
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
    button->setToolTip(TextEditsUnit::defaultToolTip(caption));
    // The button's place in the list is its identity for handlers. Buttons are only appended here,
    // so the index captured below stays right.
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
    // A caller may change a button's caption, tooltip or visibility later.
    connect(button, &QAction::changed, this, [this] { refreshButtons(); });
    refreshButtons();
    return index;
}

void TButtonEdit::SetButtonsVisible(bool visible)
{
    for (QAction* button : std::as_const(m_buttons))
        button->setVisible(visible);
}

void TButtonEdit::SetDefaultButton(int index)
{
    // Not checked here: with an index out of range or of a hidden button, KeyButton falls back to
    // the first visible one.
    m_defaultButton = index;
    refreshButtons();
}

int TButtonEdit::KeyButton() const
{
    // Whether the button is enabled is not looked at, so a disabled default button stops the keys
    // rather than handing them to the next one.
    if (m_defaultButton >= 0 && m_defaultButton < m_buttons.size() && m_buttons.at(m_defaultButton)->isVisible())
        return m_defaultButton;
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i)->isVisible())
            return i;
    return -1;
}

void TButtonEdit::refreshButtons()
{
    using namespace TextEditsUnit;
    // setIcon and setToolTip emit QAction::changed, which is connected to this method; without the
    // flag each would start it again in the middle of the loop.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    const int keyButton = KeyButton();
    for (int i = 0; i < m_buttons.size(); ++i) {
        QAction* button = m_buttons.at(i);
        const QString glyph = glyphOf(button->text());
        // The property remembers which glyph the icon was drawn for, so a change of tooltip or
        // visibility does not redraw it.
        if (button->property("glyph").toString() != glyph || button->icon().isNull()) {
            button->setProperty("glyph", glyph);
            button->setIcon(EditButtonIcon(button->text(), *this));
        }
        QString tip = button->toolTip();
        // The old hint comes off first, so that "Buscar (F4)" does not grow a second one and a
        // button that lost the key loses the hint.
        if (tip.endsWith(KeyHint))
            tip.chop(KeyHint.size());
        if (i == keyButton)
            tip += KeyHint;
        if (tip != button->toolTip())
            button->setToolTip(tip);
    }
}

bool IsEditButtonKey(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_F4 && key.modifiers() == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && key.modifiers() == Qt::AltModifier);
}

bool TButtonEdit::TakesKey(const QKeyEvent& key) const
{
    const int index = IsEditButtonKey(key) ? KeyButton() : -1;
    return index >= 0 && m_buttons.at(index)->isEnabled();
}

void TButtonEdit::keyPressEvent(QKeyEvent* event)
{
    // A key not taken, for want of a visible, enabled button, goes on to the line edit as ordinary
    // input.
    const int index = TakesKey(*event) ? KeyButton() : -1;
    if (index >= 0) {
        m_buttons.at(index)->trigger();
        event->accept();
        return;
    }
    TTextEdit::keyPressEvent(event);
}

void TButtonEdit::changeEvent(QEvent* event)
{
    TTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        // An invalid value removes the property. It then reads as an empty string, which no glyph
        // equals, so the refresh redraws each icon in the new font and colour.
        for (QAction* button : std::as_const(m_buttons))
            button->setProperty("glyph", QVariant());
        refreshButtons();
    }
}

THyperLinkEdit::THyperLinkEdit(QWidget* parent)
    : TTextEdit(parent)
{
    OnStartClick = [](THyperLinkEdit& sender) {
        const QUrl url = LinkOf(sender.text());
        if (url.isValid())
            QDesktopServices::openUrl(url);
    };
}

QUrl THyperLinkEdit::LinkOf(const QString& text)
{
    const QString link = text.trimmed();
    if (link.isEmpty())
        return {};
    // One "@" with no spaces, slashes or colons around it. The colon is barred so that
    // "mailto:name@host" keeps its own scheme and goes through fromUserInput.
    static const QRegularExpression bareMail(QStringLiteral("^[^@\\s/:]+@[^@\\s/:]+$"));
    const QUrl url = bareMail.match(link).hasMatch() ? QUrl(QStringLiteral("mailto:") + link) : QUrl::fromUserInput(link);
    const QString scheme = url.scheme().toLower();
    // Tested after the parsing, because fromUserInput can itself make a file address out of a
    // plain path.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return {};
    return url;
}

void THyperLinkEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class is not called, so a double click does not select a word.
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
