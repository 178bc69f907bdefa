/*
 * Checks how the menu is built from database rows, the user's groups and the list of actions. The
 * fixture's build fills a menu dataset and a permission dataset and runs TMainMenuBuilder over
 * them. The result has two sides: the returned tree of items, and the actions, which the builder
 * changes in place. Tests therefore look at both, the items through shown or their fields and the
 * actions through action. The last two tests call the helpers for action names and shortcut texts
 * directly.
 */
#include "qntrcli/core/MainMenuBuilder.h"

#include "vcl/Actions.h"
#include "midas/ClientDataSet.h"
#include "common/FieldTypes.h"
#include "common/qnBitsMngr.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace MainMenuBuilderTest {

// One menu record. Parent 0 puts it at the top level; the defaults give an enabled, visible entry
// with no action, no shortcut and image -1.
struct Row
{
    int id;
    int parent;
    QString caption;
    QString action = {};
    QString enabled = QStringLiteral("S");
    QString visible = QStringLiteral("S");
    QString shortCut = {};
    int image = -1;
};

// Keeps apart a Null group set and an empty one: no value leaves the field Null, while an empty
// vector stores a set with no bit on.
struct Permission
{
    int id;
    std::optional<std::vector<int>> groups; // no value: a Null USR_GRUPO
};

// The blob is the set's bytes as they lie in memory, with one bit switched on for each group.
QByteArray storedGroups(const std::vector<int>& groups)
{
    TGroupSet set{};
    for (int group : groups)
        ActivateBit(group, set);
    return QByteArray(reinterpret_cast<const char*>(set.data()), int(set.size()));
}

// The menu and permission rows as the users module would hold them, a user in
// group 3 and a few menu actions; rows given without a permission row get
// one for group 3 unless listed in `hidden`.
class MenuBuilding : public testing::Test
{
protected:
    // The object names are what ACTION_NAME is matched against. Each action is a child of the list
    // as well as an entry in it.
    void SetUp() override
    {
        for (const char* name : {"acClientes", "acAfiliados", "acCajero", "acRecibo"}) {
            auto* action = new TAction(&actions);
            action->setObjectName(QLatin1String(name));
            action->SetOnExecute([](TAction&) {});
            actions.Add(action);
        }
        ActivateBit(3, userGroups);
    }

    // Stores the rows exactly as given and returns the built menu. A menu row without an entry in
    // permissions has no permission record at all, which hides it. Call it once per test, since it
    // adds the fields to the fixture's own datasets and creates them.
    std::vector<TMainMenuItem> build(std::initializer_list<Row> rows, std::initializer_list<Permission> permissions)
    {
        menu.AddField(QStringLiteral("MENU_ID"), ftSmallint);
        menu.AddField(QStringLiteral("PARENT_ID"), ftSmallint);
        menu.AddField(QStringLiteral("CAPTION"), ftString, 30);
        menu.AddField(QStringLiteral("ACTION_NAME"), ftString, 30);
        menu.AddField(QStringLiteral("ENABLED"), ftString, 1);
        menu.AddField(QStringLiteral("VISIBLE"), ftString, 1);
        menu.AddField(QStringLiteral("SHORTCUT"), ftString, 15);
        menu.AddField(QStringLiteral("HINT"), ftString, 80);
        menu.AddField(QStringLiteral("IMG_IDX"), ftSmallint);
        menu.AddField(QStringLiteral("BZOPER"), ftString, 1);
        menu.CreateDataSet();
        for (const Row& row : rows) {
            menu.Append();
            menu.FieldByName(QStringLiteral("MENU_ID"))->SetAsInteger(row.id);
            menu.FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(row.parent);
            menu.FieldByName(QStringLiteral("CAPTION"))->SetAsString(row.caption);
            // Without an action the field stays Null instead of holding an empty text.
            if (!row.action.isEmpty())
                menu.FieldByName(QStringLiteral("ACTION_NAME"))->SetAsString(row.action);
            menu.FieldByName(QStringLiteral("ENABLED"))->SetAsString(row.enabled);
            menu.FieldByName(QStringLiteral("VISIBLE"))->SetAsString(row.visible);
            menu.FieldByName(QStringLiteral("SHORTCUT"))->SetAsString(row.shortCut);
            menu.FieldByName(QStringLiteral("HINT"))->SetAsString(QStringLiteral("Ayuda de ") + row.caption);
            menu.FieldByName(QStringLiteral("IMG_IDX"))->SetAsInteger(row.image);
            menu.FieldByName(QStringLiteral("BZOPER"))->SetAsString(QStringLiteral("S"));
            menu.Post();
        }
        permission.AddField(QStringLiteral("ID"), ftInteger);
        permission.AddField(QStringLiteral("USR_GRUPO"), ftBlob);
        permission.CreateDataSet();
        for (const Permission& row : permissions) {
            permission.Append();
            permission.FieldByName(QStringLiteral("ID"))->SetAsInteger(row.id);
            // Skipped for a Null set; the permission record itself is still posted.
            if (row.groups)
                permission.FieldByName(QStringLiteral("USR_GRUPO"))->SetAsBytes(storedGroups(*row.groups));
            permission.Post();
        }
        // The builder works on the fixture's actions, so their caption, state and shortcut can be
        // checked once this returns.
        return TMainMenuBuilder(menu, permission, userGroups, actions).BuildMenu();
    }

