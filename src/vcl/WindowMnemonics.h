#pragma once

class QKeySequence;
class QWidget;

// The keyboard letters of a window's own controls (Alt and the letter marked
// with "&" in a caption): buttons, check boxes and links, labels for the
// control they name, and tabs. Qt serves these keys itself, but an MDI child
// window shares them with the main window's menu bar, and there the child's
// letters must win while it is the active window.

// True when an enabled, visible control of window answers keys.
bool WindowHasMnemonic(QWidget& window, const QKeySequence& keys);

// Does what the first such control does for its letter, in the order the
// controls were made: a button or link is pressed (a check box or radio
// button also takes the focus), a label focuses its control, a tab is shown
// and the focus goes into its page.
// False when none answers keys.
bool RunWindowMnemonic(QWidget& window, const QKeySequence& keys);
