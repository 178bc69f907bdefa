#pragma once

#include "common/Variant.h"

#include <QList>
#include <QString>

#include <functional>

class TActionList;
struct TMenuActionDef;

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
// They are owned by the list's owner (the list itself when it has none). Each
// runs as the menu's table says: its window's class, registered by name
// (uWindowClasses.h), opened in the table's way with the table's parameters,
// or a handler of its own. An action with nothing registered has no execute
// handler and so shows disabled; the menu row gives every action its visible
// text, hint, shortcut, picture and state.
void AddMenuActions(TActionList& MenuActions, IMenuActionHost& Host);

// The core's own windows, registered by class name.
void RegisterCoreWindowClasses();

// The parameters a record or voucher dialog action opens its class with
// (none for browsers and plain dialogs). A voucher class with a rule of its
// own reads what it needs here and may raise.
VariantArray MenuActionParams(const TMenuActionDef& Def);

// The actions that still have nothing to run, with the subsystems that owe
// them (TMenuActionDef::Subsystem), in the table's order.
QList<const TMenuActionDef*> WaitingMenuActions();

// What a menu action does when run.
using TMenuActionHandler = std::function<void()>;

// Binds a main-menu action that runs a handler of its own (the table's "own"
// rows a library above the core owns, such as the fiscal closings), or a
// window action whose class is not registered. Registrations made before the
// main window builds its actions are the ones it sees; registering a name
// again replaces the handler, and an empty handler withdraws it. The core's
// own handlers and a registered window class win over it.
void RegisterMenuAction(const QString& Name, TMenuActionHandler Handler);