    // Gives nullptr if no action has the name.
    TAction* action(const char* name) const { return FindAction(actions, QLatin1String(name)); }

    // What a clerk sees of the entries: captions of the visible ones, "|" for a line.
    static QStringList shown(const std::vector<TMainMenuItem>& items)
    {
        QStringList texts;
        // Hidden items are passed over before their BeginGroup is looked at, so their line goes
        // with them. A line is also left out while nothing has been listed yet, so the text never
        // starts with "|".
        for (const TMainMenuItem& item : items) {
            if (!item.Visible)
                continue;
            if (item.BeginGroup && !texts.isEmpty())
                texts.append(QStringLiteral("|"));
            texts.append(item.Caption);
        }
        return texts;
    }

    TActionList actions;
    TGroupSet userGroups{};
    TClientDataSet menu;
    TClientDataSet permission;
};

// The user is in group 3 alone: Clerks lets an entry show, Admins doesn't.
const std::vector<int> Clerks{3};
const std::vector<int> Admins{1, 2};

TEST_F(MenuBuilding, RowsGiveTheirActionsTextStateShortcutAndPicture)
{
    // ACCLIENTES must find acClientes despite its case. The second row is disabled, has a shortcut
    // text that names no key, and has image 0.
    const auto bar = build({{1, 0, u"Clientes"_qs},
                            {101, 1, u"Fichas"_qs, u"ACCLIENTES"_qs, u"S"_qs, u"S"_qs, u"Ctrl+F5"_qs, 17},
                            {102, 1, u"Afiliados"_qs, u"acAfiliados"_qs, u"N"_qs, u"S"_qs, u"nada"_qs, 0}},
                           {{1, Clerks}, {101, Clerks}, {102, Clerks}});
    ASSERT_EQ(bar.size(), 1u);
    ASSERT_TRUE(bar[0].IsSubMenu());
    ASSERT_EQ(bar[0].Links.size(), 2u);
    // The item points at the list's own action, not a copy, and its Tag is the row's MENU_ID.
    EXPECT_EQ(bar[0].Links[0].Action, action("acClientes"));
    EXPECT_EQ(bar[0].Links[0].Tag, 101);

    TAction* clients = action("acClientes");
    EXPECT_EQ(clients->Caption(), u"Fichas"_qs);
    EXPECT_EQ(clients->Hint(), u"Ayuda de Fichas"_qs);
    EXPECT_EQ(clients->ShortCut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
    EXPECT_EQ(clients->ImageIndex(), 17);
    EXPECT_TRUE(clients->Enabled());
    TAction* members = action("acAfiliados");
    EXPECT_FALSE(members->Enabled());
    // The unreadable text "nada" leaves the action without a shortcut and raises nothing.
    EXPECT_TRUE(members->ShortCut().isEmpty());
    // Index 0 is no picture for an action: it keeps its own.
    EXPECT_EQ(members->ImageIndex(), -1);
}

TEST_F(MenuBuilding, TopLevelRowsShowOnlyForAPermissionRowNamingTheUsersGroups)
{
    // Four ways to stay hidden: row 2 has no permission record, row 3 an empty set, row 4 a Null
    // one, and row 5 names only groups the user isn't in.
    const auto bar = build({{1, 0, u"Clientes"_qs},
                            {2, 0, u"Sin permiso"_qs},
                            {3, 0, u"Permiso vacío"_qs},
                            {4, 0, u"Permiso nulo"_qs},
                            {5, 0, u"Administración"_qs},
                            {101, 1, u"Fichas"_qs, u"acClientes"_qs},
                            {501, 5, u"Caja"_qs, u"acCajero"_qs}},
                           {{1, Clerks}, {3, std::vector<int>{}}, {4, std::nullopt}, {5, Admins}, {101, Clerks},
                            {501, Clerks}});
    EXPECT_EQ(shown(bar), (QStringList{u"Clientes"_qs}));
    // A hidden submenu hides its subtree, and the actions there.
    ASSERT_EQ(bar[4].Links.size(), 1u);
    // Row 501 has a permission for the user's group, yet it is hidden because its parent, 5, is.
    EXPECT_FALSE(bar[4].Links[0].Visible);
    EXPECT_FALSE(action("acCajero")->Visible());
    EXPECT_FALSE(action("acCajero")->Enabled());
    EXPECT_TRUE(action("acClientes")->Visible());
}

TEST_F(MenuBuilding, SeparatorRowsDrawOneLineBeforeTheNextEntryAndNothingAtTheEnd)
{
    // The blanks in " - " don't matter: it marks row 102. Rows 103 and 104 merge into a single
    // line before 105, and 107 has no entry after it and is dropped. Seven child rows thus give
    // three entries. Separators need no permission record.
    const auto bar = build({{1, 0, u"Clientes"_qs},
                            {101, 1, u" - "_qs},
                            {102, 1, u"Fichas"_qs, u"acClientes"_qs},
                            {103, 1, u"-"_qs},
                            {104, 1, u"-"_qs},
                            {105, 1, u"Afiliados"_qs, u"acAfiliados"_qs},
                            {106, 1, u"Recibo"_qs, u"acRecibo"_qs},
                            {107, 1, u"-"_qs}},
                           {{1, Clerks}, {102, Clerks}, {105, Clerks}, {106, Clerks}});
    const auto& entries = bar[0].Links;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].BeginGroup);
    EXPECT_TRUE(entries[1].BeginGroup);
    EXPECT_FALSE(entries[2].BeginGroup);
    // Fichas has BeginGroup set too, but as the first visible entry it gets no line.
    EXPECT_EQ(shown(entries), (QStringList{u"Fichas"_qs, u"|"_qs, u"Afiliados"_qs, u"Recibo"_qs}));
}

