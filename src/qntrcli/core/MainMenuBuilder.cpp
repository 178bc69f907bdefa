/*
 * Turns the flat menu rows into a tree of entries, applying the user's permissions on the way.
 * BuildMenu makes the top-level entries, then FillSubMenu descends into each submenu, finding its
 * children by PARENT_ID. Both walk the one cursor of the menu dataset, so the row order matters
 * and a level is read to its end before the next is entered. Hiding is written into the rows
 * themselves, which is how a parent's refusal reaches its descendants.
 */
#include "qntrcli/core/MainMenuBuilder.h"

#include "vcl/Actions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QScopeGuard>

#include <utility>

namespace MainMenuBuilderUnit {

const QString Yes = QStringLiteral("S");
const QString No = QStringLiteral("N");

// Key names the menu table writes that Qt spells otherwise.
struct KeyName
{
    const char* name;
    Qt::Key key;
};
constexpr KeyName KeyNames[] = {
    {"BkSp", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},     {"Esc", Qt::Key_Escape},    {"Enter", Qt::Key_Return},
    {"Space", Qt::Key_Space},    {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"End", Qt::Key_End},
    {"Home", Qt::Key_Home},      {"Left", Qt::Key_Left},   {"Up", Qt::Key_Up},         {"Right", Qt::Key_Right},
    {"Down", Qt::Key_Down},      {"Ins", Qt::Key_Insert},  {"Del", Qt::Key_Delete},
};

struct Modifier
{
    const char* prefix;
    Qt::KeyboardModifier modifier;
};
constexpr Modifier Modifiers[] = {
    {"Shift+", Qt::ShiftModifier}, {"Ctrl+", Qt::ControlModifier}, {"Alt+", Qt::AltModifier}};

// Gives the key code for a name without modifiers, or 0 when there is none. The table is tried
// first, then Qt's own portable names such as "F5".
int keyOfName(const QString& name)
{
    for (const KeyName& known : KeyNames) {
        if (name.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
            return known.key;
    }
    const QKeySequence parsed = QKeySequence::fromString(name, QKeySequence::PortableText);
    // A list of keys such as "A, B" counts 2, and a modifier still present here is one the caller
    // did not strip. Both are refused.
    if (parsed.count() != 1 || parsed[0].keyboardModifiers() != Qt::NoModifier)
        return 0;
    // A modifier key alone cannot serve as a shortcut, so "Ctrl+Shift", which arrives here as
    // "Shift", gives none.
    switch (const Qt::Key key = parsed[0].key()) {
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return 0;
    default:
        return int(key);
    }
}

bool isYes(const TField& field)
{
    // The comparison is exact: a small "s", empty text or anything else counts as no.
    return field.AsString() == Yes;
}

} // namespace MainMenuBuilderUnit

QKeySequence MenuShortCutFromText(const QString& Text)
{
    using namespace MainMenuBuilderUnit;
    QString rest = Text.trimmed();
    int modifiers = Qt::NoModifier;
    // Repeats until a pass strips nothing, so prefixes may come in any order. "Ctrl+Shift+N" loses
    // "Ctrl+" in the first pass, as "Shift+" was tested before it, then "Shift+" in the second,
    // leaving "N".
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& modifier : Modifiers) {
            const QLatin1String prefix(modifier.prefix);
            // Text must remain after the prefix, so "Ctrl++" still leaves "+" as the key name.
            if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= modifier.modifier;
                rest = rest.mid(prefix.size());
                found = true;
            }
        }
    }
    const int key = rest.isEmpty() ? 0 : keyOfName(rest);
    if (key == 0)
        return QKeySequence();
    return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)));
}

