/*
 * Remembers, when a modal window shows, which window was active, and activates that one again when
 * the modal window hides. Each modal window has its own entry in m_owners, so dialogs opened over
 * dialogs unwind one step at a time.
 */
#include "vcl/ModalFocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TModalFocusReturn::TModalFocusReturn(QObject* parent)
    : QObject(parent)
{
}

bool TModalFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow())
        return false;
    if (type == QEvent::Show) {
        if (!window->isModal())
            return false;
        // The window active when it shows is the one the clerk worked in;
        // without one, the window it belongs to.
        QWidget* owner = QApplication::activeWindow();
        if ((!owner || owner == window) && window->parentWidget())
            owner = window->parentWidget()->window();
        if (owner && owner != window)
            m_owners.insert(window, owner);
        return false;
    }
    // Removes the entry as it reads it; a window that was never recorded gives null, and so does
    // an owner destroyed in the meantime.
    const QPointer<QWidget> owner = m_owners.take(window);
    if (owner && owner->isVisible())
        owner->activateWindow();
    // Never consumes the event, so the window still shows or hides as usual.
    return false;
}

#include "moc_ModalFocusReturn.cpp"