TEST_F(MenuBuilding, EntriesOutsideTheUsersGroupsStayInTheMenuHidden)
{
    const auto bar = build({{1, 0, u"Clientes"_qs},
                            {101, 1, u"Fichas"_qs, u"acClientes"_qs},
                            {102, 1, u"Caja"_qs, u"acCajero"_qs}},
                           {{1, Clerks}, {101, Clerks}, {102, Admins}});
    // Caja is built but not shown, as its permission names groups 1 and 2 only.
    EXPECT_EQ(shown(bar[0].Links), (QStringList{u"Fichas"_qs}));
    EXPECT_FALSE(action("acCajero")->Visible());
    // The row says ENABLED S, so it is the missing permission that switches the action off.
    EXPECT_FALSE(action("acCajero")->Enabled());
}

TEST_F(MenuBuilding, RowsNamingNoActionNestAsSubmenusOrBecomePlainButtons)
{
    // acNoExiste is in no action list, so rows 1 and 202 count as naming no action. Row 201 has a
    // child, 202 has none, and 203 also lacks a permission record.
    const auto bar = build({{1, 0, u"Vacío"_qs, u"acNoExiste"_qs},
                            {2, 0, u"Clientes"_qs},
                            {201, 2, u"Listados"_qs},
                            {202, 2, u"Próximamente"_qs, u"acNoExiste"_qs},
                            {203, 2, u"Oculto"_qs},
                            {20101, 201, u"Afiliados"_qs, u"acAfiliados"_qs}},
                           {{1, Clerks}, {2, Clerks}, {201, Clerks}, {202, Clerks}, {20101, Clerks}});
    // At the top an empty submenu stays a submenu.
    EXPECT_TRUE(bar[0].IsSubMenu());
    EXPECT_TRUE(bar[0].Links.empty());
    EXPECT_TRUE(bar[0].Visible);

    const auto& entries = bar[1].Links;
    ASSERT_EQ(entries.size(), 3u);
    // Row 201 stays a submenu because 20101 hangs below it.
    EXPECT_TRUE(entries[0].IsSubMenu());
    EXPECT_EQ(entries[0].Links.size(), 1u);
    // Nested, one without entries turns into a button that runs nothing, keeping its state.
    EXPECT_FALSE(entries[1].IsSubMenu());
    EXPECT_EQ(entries[1].Action, nullptr);
    EXPECT_EQ(entries[1].Caption, u"Próximamente"_qs);
    EXPECT_TRUE(entries[1].Visible);
    EXPECT_EQ(entries[1].Tag, 202);
    EXPECT_FALSE(entries[2].IsSubMenu());
    // Turning into a button doesn't make it visible: 203 stays hidden for want of a permission.
    EXPECT_FALSE(entries[2].Visible);
}

