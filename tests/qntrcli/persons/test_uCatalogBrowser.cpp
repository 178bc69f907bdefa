/*
 * Tests the catalog browsers and their shared dialog from the descriptions in CatalogMembers,
 * without code for single catalogs. The parameterized suite takes each member through insert,
 * edit, view and delete, and its helpers derive the values typed and the names searched from the
 * member's fields. The steps of that test build on each other, and listed both fetches rows and
 * places the browser's cursor for the next step. The plain suites cover refused deletes, channels
 * with a fixed active box, and the opening of browsers from menu actions.
 */
#include "qntrcli/persons/uCatalogBrowser.h"

#include "PersonsFixture.h"
#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/persons/uCatalogDialog.h"
#include "qntrcli/stock/uFrameArtCateg.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CatalogBrowserTests {

// The field that names a row: the member's longest text (the first of equals).
const TCatalogField& nameField(const TCatalogMember& member)
{
    // The strict comparison keeps the first of equal sizes: with text sizes 10, 30 and 30 the
    // second field is returned. A member must have at least one text field, since the result is
    // dereferenced.
    const TCatalogField* longest = nullptr;
    for (const TCatalogField& field : member.Fields)
        if (field.Editor == TCatalogEditor::Text && (!longest || field.Size > longest->Size))
            longest = &field;
    return *longest;
}

// What a clerk types for a row marked tag ('A', 'B'...): texts carry the tag
// first, so rows differ even in two-character codes.
Variant valueFor(const TCatalogField& field, QChar tag, TMDL& lookups)
{
    switch (field.Editor) {
    case TCatalogEditor::Text:
        // For a field NOMBRE of size 40, tag A gives "APrueba NOMBRE". Cut to size 2, tags A and B
        // still give "AP" and "BP".
        return (QString(tag) + u"Prueba "_qs + field.Name).left(field.Size);
    case TCatalogEditor::Memo:
        return u"Nota de prueba"_qs;
    case TCatalogEditor::Check:
        return u"S"_qs;
    case TCatalogEditor::Integer:
        return 7;
    case TCatalogEditor::Date:
        // A gives 1 March 2031, B the 2nd and E the 5th. March has 31 days, so each letter from A
        // to Z gives a valid date.
        return TDateTime::encodeDate(2031, 3, tag.unicode() - u'A' + 1);
    case TCatalogEditor::Lookup: {
        TFBClientDataSet* list = lookups.List(field.LookupList);
        // The first row of the list supplies a key that exists, so the lookup list must not be
        // empty.
        list->First();
        return list->FieldByName(field.LookupKey)->Value();
    }
    }
    return {};
}

class CatalogBrowserTest : public PersonsFixture, public testing::WithParamInterface<QString>
{
protected:
    // The withholdings' dialog picks its category in the stock's tree, as
    // the program registers it at start.
    void SetUp() override
    {
        PersonsFixture::SetUp();
        // A fatal failure in the base set-up returns only from that method, so it has to be
        // checked before going on.
        if (!HasFatalFailure())
            RegisterArticleCategoryTree();
    }

    // The parameter is the member's action name. The suite takes its parameters from
    // CatalogMembers, so the lookup finds an entry and the pointer can be dereferenced.
    const TCatalogMember& member() const { return *FindCatalogMember(GetParam()); }

    // Runs the insert routine, filling every field, and confirms with OK.
    void insertRow(QChar tag)
    {
        DriveModal([&] { InsertCatalogRecord(member()); },
                   [](QWidget* window) { return qobject_cast<TdlgCatalog*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& dialog = *qobject_cast<TdlgCatalog*>(window);
                       // Values go straight into the dataset's fields and not through the editors,
                       // so one loop serves every kind of field.
                       for (const TCatalogField& field : member().Fields)
                           dialog.DataSet()->FieldByName(field.Name)->SetValue(valueFor(field, tag, *mdl));
                       dialog.acOk()->Execute();
                       EXPECT_FALSE(dialog.isVisible()) << boxTexts().toStdString();
                   });
    }

    // Whether a row of that name is listed, fetching the packets still on the server.
    bool listed(TwndCatalog& browser, const QString& name) const
    {
        while (browser.tbList->HasMore())
            browser.tbList->GetNextPacket();
        // On success the cursor stays on the found row. The callers count on this when they read
        // the key, edit, view or delete right afterwards.
        return browser.tbList->Locate(nameField(member()).Name, name);
    }

    QString boxTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.boxes)
            texts << box.text;
        return texts.join(u" | ");
    }

    QString nameOf(QChar tag) const
    {
        // Uses the same valueFor as insertRow, so the name searched has the same cut to the
        // field's size as the name stored.
        return valueFor(nameField(member()), tag, *mdl).toString();
    }
};

