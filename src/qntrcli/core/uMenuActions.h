#pragma once

#include <QString>

#include <functional>

class TActionList;

// What the main window lends to the menu actions that act on the window
// itself rather than opening one of their own.
class IMenuActionHost
{
public:
    virtual ~IMenuActionHost() = default;
    // Closes the open session and logs in again: the change of user.
    virtual void OpenSession() = 0;
    // Runs the printer set-up dialog.
    virtual void PrinterSetup() = 0;
};

// Adds the business actions of the main menu to MenuActions: every action a
// menu row may name except the "Window" ones, which the main window makes.
// They are owned by the list's owner (the list itself when it has none). An
// action whose window does not exist yet has no execute handler and so shows
// disabled; the menu row gives every action its visible text, hint, shortcut,
// picture and state.
void AddMenuActions(TActionList& MenuActions, IMenuActionHost& Host);

// What a menu action does when run.
using TMenuActionHandler = std::function<void()>;

// Binds a main-menu action to a window of a subsystem above the core, which
// the core cannot name. Registrations made before the main window builds its
// actions are the ones it sees; registering a name again replaces the handler,
// and an empty handler withdraws it.
// The core's own bindings win over a registration of the same name.
void RegisterMenuAction(const QString& Name, TMenuActionHandler Handler);
