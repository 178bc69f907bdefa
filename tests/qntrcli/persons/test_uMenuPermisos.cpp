#include "qntrcli/persons/uMenuPermisos.h"

#include "PersonDialogsFixture.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/MainMenuBuilder.h"
#include "qntrcli/persons/uBzoPermiso.h"
#include "vcl/Actions.h"

#include <QLabel>

namespace MenuPermisosTest {

class MenuPermisosTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto* action = new TAction(&actions);
        action->setObjectName(u"acParamsSys"_qs);
        action->SetOnExecute([](TAction&) {});
        actions.Add(action);
    }

    void logInAs(const QString& user)
    {
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        const Variant session = md->CallLogin(user, AdminPassword, info);
        UserSession() = TUserSession();
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        md->SetSessionOnModules();
        mdu->GetUsrGrupos(UserSession().UsrID, UserSession().Grupos);
    }

    // What the main window offers the user at his login: the action shows
    // in the menu built from the server's rows under his groups.
    bool offeredAtLogin(const QString& user, const QString& actionName)
    {
        logInAs(user);
        const std::vector<TMainMenuItem> bar =
            TMainMenuBuilder(*mdu->tbMenu, *mdu->tbBzoPermMenu, UserSession().Grupos, actions).BuildMenu();
        const std::function<bool(const std::vector<TMainMenuItem>&)> shows =
            [&](const std::vector<TMainMenuItem>& items) {
                for (const TMainMenuItem& item : items) {
                    if (!item.Visible)
                        continue;
                    if (item.Action && item.Action->objectName() == actionName && item.Enabled)
                        return true;
                    if (shows(item.Links))
                        return true;
                }
                return false;
            };
        return shows(bar);
    }

    // Ticks or unticks the cashiers on the entry of the action, as the
    // administrator does in the tree window.
    void setCashiers(const QString& actionName, bool ticked)
    {
        auto window = CreateUnownedForm<TwndMenuPermisos>();
        ASSERT_TRUE(window->tbMenuPerms->Locate(u"OBJ_NAME"_qs, actionName));
        EXPECT_EQ(window->tbMenuPerms->FieldByName(u"cGrupos"_qs)->AsString().contains(u"Cajeros"_qs), !ticked);
        window->UpdateActions();
        ASSERT_TRUE(window->acEdit()->isEnabled());
        driveModal<TdlgBzoPermiso>([&] { window->acEdit()->Execute(); }, [&](TdlgBzoPermiso& dialog) {
            EXPECT_TRUE(dialog.lblDescripcion->text().contains(u" > "_qs)) << dialog.lblDescripcion->text().toStdString();
            ASSERT_TRUE(dialog.tbGrupos->Locate(u"GRUPO"_qs, u"Cajeros"_qs));
            EXPECT_EQ(dialog.tbGrupos->FieldByName(u"SELEC"_qs)->AsString(), ticked ? u"N"_qs : u"S"_qs);
            dialog.tbGrupos->Edit();
            dialog.tbGrupos->FieldByName(u"SELEC"_qs)->SetAsString(ticked ? u"S"_qs : u"N"_qs);
            dialog.tbGrupos->Post();
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // The row is read again: its groups show the change.
        EXPECT_EQ(window->tbMenuPerms->FieldByName(u"OBJ_NAME"_qs)->AsString(), actionName);
        EXPECT_EQ(window->tbMenuPerms->FieldByName(u"cGrupos"_qs)->AsString(),
                  ticked ? u"Sistema  |  Usuarios  |  Cajeros"_qs : u"Sistema  |  Usuarios"_qs);
    }

    TActionList actions;
};

// The cashier gets the system parameters entry at his next login once it
// is granted, and loses it at the next one after it is taken away.
TEST_F(MenuPermisosTest, AnEntryGrantedAndThenRemovedIsGoneAtTheNextLogin)
{
    ASSERT_FALSE(offeredAtLogin(u"cajero"_qs, u"acParamsSys"_qs));
    logInAs(u"admin"_qs);
    setCashiers(u"acParamsSys"_qs, true);
    EXPECT_EQ(scalar(u"SELECT LENGTH(USR_GRUPO) FROM BZO_PERM WHERE OBJ_NAME = 'acParamsSys'"_qs).toInt(), 32);
    EXPECT_TRUE(offeredAtLogin(u"cajero"_qs, u"acParamsSys"_qs));

    logInAs(u"admin"_qs);
    setCashiers(u"acParamsSys"_qs, false);
    EXPECT_FALSE(offeredAtLogin(u"cajero"_qs, u"acParamsSys"_qs));
    EXPECT_TRUE(offeredAtLogin(u"admin"_qs, u"acParamsSys"_qs));
}

// Separators are no entries; a disabled entry shows in italics and cannot be
// edited, only viewed; a cashier who does not reach the window's entry cannot
// write a permission row, whatever his client sends.
TEST_F(MenuPermisosTest, DisabledEntriesAreNotEditedAndTheServerChecksTheWriter)
{
    exec(u"UPDATE MENU SET ENABLED = 'N' WHERE ACTION_NAME = 'acParamsSys'"_qs);
    auto window = CreateUnownedForm<TwndMenuPermisos>();
    EXPECT_FALSE(window->tbMenuPerms->Locate(u"CAPTION"_qs, u"-"_qs));
    ASSERT_TRUE(window->tbMenuPerms->Locate(u"OBJ_NAME"_qs, u"acParamsSys"_qs));
    boxes.boxes.clear();
    window->acEdit()->Execute();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    driveModal<TdlgBzoPermiso>([&] { window->acView()->Execute(); }, [&](TdlgBzoPermiso& dialog) {
        EXPECT_TRUE(dialog.tbGrupos->ReadOnly());
        dialog.acCancel()->Execute();
    });

    logInAs(u"cajero"_qs);
    TFBClientDataSet& permission = *mdu->tbBzoPermiso;
    permission.Params().ParamByName(u"BZO_PERM_ID"_qs).SetAsInteger(
        window->tbMenuPerms->FieldByName(u"BZO_PERM_ID"_qs)->AsInteger());
    permission.Open();
    permission.Edit();
    permission.FieldByName(u"USR_GRUPO"_qs)->SetAsBytes(QByteArray(32, '\xff'));
    permission.Post();
    EXPECT_ANY_THROW(permission.ApplyUpdates(0));
    permission.CancelUpdates();
    permission.Close();
    EXPECT_NE(scalar(u"SELECT USR_GRUPO FROM BZO_PERM WHERE OBJ_NAME = 'acParamsSys'"_qs).toByteArray(),
              QByteArray(32, '\xff'));
}

} // namespace MenuPermisosTest
