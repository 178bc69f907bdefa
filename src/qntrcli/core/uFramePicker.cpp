/*
 * Drives a code box and a name box for descendants that supply the lookup itself. Key and focus
 * events of the code box arrive in eventFilter: Enter goes through codeEnter to CodeEnter, and
 * leaving goes to CodeLeft. Descendants answer with ShowChosen and FireChange, while Chosen and
 * LoadedCode tell this class what to do with the focus and the text. Exceptions from the box's
 * events are caught here, because they must not travel through Qt's event dispatch.
 */
#include "qntrcli/core/uFramePicker.h"

#include "vcl/ExceptionHandler.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

TfrmPicker::TfrmPicker(QWidget* parent, const QString& Caption, const QString& LabelName, const QString& CodeName,
                       const QString& NameName)
    : TFrame(parent)
{
    m_label = CreateComponent<TLabel>(LabelName, Caption, this);
    m_codeEdit = CreateComponent<TButtonEdit>(CodeName, this);
    m_codeEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_codeEdit->OnButtonClick = [this](TButtonEdit&, int) {
        try {
            CodeButtonClick();
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
    m_codeEdit->installEventFilter(this);
    m_label->setBuddy(m_codeEdit);
    m_nameEdit = CreateComponent<TButtonEdit>(NameName, this);
    m_nameEdit->SetReadOnly(true);
    m_nameEdit->SetButtonsVisible(false);
    m_nameEdit->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_codeEdit, 1);
    layout->addWidget(m_nameEdit, 3);
}

void TfrmPicker::SetReadOnly(bool Value)
{
    if (Value == m_readOnly)
        return;
    m_readOnly = Value;
    m_label->setEnabled(!Value);
    m_codeEdit->setEnabled(!Value);
    m_nameEdit->setEnabled(!Value);
}

void TfrmPicker::FireChange()
{
    // An empty std::function throws when called, so a host that sets no handler needs this test.
    if (OnChange)
        OnChange(*this, Chosen());
}

void TfrmPicker::ShowChosen(const QString& Code, const QString& Name)
{
    m_codeEdit->setText(Code);
    m_nameEdit->setText(Name);
    // A long name is known by its start, which setText scrolls away.
    m_nameEdit->setCursorPosition(0);
}

void TfrmPicker::showEvent(QShowEvent* event)
{
    TFrame::showEvent(event);
    // Enter here is the frame's: ahead of the owner's key control, which
    // would move the focus before the code is looked up.
    m_codeEdit->removeEventFilter(this);
    // Qt runs the filter installed last first, so installing it again on each show puts this one
    // ahead of those added since.
    m_codeEdit->installEventFilter(this);
}

bool TfrmPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_codeEdit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                try {
                    codeEnter();
                } catch (...) {
                    HandleException(std::current_exception());
                }
                // Returning true consumes the key, even after a failed lookup, so neither the box
                // nor a later filter acts on it.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut
                   && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            // The picker a lookup opens takes the focus only for a while.
            const QString typed = m_codeEdit->text().trimmed();
            if (!typed.isEmpty() && typed != LoadedCode()) {
                try {
                    CodeLeft(typed);
                } catch (...) {
                    HandleException(std::current_exception());
                }
            }
            // Runs after CodeLeft whether it succeeded or threw. With 1900 loaded and 5000 typed,
            // the box ends on 5000 if the lookup loaded that code, and on 1900 otherwise.
            m_codeEdit->setText(LoadedCode());
        }
    }
    return TFrame::eventFilter(watched, event);
}

// Blank text and the code already loaded cause no lookup. An exception from CodeEnter passes to
// the caller, so a save can stop on it.
void TfrmPicker::LookUpTypedCode()
{
    const QString typed = m_codeEdit->text().trimmed();
    if (!typed.isEmpty() && typed != LoadedCode())
        CodeEnter(typed);
}

void TfrmPicker::codeEnter()
{
    // Taken before the lookup and only compared afterwards; a different focus widget then means a
    // change handler has moved the focus.
    const QWidget* focused = window()->focusWidget();
    LookUpTypedCode();
    // Otherwise the key stays with the box, and so does the focus; a host
    // that sent the focus on from its change handler keeps it there.
    if ((m_codeEdit->text().trimmed().isEmpty() || Chosen()) && window()->focusWidget() == focused)
        moveFocusOn();
}

void TfrmPicker::moveFocusOn()
{
    QWidget* form = window();
    // The focus chain is a ring, so coming back to the code box ends the search and leaves the
    // focus where it is.
    for (QWidget* next = m_codeEdit->nextInFocusChain(); next && next != m_codeEdit; next = next->nextInFocusChain()) {
        // The whole TabFocus bit is required: StrongFocus contains it, while ClickFocus and the
        // name box's NoFocus do not.
        if (next->window() == form && next->isEnabled() && next->isVisible()
            && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

#include "moc_uFramePicker.cpp"
