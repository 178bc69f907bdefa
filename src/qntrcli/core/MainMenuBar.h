#pragma once

#include "qntrcli/core/MainMenuBuilder.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QEvent;
class QMenu;
class QMenuBar;
class QWidget;
class TImageList;

// The main window's "Menu" bar: shows the entries the menu builder made.
// Submenus and plain buttons belong to the bar until it is cleared; buttons
// bound to an action show the action itself, so they follow its state.
class TMainMenuBar : public QObject
{
    Q_OBJECT

public:
    TMainMenuBar(QMenuBar& Bar, TImageList* Images);

    QMenuBar& Bar() const { return m_bar; }
    // Removes every entry and frees what the bar made.
    void Clear();
    void AddItems(const std::vector<TMainMenuItem>& Items);
    // An empty submenu appended as the last entry.
    QMenu* AddSubMenu(const QString& Caption, const QString& Name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int barBottom() const;
    void addItem(QWidget& Target, const TMainMenuItem& Item);
    QMenu* createSubMenu(const TMainMenuItem& Item);
    void keepBelowTheBar(QMenu& Menu);

    QMenuBar& m_bar;
    QPointer<TImageList> m_images;
    QList<QPointer<QObject>> m_owned;
};
