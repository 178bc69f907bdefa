/*
 * Builds a menu of mutually exclusive search modes and reads the choice back. Each item carries
 * its operator as action data, so GetCheckedMenuItem followed by SearchModeTag yields the operator
 * to search with.
 */
#include "qntrcli/core/SearchModeMenu.h"

#include "midas/FBSnap.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

QAction* GetCheckedMenuItem(const QMenu* Menu)
{
    if (!Menu)
        return nullptr;
    for (QAction* item : Menu->actions()) {
        if (item->isCheckable() && item->isChecked())
            return item;
    }
    return nullptr;
}

int SearchModeTag(const QAction* Item)
{
    // No item gives 0, so the result of GetCheckedMenuItem can be passed on unchecked.
    return Item ? Item->data().toInt() : 0;
}

QAction* AddSearchModeItem(QMenu& Menu, const QString& Caption, int Tag, bool Checked)
{
    // The first item creates the group and later ones find it by name. Looking at direct children
    // only keeps a submenu's group apart.
    auto* group = Menu.findChild<QActionGroup*>(QStringLiteral("SearchModes"), Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QActionGroup(&Menu);
        group->setObjectName(QStringLiteral("SearchModes"));
        group->setExclusive(true);
    }
    QAction* item = Menu.addAction(Caption);
    item->setCheckable(true);
    item->setData(Tag);
    group->addAction(item);
    // Ticking inside the exclusive group unticks the item ticked before.
    item->setChecked(Checked);
    if (Checked)
        Menu.setDefaultAction(item);
    return item;
}

QMenu* SearchModeMenu(QWidget* Owner)
{
    auto* menu = new QMenu(Owner);
    AddSearchModeItem(*menu, SearchModeStartsWith, coStartsWith, false);
    AddSearchModeItem(*menu, SearchModeContains, coContains, true);
    AddSearchModeItem(*menu, SearchModeEndsWith, coEndsWith, false);
    AddSearchModeItem(*menu, SearchModeExact, coEqual, false);
    return menu;
}
