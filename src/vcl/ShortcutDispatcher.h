#pragma once

#include <QObject>

class QEvent;
class QKeyEvent;
class TForm;

// The one place where action shortcuts are served: a key goes to the modal
// form when one runs, else to the active form (the active MDI child, or a
// modeless window of its own) and then to the main form. The first of them
// with an enabled action for the key executes it; Ctrl+F4 that none takes
// closes the active MDI child, and Ctrl+F6 (Ctrl+Shift+F6) activates the
// next (previous) one. The active window's own keyboard letters
// (Alt and a caption's marked letter) come before the main window's menu bar
// and actions, and press their buttons at once, in a modal form too. Enter on a focused button presses it (a tool button too), as
// Space does. An open drop-down list or
// menu keeps its keys, a button edit with the focus its picking key, and a
// grid Esc while a cell or a row is being typed in it. Alt and a letter that
// nothing answers is dropped rather than typed into an editor.
class TShortcutDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit TShortcutDispatcher(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Offers the key to the forms in order; true when an action ran.
    bool Dispatch(const QKeyEvent& key);

private:
    // The key a drop-down list took at its shortcut check, until released:
    // the list closes itself there, and the same key then arrives at the box
    // and its window as a key press.
    int m_popupKey = 0;
    quint64 m_popupKeyTime = 0;
};

// The form's first visible action with the key's shortcut runs when enabled;
// true when it ran.
bool FormHandlesShortCut(TForm& form, const QKeyEvent& key);