TEST_P(CatalogBrowserTest, InsertEditViewAndDeleteThroughTheBrowser)
{
    TwndCatalog* browser = ShowCatalogBrowser(member());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), member().Caption);
    // The list is loaded before the rows are inserted, so finding A before a refresh would mean
    // that the insert had touched the list.
    browser->DoSearch(true);

    insertRow(u'A');
    insertRow(u'B');
    // A new row shows after Actualizar, with the key the server gave it.
    EXPECT_FALSE(listed(*browser, nameOf(u'A')));
    browser->UpdateActions();
    // Where the refresh action does not run, a new search brings in the inserted rows instead.
    if (!browser->acRefresh()->Execute())
        browser->DoSearch(true);
    ASSERT_TRUE(listed(*browser, nameOf(u'A'))) << boxTexts().toStdString();
    ASSERT_TRUE(listed(*browser, nameOf(u'B')));
    EXPECT_GT(browser->tbList->FieldByName(member().Key)->AsInteger(), 0);

    // Row B changes behind the browser's back.
    const QString name = nameField(member()).Name;
    // B was located last, so the cursor is on it and this reads B's key and not A's.
    const int keyB = browser->tbList->FieldByName(member().Key)->AsInteger();
    // This is the one-row dataset that the checks below expect closed after the dialogs. It is
    // used here to change B without the browser, and closed again before the next dialog.
    TFBClientDataSet& record = *member().Record();
    record.Params().ParamByName(member().Key).SetValue(keyB);
    record.Open();
    record.Edit();
    record.FieldByName(name)->SetAsString(u"Cambiada"_qs);
    record.Post();
    ASSERT_EQ(record.ApplyUpdates(0), 0);
    record.Close();

    // Editing A re-reads only A (the cards the whole list).
    ASSERT_TRUE(listed(*browser, nameOf(u'A')));
    DriveModal([&] { EditCatalogRecord(member(), *browser->tbList); },
               [](QWidget* window) { return qobject_cast<TdlgCatalog*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgCatalog*>(window);
                   EXPECT_EQ(dialog.Mode(), dmEdit);
                   // Row A is renamed with tag E, so from here on it is found through
                   // nameOf(u'E').
                   dialog.DataSet()->FieldByName(name)->SetValue(valueFor(nameField(member()), u'E', *mdl));
                   dialog.acOk()->Execute();
               });
    // The edited row shows its new name without a search, and the cursor is still on it.
    EXPECT_EQ(browser->tbList->FieldByName(name)->AsString(), nameOf(u'E'));
    // B's new name can appear only if the whole list was read again. After a refresh of row A
    // alone, the list still holds B's old name, so the result must equal the member's
    // RefreshAllAfterEdit.
    EXPECT_EQ(listed(*browser, u"Cambiada"_qs), member().RefreshAllAfterEdit);
    EXPECT_FALSE(member().Record()->Active());

    // View shows the row read-only and leaves the one-row dataset closed.
    ASSERT_TRUE(listed(*browser, nameOf(u'E')));
    DriveModal([&] { ViewCatalogRecord(member(), *browser->tbList); },
               [](QWidget* window) { return qobject_cast<TdlgCatalog*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgCatalog*>(window);
                   EXPECT_TRUE(dialog.ViewOnly());
                   EXPECT_EQ(dialog.DataSet()->FieldByName(name)->AsString(), nameOf(u'E'));
                   dialog.acCancel()->Execute();
               });
    EXPECT_FALSE(member().Record()->Active());

    // Delete asks, then removes the row on the server.
    ASSERT_TRUE(listed(*browser, nameOf(u'E')));
    browser->DeleteSelected();
    // Searching again asks the server, so the row must be gone there and not merely from the rows
    // in memory.
    browser->DoSearch(true);
    EXPECT_FALSE(listed(*browser, nameOf(u'E')));
}

QStringList everyMember()
{
    QStringList actions;
    for (const TCatalogMember& each : CatalogMembers())
        actions << each.Action;
    return actions;
}

// The action becomes part of the test's name, so actions must be unique and hold only characters
// that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Members, CatalogBrowserTest, testing::ValuesIn(everyMember()),
                         [](const testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

} // namespace CatalogBrowserTests

