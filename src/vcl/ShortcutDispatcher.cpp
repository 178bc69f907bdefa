#include "vcl/ShortcutDispatcher.h"

#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Form.h"
#include "vcl/TextEdits.h"
#include "vcl/WindowMnemonics.h"
#include "vcl/grid/GridTableView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QApplication>

namespace ShortcutDispatcherUnit {

bool isModifierOnly(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_unknown || key == 0;
}

QKeySequence sequenceOf(const QKeyEvent& key)
{
    // The keypad's Enter is the Enter of "Alt+Enter" shortcuts.
    const int code = key.key() == Qt::Key_Enter ? Qt::Key_Return : key.key();
    const auto modifiers = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(code)));
}

// Alt and a letter or digit: the key of a caption's marked letter.
bool isMnemonicKey(const QKeyEvent& key)
{
    const int code = key.key();
    const bool letterOrDigit = (code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9);
    return letterOrDigit && (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

// The window whose own letters come before the main window's menu bar: the
// active one, unless an open menu keeps the keys. A modal form's letters are
// served here too: Qt would press its button a moment later, and the keys
// typed meanwhile would go to the page the button was leaving.
TForm* mnemonicWindow()
{
    TApplication* application = TApplication::Instance();
    if (!application || QApplication::activePopupWidget())
        return nullptr;
    if (QApplication::activeModalWidget())
        return application->ModalForm();
    TForm* active = application->ActiveForm();
    return active != application->MainForm() ? active : nullptr;
}

bool runMnemonic(const QKeyEvent& key)
{
    TForm* window = isMnemonicKey(key) ? mnemonicWindow() : nullptr;
    return window && RunWindowMnemonic(*window, sequenceOf(key));
}

// The keys the platform's MDI frame serves for every child window, whether
// or not the child has an action of its own: Ctrl+F4 closes the active
// child, Ctrl+F6 and Ctrl+Shift+F6 go to the next and the previous one.
bool mdiFrameTakesKey(TForm& mainForm, const QKeyEvent& key)
{
    QMdiArea* area = mainForm.MdiArea();
    if (!area || !area->currentSubWindow())
        return false;
    const QKeySequence keys = sequenceOf(key);
    if (keys == QKeySequence(Qt::CTRL | Qt::Key_F4))
        area->closeActiveSubWindow();
    else if (keys == QKeySequence(Qt::CTRL | Qt::Key_F6))
        area->activateNextSubWindow();
    else if (keys == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6))
        area->activatePreviousSubWindow();
    else
        return false;
    return true;
}

// The grid the key is travelling through (from a cell's editor up) keeps it
// while something of the grid is pending: Esc cancels the cell or the row
// typed in place before it cancels the window.
bool gridTakesKey(QObject* watched, const QKeyEvent& key)
{
    for (auto* widget = qobject_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
        if (const auto* grid = qobject_cast<const GridTableView*>(widget))
            return grid->TakesKey(key);
        if (widget->isWindow())
            break;
    }
    return false;
}

// The button the clerk moved onto, when Enter presses it as Space does.
// Check boxes and radio buttons are editors: Enter moves on from them.
QAbstractButton* buttonPressedByEnter(QObject* watched, const QKeyEvent& key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!enter || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !button || !button->isEnabled()
        || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        return nullptr;
    return button;
}

} // namespace ShortcutDispatcherUnit

TShortcutDispatcher::TShortcutDispatcher(QObject* parent)
    : QObject(parent)
{
}

bool TShortcutDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    // An unhandled key travels up from the focus widget to its window and the
    // filter sees each step; offering it again is harmless, since a key that
    // ran an action is consumed at once. A test may also send keys to a widget
    // without the focus.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (QApplication::activePopupWidget()) {
            m_popupKey = key.keyCombination().toCombined();
            m_popupKeyTime = key.timestamp();
            return false;
        }
        // The same key goes on to the box's parents after the list closed.
        if (key.timestamp() != m_popupKeyTime)
            m_popupKey = 0;
        // Taking the key from Qt's shortcuts: it then comes as a key press,
        // which runs the active window's letter before the menu bar sees it.
        TForm* window = ShortcutDispatcherUnit::isMnemonicKey(key) ? ShortcutDispatcherUnit::mnemonicWindow() : nullptr;
        if (window && WindowHasMnemonic(*window, ShortcutDispatcherUnit::sequenceOf(key))) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyRelease)
        m_popupKey = 0;
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (ShortcutDispatcherUnit::isModifierOnly(key.key()))
        return false;
    // An open drop-down list or menu keeps its keys: Esc closes the list, not
    // the dialog under it, also when the list closed before the key press.
    if (QApplication::activePopupWidget() || m_popupKey == key.keyCombination().toCombined())
        return false;
    if (QAbstractButton* button = ShortcutDispatcherUnit::buttonPressedByEnter(watched, key)) {
        // What the button runs shows its own failures, as a click's does.
        button->click();
        return true;
    }
    // So does a button edit with the focus its picking key: F4 there picks.
    if (const auto* edit = qobject_cast<const TButtonEdit*>(QApplication::focusWidget());
        edit && edit->TakesKey(key))
        return false;
    if (ShortcutDispatcherUnit::gridTakesKey(watched, key))
        return false;
    // An event filter must not let an exception through Qt's code.
    try {
        if (Dispatch(key))
            return true;
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
    // Alt and a letter reach here only when no control's letter, menu or
    // action answered them: they are a command that missed, not text, and
    // an editor would otherwise type the letter.
    return ShortcutDispatcherUnit::isMnemonicKey(key);
}

bool TShortcutDispatcher::Dispatch(const QKeyEvent& key)
{
    TApplication* application = TApplication::Instance();
    if (!application)
        return false;
    // A modal window keeps the keys to itself, whether it is a form or not.
    if (QApplication::activeModalWidget()) {
        TForm* modal = application->ModalForm();
        return modal && (FormHandlesShortCut(*modal, key) || ShortcutDispatcherUnit::runMnemonic(key));
    }
    const QPointer<TForm> mainForm = application->MainForm();
    const QPointer<TForm> active = application->ActiveForm();
    if (active && FormHandlesShortCut(*active, key))
        return true;
    if (ShortcutDispatcherUnit::runMnemonic(key))
        return true;
    if (mainForm && mainForm != active && FormHandlesShortCut(*mainForm, key))
        return true;
    return mainForm && ShortcutDispatcherUnit::mdiFrameTakesKey(*mainForm, key);
}

bool FormHandlesShortCut(TForm& form, const QKeyEvent& key)
{
    const QKeySequence keys = ShortcutDispatcherUnit::sequenceOf(key);
    for (QObject* component : form.Components()) {
        auto* list = qobject_cast<TActionList*>(component);
        if (!list)
            continue;
        if (TAction* action = list->FindByShortCut(keys))
            return action->Execute();
    }
    return false;
}

#include "moc_ShortcutDispatcher.cpp"
