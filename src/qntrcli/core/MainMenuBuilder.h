#pragma once

#include "common/qnBitsMngr.h"

#include <QKeySequence>
#include <QSet>
#include <QString>

#include <vector>

class TAction;
class TActionList;
class TClientDataSet;

// One entry of the main menu: a button (bound to a menu action, or plain and
// doing nothing) or a submenu with entries of its own.
struct TMainMenuItem
{
    enum class TKind { Button, SubMenu };

    TKind Kind = TKind::Button;
    // The action a button runs; its caption, state and picture are the action's.
    TAction* Action = nullptr;
    QString Caption;
    QString Hint;
    QKeySequence ShortCut;
    bool Enabled = true;
    bool Visible = true;
    int ImageIndex = -1;
    // The MENU_ID of the row the entry comes from.
    int Tag = 0;
    // A separator line is drawn before the entry.
    bool BeginGroup = false;
    std::vector<TMainMenuItem> Links;

    bool IsSubMenu() const { return Kind == TKind::SubMenu; }
};

// Builds the main menu from the server's menu rows (ordered by PARENT_ID,
// top-level rows first, the rows of one parent together in display order)
// under the user's groups. A row is hidden unless a permission row for its
// MENU_ID names one of the user's groups; a hidden row hides its subtree.
// Rows that name an action give that action their caption, hint, shortcut,
// state and picture; the edits to hidden rows stay in the client.
class TMainMenuBuilder
{
public:
    TMainMenuBuilder(TClientDataSet& Menu, TClientDataSet& Permissions, const TGroupSet& UserGroups,
                     TActionList& MenuActions);

    // The top-level entries of the menu bar; the datasets are open while it runs
    // and closed afterwards, also on failure.
    std::vector<TMainMenuItem> BuildMenu();

private:
    TMainMenuItem CreateMenuItem();
    // Fills the submenu from its rows; true when it added an entry that may show.
    bool FillSubMenu(TMainMenuItem& SubMenu);
    TGroupSet rowGroups(int MenuId);
    bool userMayUse(int MenuId);
    void hideCurrentRow();

    TClientDataSet& m_menu;
    TClientDataSet& m_permissions;
    TGroupSet m_userGroups;
    TActionList& m_actions;
    // The submenus being filled, outermost first.
    QSet<int> m_filling;
};

// The action named Name ignoring case, searched from the last to the first;
// nullptr for an empty name or one no action has.
TAction* FindAction(const TActionList& Actions, const QString& Name);

// A plain button with the submenu's caption, state, picture, shortcut, hint and tag.
TMainMenuItem SubItemToButton(const TMainMenuItem& SubMenu);

// The shortcut a menu row writes as text ("F5", "Ctrl+Shift+N", "Ins",
// "PgDn"); empty text or text that names no single key gives none.
QKeySequence MenuShortCutFromText(const QString& Text);