namespace CatalogBrowserTests {

using CatalogDeleteTest = PersonsFixture;

// A row other tables use stays, and the clerk reads which one and where.
TEST_F(CatalogDeleteTest, DeletingARowOthersUseIsRefusedNamingIt)
{
    // Each case names a catalog, a demo row, and the table whose rows refer to it.
    const struct
    {
        const char* action;
        QString name;
        QString usedIn;
    } cases[]{
        {"acPaises", u"Argentina"_qs, u"PROVINCIAS"_qs},
        {"acProvincias", u"Santa Fe"_qs, u"DEPARTAMENTOS"_qs},
        {"acDepartamentos", u"Rosario"_qs, u"LOCALIDADES"_qs},
        {"acProvTipos", u"Bienes"_qs, u"PROVEEDORES"_qs},
        {"acDepClasif", u"Venta al público"_qs, u"DEPOSITOS"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const TCatalogMember& member = *FindCatalogMember(QString::fromLatin1(c.action));
        TwndCatalog* browser = ShowCatalogBrowser(member);
        browser->DoSearch(true);
        // Locate looks through fetched rows, so the remaining packets are brought in first.
        while (browser->tbList->HasMore())
            browser->tbList->GetNextPacket();
        ASSERT_TRUE(browser->tbList->Locate(nameField(member).Name, c.name));
        QString message;
        // The refusal arrives as an exception. If nothing is thrown, message stays empty and the
        // check below fails.
        try {
            browser->DeleteSelected();
        } catch (const std::exception& error) {
            message = QString::fromUtf8(error.what());
        }
        // For the first case the text must contain: No se puede eliminar "Argentina": está en uso
        // en PROVINCIAS. Other text around it is accepted.
        EXPECT_TRUE(message.contains(u"No se puede eliminar \"%1\": está en uso en %2."_qs.arg(c.name, c.usedIn)))
            << message.toStdString();
        // The list is read again, so the row is shown to have survived on the server.
        browser->DoSearch(true);
        while (browser->tbList->HasMore())
            browser->tbList->GetNextPacket();
        EXPECT_TRUE(browser->tbList->Locate(nameField(member).Name, c.name));
    }
}

} // namespace CatalogBrowserTests

namespace CatalogBrowserTests {

using CatalogRulesTest = PersonsFixture;

// Channels 1, 9 and 10 cannot be deactivated; a new one, or another, can.
TEST_F(CatalogRulesTest, TheSystemsOwnChannelsKeepTheirActiveBoxDisabled)
{
    // Adds only the channels that are missing, so numbers 1 to 11 exist whatever the demo data
    // holds. The number is passed twice because the placeholders are filled by position.
    for (int channel = 1; channel <= 11; ++channel)
        exec(u"INSERT INTO CANALES (CANAL_ID, DESCRIPCION) SELECT ?, ? WHERE NOT EXISTS "
             "(SELECT 1 FROM CANALES WHERE CANAL_ID = ?)"_qs,
             {channel, u"Canal %1"_qs.arg(channel), channel});
    const TCatalogMember& member = *FindCatalogMember(u"acCanales"_qs);
    TwndCatalog* browser = ShowCatalogBrowser(member);
    browser->DoSearch(true);
    const struct
    {
        int channel;
        int mode;
        bool enabled;
    } cases[]{{9, dmEdit, false}, {1, dmView, false}, {11, dmEdit, true}, {9, dmInsert, true}};
    // Each case first moves to its channel, which is the row that edit and view work on. The
    // insert case stands on 9 on purpose: the box must follow the new record and not the selected
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        ASSERT_TRUE(browser->tbList->Locate(u"CANAL_ID"_qs, c.channel));
        DriveModal(
            [&] {
                if (c.mode == dmInsert)
                    InsertCatalogRecord(member);
                else if (c.mode == dmEdit)
                    EditCatalogRecord(member, *browser->tbList);
                else
                    ViewCatalogRecord(member, *browser->tbList);
            },
            [](QWidget* widget) { return qobject_cast<TdlgCatalog*>(widget) != nullptr; },
            [&](QWidget* widget) {
                auto& dialog = *qobject_cast<TdlgCatalog*>(widget);
                EXPECT_EQ(dialog.Editor(u"ACTIVO"_qs)->isEnabled(), c.enabled && c.mode != dmView);
                if (c.mode == dmInsert) {
                    // A new record starts out active.
                    EXPECT_EQ(dialog.DataSet()->FieldByName(u"ACTIVO"_qs)->AsString(), u"S"_qs);
                } else {
                    // The description stays enabled for edit and view alike, so a disabled active
                    // box does not come from a disabled form.
                    EXPECT_TRUE(dialog.Editor(u"DESCRIPCION"_qs)->isEnabled());
                }
                dialog.acCancel()->Execute();
            });
    }
}

// Every catalog of the menu opens its own browser, once.
TEST_F(CatalogRulesTest, EveryCatalogActionOpensItsBrowserOnce)
{
    RegisterPersonsMenuActions();
    QObject owner;
    TActionList actions{&owner};
    // AddMenuActions needs a host. Its two commands are not used here, so they do nothing.
    struct NoHost : IMenuActionHost
    {
        void OpenSession() override {}
        void PrinterSetup() override {}
    } host;
    AddMenuActions(actions, host);
    for (const TCatalogMember& member : CatalogMembers()) {
        SCOPED_TRACE(member.Action.toStdString());
        TAction* action = nullptr;
        for (TAction* each : actions.Actions())
            if (each->objectName() == member.Action)
                action = each;
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->Execute());
        // The second run must reuse the browser opened by the first. Windows are counted by
        // caption, so two catalogs with the same caption would be counted together.
        ASSERT_TRUE(action->Execute());
        int shown = 0;
        for (TForm* child : mainForm->MDIChildren())
            if (child->windowTitle() == member.Caption)
                ++shown;
        EXPECT_EQ(shown, 1);
    }
}

} // namespace CatalogBrowserTests
