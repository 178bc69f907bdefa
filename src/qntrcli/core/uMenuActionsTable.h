#pragma once

#include <span>

// A business action of the main menu as designed. The menu row that names it
// gives its visible text, hint, shortcut, picture and state at run time.
struct TMenuActionDef
{
    const char16_t* Name;
    const char16_t* Category;
    // The designed caption; nullptr when it is the action's own name.
    const char16_t* Caption = nullptr;
};

// Every business action, in the designed order (the "Window" ones are the
// main window's own).
std::span<const TMenuActionDef> MenuActionDefs();
