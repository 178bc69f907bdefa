/*
 * Rebuilds the submenu just before it shows and empties it after it closes, so it does not have to
 * follow windows opening or closing. Popup borrows the window actions from the action list and
 * makes the separator and window entries itself; only the latter are kept in m_owned for deletion.
 * A chosen entry carries an index, which is resolved against the children open at that moment.
 */
#include "qntrcli/core/MainMenuWindowList.h"

#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMainFormWindowActions.h"

#include <QAction>
#include <QMenu>

TMainMenuWindowList::TMainMenuWindowList(QMenu& Menu, TForm& MainForm, TActionList& MenuActions)
    : QObject(&Menu)
    , m_menu(Menu)
    , m_mainForm(&MainForm)
    , m_actions(&MenuActions)
{
    connect(&m_menu, &QMenu::aboutToShow, this, &TMainMenuWindowList::Popup);
    // Qt hides the menu before it runs the chosen entry: the entries go once it ran.
    connect(&m_menu, &QMenu::aboutToHide, this, &TMainMenuWindowList::CloseUp, Qt::QueuedConnection);
}

void TMainMenuWindowList::Popup()
{
    // The queued close-up may not have run since the last opening, and its entries would otherwise
    // appear twice.
    clearLinks();
    if (m_actions) {
        for (TAction* action : m_actions->Actions()) {
            if (action->Category() == WindowActionCategory)
                m_menu.addAction(action);
        }
    }
    if (!m_mainForm)
        return;
    const QList<TForm*> children = m_mainForm->MDIChildren();
    TForm* active = m_mainForm->ActiveMDIChild();
    // Runs backwards but keeps the number of the child's own position: three windows are listed as
    // 3, 2, 1.
    for (int index = int(children.size()) - 1; index >= 0; --index) {
        TForm* child = children[index];
        // The separator comes with the first window entry, so there is none when no window is
        // open.
        if (index == int(children.size()) - 1)
            m_owned.append(m_menu.addSeparator());
        QAction* item = m_menu.addAction(QStringLiteral("&%1 %2").arg(index + 1).arg(child->Caption()));
        m_owned.append(item);
        item->setCheckable(true);
        item->setChecked(child == active);
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, index] { windowItemClick(index); });
    }
}

void TMainMenuWindowList::CloseUp()
{
    // Opened again before the queued close-up arrived: keep the fresh entries.
    if (m_menu.isVisible())
        return;
    clearLinks();
}

void TMainMenuWindowList::clearLinks()
{
    // Clearing may already delete entries the menu owns. The guarded pointers then read null, and
    // deleting null does nothing.
    m_menu.clear();
    for (const QPointer<QAction>& owned : std::as_const(m_owned))
        delete owned.data();
    m_owned.clear();
}

void TMainMenuWindowList::windowItemClick(int Index)
{
    if (!m_mainForm)
        return;
    const QList<TForm*> children = m_mainForm->MDIChildren();
    // The list is read afresh and may have become shorter since the menu was filled.
    if (Index < 0 || Index >= children.size())
        return;
    TForm* chosen = children[Index];
    // The window picked, brought forward as a browser of its class is.
    ShowMDIChildOf([chosen](TForm* open) { return open == chosen; }, [](TForm*) -> TForm* { return nullptr; });
}

#include "moc_MainMenuWindowList.cpp"
