#include "qntrcli/core/MainMenuBar.h"

#include "vcl/Actions.h"
#include "vcl/ImageList.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QScreen>

namespace MainMenuBarUnit {

constexpr int MinimumMenuRoom = 120;

} // namespace MainMenuBarUnit

TMainMenuBar::TMainMenuBar(QMenuBar& Bar, TImageList* Images)
    : QObject(&Bar)
    , m_bar(Bar)
    , m_images(Images)
{
}

void TMainMenuBar::Clear()
{
    m_bar.clear();
    // Later: the change of user rebuilds the menu from inside an entry of it.
    for (const QPointer<QObject>& owned : std::as_const(m_owned)) {
        if (owned)
            owned->deleteLater();
    }
    m_owned.clear();
}

void TMainMenuBar::AddItems(const std::vector<TMainMenuItem>& Items)
{
    for (const TMainMenuItem& item : Items) {
        addItem(m_bar, item);
        if (QMenu* menu = m_bar.actions().constLast()->menu())
            keepBelowTheBar(*menu);
    }
}

QMenu* TMainMenuBar::AddSubMenu(const QString& Caption, const QString& Name)
{
    auto* menu = new QMenu(Caption, &m_bar);
    menu->setObjectName(Name);
    m_owned.append(menu);
    m_bar.addMenu(menu);
    keepBelowTheBar(*menu);
    return menu;
}

void TMainMenuBar::keepBelowTheBar(QMenu& Menu)
{
    // A menu longer than the room under the bar scrolls there; left alone, Qt
    // would lift it over the bar and the window's title.
    using namespace MainMenuBarUnit;
    connect(&Menu, &QMenu::aboutToShow, &Menu, [this, menu = &Menu] {
        const QScreen* screen = m_bar.screen();
        if (!screen)
            return;
        const int room = screen->availableGeometry().bottom() - barBottom();
        // A bar at the screen's foot leaves the placing to Qt.
        menu->setMaximumHeight(room >= MinimumMenuRoom ? room : QWIDGETSIZE_MAX);
    });
    Menu.installEventFilter(this);
}

int TMainMenuBar::barBottom() const
{
    return m_bar.mapToGlobal(QPoint(0, m_bar.height())).y();
}

bool TMainMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // Placed by Qt for its whole length; the height is already cut to the room.
    if (event->type() == QEvent::Show) {
        auto* menu = static_cast<QMenu*>(watched);
        if (menu->maximumHeight() != QWIDGETSIZE_MAX && menu->y() < barBottom())
            menu->move(menu->x(), barBottom());
    }
    return QObject::eventFilter(watched, event);
}

void TMainMenuBar::addItem(QWidget& Target, const TMainMenuItem& Item)
{
    QAction* shown = nullptr;
    if (Item.IsSubMenu()) {
        shown = createSubMenu(Item)->menuAction();
    } else if (Item.Action) {
        shown = Item.Action;
    } else {
        // A plain button does nothing; its shortcut is not bound, as it has nothing to run.
        shown = new QAction(Item.Caption, &Target);
        m_owned.append(shown);
        shown->setStatusTip(Item.Hint);
        shown->setToolTip(Item.Hint);
        shown->setEnabled(Item.Enabled);
        shown->setVisible(Item.Visible);
        if (m_images)
            shown->setIcon(m_images->Icon(Item.ImageIndex));
    }
    if (Item.BeginGroup) {
        // Qt collapses separators that would stand next to each other or at an end.
        auto* separator = new QAction(&Target);
        separator->setSeparator(true);
        m_owned.append(separator);
        Target.addAction(separator);
    }
    Target.addAction(shown);
}

QMenu* TMainMenuBar::createSubMenu(const TMainMenuItem& Item)
{
    auto* menu = new QMenu(Item.Caption, &m_bar);
    m_owned.append(menu);
    QAction* entry = menu->menuAction();
    entry->setStatusTip(Item.Hint);
    entry->setToolTip(Item.Hint);
    entry->setEnabled(Item.Enabled);
    entry->setVisible(Item.Visible);
    if (m_images)
        entry->setIcon(m_images->Icon(Item.ImageIndex));
    for (const TMainMenuItem& link : Item.Links)
        addItem(*menu, link);
    return menu;
}

#include "moc_MainMenuBar.cpp"
