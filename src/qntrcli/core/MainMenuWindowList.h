#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class TActionList;
class TForm;

// The "Ventanas" submenu: filled each time it opens with the window actions
// and the open MDI children, newest first, the active one marked; a click
// brings that child to the front.
class TMainMenuWindowList : public QObject
{
    Q_OBJECT

public:
    TMainMenuWindowList(QMenu& Menu, TForm& MainForm, TActionList& MenuActions);

    QMenu& Menu() const { return m_menu; }
    // WindowsMenuPopup and WindowsMenuCloseUp.
    void Popup();
    void CloseUp();

private:
    void clearLinks();
    void windowItemClick(int Index);

    QMenu& m_menu;
    QPointer<TForm> m_mainForm;
    QPointer<TActionList> m_actions;
    QList<QPointer<QAction>> m_owned;
};
