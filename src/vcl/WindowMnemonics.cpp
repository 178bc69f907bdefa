/*
 * Finds the control of a window that answers an Alt letter and does what that letter asks of it.
 * Asking and running go through the same search, which stops at the first match, so both agree as
 * long as the controls do not change in between. The search also settles which tab is meant.
 */
#include "vcl/WindowMnemonics.h"

#include "vcl/PageControl.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <optional>

namespace WindowMnemonicsUnit {

struct MnemonicTarget
{
    QWidget* control = nullptr;
    int tab = -1;
};

// Qt counts hidden or disabled parents too, so controls on a page not shown drop out.
bool reachable(const QWidget* control) { return control && control->isVisible() && control->isEnabled(); }

bool marks(const QString& caption, const QKeySequence& keys)
{
    // Without a marked letter mnemonic() gives an empty sequence, which would equal empty keys.
    return caption.contains(u'&') && QKeySequence::mnemonic(caption) == keys;
}

std::optional<MnemonicTarget> firstTarget(QWidget& window, const QKeySequence& keys)
{
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!reachable(control))
            continue;
        if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (marks(button->text(), keys))
                return MnemonicTarget{control};
        } else if (const auto* label = qobject_cast<QLabel*>(control)) {
            // A label whose buddy is missing, hidden or disabled leaves the letter to a later
            // control. RunWindowMnemonic relies on this test when it uses the buddy without
            // checking it.
            if (reachable(label->buddy()) && marks(label->text(), keys))
                return MnemonicTarget{control};
        } else if (const auto* tabs = qobject_cast<QTabBar*>(control)) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                if (tabs->isTabVisible(tab) && tabs->isTabEnabled(tab) && marks(tabs->tabText(tab), keys))
                    return MnemonicTarget{control, tab};
            }
        }
    }
    return std::nullopt;
}

} // namespace WindowMnemonicsUnit

bool WindowHasMnemonic(QWidget& window, const QKeySequence& keys)
{
    return WindowMnemonicsUnit::firstTarget(window, keys).has_value();
}

bool RunWindowMnemonic(QWidget& window, const QKeySequence& keys)
{
    const auto target = WindowMnemonicsUnit::firstTarget(window, keys);
    if (!target)
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(target->control)) {
        // A pressed button or link leaves the focus where the clerk was
        // working; a check box is an editor, and the clerk goes on from it.
        if (button->isCheckable())
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    } else if (auto* label = qobject_cast<QLabel*>(target->control)) {
        label->buddy()->setFocus(Qt::ShortcutFocusReason);
    } else if (auto* tabs = qobject_cast<QTabBar*>(target->control)) {
        // Only a page control can also move the focus into the page; for any other parent the tab
        // is just made current.
        if (auto* pages = qobject_cast<TPageControl*>(tabs->parentWidget()))
            pages->EnterPage(target->tab);
        else
            tabs->setCurrentIndex(target->tab);
    }
    return true;
}