TEST_F(MenuBuilding, ARowNamingItsAncestorAsParentEndsTheNesting)
{
    // The third row uses id 1 again under parent 101, which closes the loop 1, 101, 1. Following
    // it without a stop would never end.
    const auto bar = build({{1, 0, u"Clientes"_qs}, {101, 1, u"Ciclo"_qs}, {1, 101, u"Otra vez"_qs}},
                           {{1, Clerks}, {101, Clerks}});
    // The repeated row has parent 101, so it adds no second entry to the bar.
    ASSERT_EQ(bar.size(), 1u);
    ASSERT_EQ(bar[0].Links.size(), 1u);
    EXPECT_TRUE(bar[0].Links[0].IsSubMenu());
}

TEST(MainMenuBuilder, FindActionIgnoresCaseAndPrefersTheLastOfTheList)
{
    TActionList list;
    auto* first = new TAction(&list);
    first->setObjectName(u"acClientes"_qs);
    list.Add(first);
    auto* second = new TAction(&list);
    second->setObjectName(u"ACCLIENTES"_qs);
    list.Add(second);
    // Both names match once case is ignored, and the one added later wins.
    EXPECT_EQ(FindAction(list, u"acclientes"_qs), second);
    // An empty name gives nullptr, just as an unknown one does.
    EXPECT_EQ(FindAction(list, QString()), nullptr);
    EXPECT_EQ(FindAction(list, u"acOtra"_qs), nullptr);
}

TEST(MainMenuBuilder, ShortcutTextsOfTheMenuTable)
{
    // Modifiers are read in any case, and keys by short names such as Ins, PgDn, BkSp and Del. A
    // text with no key after the plus, with an unknown word or with two key strokes gives an empty
    // sequence, not a partial one.
    const struct
    {
        QString text;
        QKeySequence keys;
    } cases[] = {
        {u"F5"_qs, QKeySequence(Qt::Key_F5)},
        {u"Ctrl+F5"_qs, QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {u"ctrl+shift+n"_qs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {u"Alt+Ins"_qs, QKeySequence(Qt::ALT | Qt::Key_Insert)},
        {u"PgDn"_qs, QKeySequence(Qt::Key_PageDown)},
        {u"BkSp"_qs, QKeySequence(Qt::Key_Backspace)},
        {u"Shift+Del"_qs, QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {u""_qs, QKeySequence()},
        {u"Ctrl+"_qs, QKeySequence()},
        {u"Control"_qs, QKeySequence()},
        {u"Ctrl+A, B"_qs, QKeySequence()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuShortCutFromText(c.text), c.keys) << c.text.toStdString();
}

} // namespace MainMenuBuilderTest