TAction* FindAction(const TActionList& Actions, const QString& Name)
{
    if (Name.isEmpty())
        return nullptr;
    const QList<TAction*>& actions = Actions.Actions();
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        if ((*it)->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

TMainMenuItem SubItemToButton(const TMainMenuItem& SubMenu)
{
    // Action stays null and the links are not carried over, so the button runs nothing and any
    // hidden entries of the submenu are dropped.
    TMainMenuItem button;
    button.Kind = TMainMenuItem::TKind::Button;
    button.Caption = SubMenu.Caption;
    button.Hint = SubMenu.Hint;
    button.ShortCut = SubMenu.ShortCut;
    button.Enabled = SubMenu.Enabled;
    button.Visible = SubMenu.Visible;
    button.ImageIndex = SubMenu.ImageIndex;
    button.Tag = SubMenu.Tag;
    button.BeginGroup = SubMenu.BeginGroup;
    return button;
}

TMainMenuBuilder::TMainMenuBuilder(TClientDataSet& Menu, TClientDataSet& Permissions, const TGroupSet& UserGroups,
                                   TActionList& MenuActions)
    : m_menu(Menu)
    , m_permissions(Permissions)
    , m_userGroups(UserGroups)
    , m_actions(MenuActions)
{
}

std::vector<TMainMenuItem> TMainMenuBuilder::BuildMenu()
{
    // Set up before the datasets open, so that both are closed even if the second Open throws.
    const auto closeAtEnd = qScopeGuard([this] {
        m_menu.Close();
        m_permissions.Close();
    });
    m_menu.Open();
    m_permissions.Open();

    std::vector<TMainMenuItem> bar;
    m_menu.First();
    // Stops at the first row with a parent, which is why the top-level rows must come first.
    while (!m_menu.Eof() && m_menu.FieldByName(QStringLiteral("PARENT_ID"))->AsInteger() == 0) {
        // The row must be hidden before CreateMenuItem runs, because that reads the visible and
        // enabled state from the row.
        if (!userMayUse(m_menu.FieldByName(QStringLiteral("MENU_ID"))->AsInteger()))
            hideCurrentRow();
        bar.push_back(CreateMenuItem());
        m_menu.Next();
    }
    // A top-level submenu stays one even when it gets no entry.
    for (TMainMenuItem& link : bar) {
        // A separate pass, since filling a submenu moves the cursor that the loop above depends
        // on.
        if (link.IsSubMenu())
            FillSubMenu(link);
    }
    return bar;
}

// Makes an entry from the current row without moving the cursor. A row whose action is not found
// becomes a submenu even if it has no children; FillSubMenu later turns such a nested one into a
// button.
TMainMenuItem TMainMenuBuilder::CreateMenuItem()
{
    using namespace MainMenuBuilderUnit;
    const QString caption = m_menu.FieldByName(QStringLiteral("CAPTION"))->AsString();
    const QString hint = m_menu.FieldByName(QStringLiteral("HINT"))->AsString();
    const QKeySequence shortCut = MenuShortCutFromText(m_menu.FieldByName(QStringLiteral("SHORTCUT"))->AsString());
    const bool enabled = isYes(*m_menu.FieldByName(QStringLiteral("ENABLED")));
    const bool visible = isYes(*m_menu.FieldByName(QStringLiteral("VISIBLE")));
    const TField* imageField = m_menu.FieldByName(QStringLiteral("IMG_IDX"));
    const int imageIndex = imageField->IsNull() ? -1 : imageField->AsInteger();

    TMainMenuItem item;
    item.Tag = m_menu.FieldByName(QStringLiteral("MENU_ID"))->AsInteger();
    if (TAction* action = FindAction(m_actions, m_menu.FieldByName(QStringLiteral("ACTION_NAME"))->AsString())) {
        // The action is shared with the tool bars, which so show the row's text and state.
        action->SetCaption(caption);
        action->SetHint(hint);
        action->SetShortCut(shortCut);
        // A row hidden for lack of permission arrives here with both flags off, so its action is
        // also disabled wherever else it is shown.
        action->SetEnabled(enabled);
        action->SetVisible(visible);
        // With a null or 0 picture number the action keeps the picture it has, and the entry takes
        // that one below.
        if (imageIndex > 0)
            action->SetImageIndex(imageIndex);
        item.Kind = TMainMenuItem::TKind::Button;
        item.Action = action;
        item.Caption = caption;
        item.Hint = hint;
        item.ShortCut = shortCut;
        item.Enabled = enabled;
        item.Visible = visible;
        item.ImageIndex = action->ImageIndex();
        return item;
    }
    item.Kind = TMainMenuItem::TKind::SubMenu;
    item.Caption = caption;
    item.Hint = hint;
    item.ShortCut = shortCut;
    item.Enabled = enabled;
    item.Visible = visible;
    if (imageIndex != -1)
        item.ImageIndex = imageIndex;
    return item;
}

bool TMainMenuBuilder::FillSubMenu(TMainMenuItem& SubMenu)
{
    // Rows that name their own ancestor as parent would nest without end; the
    // repeated submenu gets no entries.
    if (m_filling.contains(SubMenu.Tag))
        return false;
    m_filling.insert(SubMenu.Tag);
    // Removed on every way out, so only submenus still being filled are blocked and the same id
    // may be filled again later.
    const auto leave = qScopeGuard([this, &SubMenu] { m_filling.remove(SubMenu.Tag); });

    // Stays -1 when the submenu has no rows, which skips the loop and returns false.
    int parentId = -1;
    // Besides testing for children, this puts the cursor on the first of them, where the loop
    // below starts.
    if (m_menu.Locate(QStringLiteral("PARENT_ID"), SubMenu.Tag))
        parentId = SubMenu.Tag;
    // The submenu's own permission decides for all its children. If row 10 was hidden, its BZOPER
    // is "N", so its child 11 is hidden whatever groups 11 names; filling 11 then finds "N" again
    // and hides its children too.
    bool allowed = FlagsIntersect(m_userGroups, rowGroups(parentId));
    // Looked up without moving the cursor off the first child.
    if (m_menu.Lookup(QStringLiteral("MENU_ID"), parentId, QStringLiteral("BZOPER")).toString()
        == MainMenuBuilderUnit::No)
        allowed = false;

    bool result = false;
    bool beginGroup = false;
    if (parentId != -1) {
        while (!m_menu.Eof() && m_menu.FieldByName(QStringLiteral("PARENT_ID"))->AsInteger() == parentId) {
            if (allowed) {
                // A dash is no entry: it only marks the next one as starting a group, so a dash
                // after the last entry has no effect.
                if (m_menu.FieldByName(QStringLiteral("CAPTION"))->AsString().trimmed() == u"-") {
                    beginGroup = true;
                } else {
                    if (!userMayUse(m_menu.FieldByName(QStringLiteral("MENU_ID"))->AsInteger()))
                        hideCurrentRow();
                    TMainMenuItem item = CreateMenuItem();
                    item.BeginGroup = beginGroup;
                    SubMenu.Links.push_back(std::move(item));
                    beginGroup = false;
                    result = true;
                }
            } else {
                hideCurrentRow();
                TMainMenuItem item = CreateMenuItem();
                item.BeginGroup = beginGroup;
                SubMenu.Links.push_back(std::move(item));
                beginGroup = false;
            }
            m_menu.Next();
        }
    }
    // A nested submenu that got no entry becomes a plain button with its state.
    for (TMainMenuItem& link : SubMenu.Links) {
        // Descends only after this level has been read, because the nested call moves the shared
        // cursor away from these rows.
        if (link.IsSubMenu() && !FillSubMenu(link))
            link = SubItemToButton(link);
    }
    return result;
}

TGroupSet TMainMenuBuilder::rowGroups(int MenuId)
{
    const Variant groups = m_permissions.Lookup(QStringLiteral("ID"), MenuId, QStringLiteral("USR_GRUPO"));
    // No permission row, or one with no groups, gives the empty set, which shares nothing with the
    // user's groups and so keeps the row hidden.
    if (groups.isEmptyOrNull())
        return TGroupSet{};
    return StrToFlags(groups.toBytes());
}

bool TMainMenuBuilder::userMayUse(int MenuId)
{
    return FlagsIntersect(m_userGroups, rowGroups(MenuId));
}

void TMainMenuBuilder::hideCurrentRow()
{
    using namespace MainMenuBuilderUnit;
    m_menu.Edit();
    m_menu.FieldByName(QStringLiteral("VISIBLE"))->SetAsString(No);
    m_menu.FieldByName(QStringLiteral("ENABLED"))->SetAsString(No);
    // This is the mark FillSubMenu looks up when it reaches the row's children; without it they
    // would be judged by their permissions alone.
    m_menu.FieldByName(QStringLiteral("BZOPER"))->SetAsString(No);
    m_menu.Post();
}
