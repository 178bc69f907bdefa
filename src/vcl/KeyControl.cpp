#include "vcl/KeyControl.h"

#include "vcl/ExceptionHandler.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>

namespace KeyControlUnit {

bool takesTabFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool isPushButton(const QWidget* widget)
{
    // Check boxes and radio buttons are editors here; other buttons are pressed by Enter.
    return qobject_cast<const QAbstractButton*>(widget) && !qobject_cast<const QCheckBox*>(widget)
        && !qobject_cast<const QRadioButton*>(widget);
}

// The widget that stands for an editor: a spin box's or combo box's inner line
// edit passes the focus on to its owner.
QWidget* focusOwner(QWidget* widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

} // namespace KeyControlUnit

TKeyControl::TKeyControl(QWidget* form, bool automatic)
    : QObject(form)
    , m_form(form)
{
    if (automatic)
        Refresh();
}

void TKeyControl::Refresh()
{
    if (!m_form)
        return;
    for (QWidget* widget : m_form->findChildren<QWidget*>()) {
        if (KeyControlUnit::takesTabFocus(widget) && !KeyControlUnit::isPushButton(widget)
            && m_form->isAncestorOf(widget))
            Add(widget);
    }
}

void TKeyControl::Add(QWidget* control)
{
    if (!control || Watches(control) || m_excluded.contains(control))
        return;
    m_controls.append(control);
    control->installEventFilter(this);
}

void TKeyControl::Exclude(QWidget* control)
{
    if (!control)
        return;
    m_controls.removeAll(control);
    control->removeEventFilter(this);
    if (!m_excluded.contains(control))
        m_excluded.append(control);
}

bool TKeyControl::Watches(const QWidget* control) const
{
    for (const auto& watched : m_controls) {
        if (watched == control)
            return true;
    }
    return false;
}

bool TKeyControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* control = static_cast<QWidget*>(watched);
    if (OnEnterOnLastControl && KeyControlUnit::focusOwner(control) == lastControl()) {
        // A copy: the handler may close the form that owns this. An event
        // filter must not let an exception through Qt's code.
        const auto onLast = OnEnterOnLastControl;
        try {
            if (onLast())
                return true;
        } catch (...) {
            HandleException(std::current_exception());
            return true;
        }
    }
    moveFocusFrom(control);
    return true;
}

QWidget* TKeyControl::lastControl() const
{
    QWidget* form = m_form;
    if (!form)
        return nullptr;
    QList<QWidget*> owners;
    for (const auto& watched : m_controls) {
        // A grid or list is no field: Enter there never ends the dialog.
        if (watched && watched->isVisible() && watched->isEnabled() && !qobject_cast<QAbstractItemView*>(watched))
            owners.append(KeyControlUnit::focusOwner(watched));
    }
    QWidget* last = nullptr;
    for (QWidget* next = form->nextInFocusChain(); next && next != form; next = next->nextInFocusChain()) {
        if (owners.contains(next))
            last = next;
    }
    return last;
}

void TKeyControl::moveFocusFrom(QWidget* control)
{
    QWidget* start = KeyControlUnit::focusOwner(control);
    QWidget* form = m_form;
    // The focus chain runs through the whole window; the next enabled, visible
    // control taking Tab focus is the one Tab would reach. An MDI child's
    // controls share their window with the main form's: only the child's count.
    for (QWidget* next = start->nextInFocusChain(); next && next != start; next = next->nextInFocusChain()) {
        if (form && form->isAncestorOf(next) && next->isEnabled() && next->isVisible()
            && KeyControlUnit::takesTabFocus(next) && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

#include "moc_KeyControl.cpp"
