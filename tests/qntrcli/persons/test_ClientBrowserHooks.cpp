/*
 * Drives the members browser against the test database and checks the actions around its list:
 * creating a web user, synchronising, viewing a member and filtering by agreement. The fixture
 * switches the web API and synchronisation on and picks one member, and listedMembers() opens a
 * browser standing on it. Each test then runs an action and looks at the modal dialog it opens,
 * through driveModal, or at the message boxes it raises. The switches live outside the browser, so
 * a test that changes them does so before creating one.
 */
#include "qntrcli/persons/ClientBrowserHooks.h"

#include "ListingsFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/uAfiliados.h"
#include "qntrcli/persons/uApiUsr.h"
#include "qntrcli/persons/uCliFiltro.h"
#include "qntrcli/persons/uCliView.h"
#include "qntrcli/persons/uClientesSync.h"
#include "server/core/WebUsers.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

namespace ClientBrowserHooksTest {

class ClientBrowserHooksTest : public ListingsFixture
{
protected:
    void SetUp() override
    {
        ListingsFixture::SetUp();
        WebUsers::SetEnabledApis({1});
        ParamSys().SyncEnabled = true;
        // MIN makes the choice repeatable. With no member at all it yields NULL, which toInt()
        // turns into 0.
        member = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
    }
    void TearDown() override
    {
        // The list of enabled APIs outlives the fixture object, so it is emptied here rather than
        // left for the next test.
        WebUsers::SetEnabledApis({});
        ListingsFixture::TearDown();
    }

    // The members browser with every member listed, on the first one.
    TFormPtr<TwndAfiliados> listedMembers()
    {
        auto browser = CreateUnownedForm<TwndAfiliados>();
        browser->acFetchAll()->Execute();
        // A miss is recorded as a failure, but the browser is still returned and the test goes on
        // with it.
        EXPECT_TRUE(browser->tbClientes->Locate(u"CLI_ID"_qs, member));
        return browser;
    }

    QWidget* group(TwndAfiliados& browser, const QString& name)
    {
        // The cast gives null for a component that is not a widget. The callers use the result
        // unchecked, so the name must be that of an existing group.
        return qobject_cast<QWidget*>(browser.FindComponent(name));
    }

    int member = 0;
};

TEST_F(ClientBrowserHooksTest, AMemberWithAWebUserIsToldSoAndACompanyLogsInWithItsCuit)
{
    // SEXO_ID 1 marks the person as a company here, so the dialog should propose the CUIT as the
    // document.
    exec(u"UPDATE PERSONAS SET SEXO_ID = 1, CUIT = '30712345671' WHERE PER_ID = "
         "(SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?)"_qs,
         {member});
    auto browser = listedMembers();
    // In Qt, isHidden() tells whether the group itself was hidden, whether or not the browser
    // window is on screen.
    EXPECT_FALSE(group(*browser, u"nbOnlineBanking"_qs)->isHidden());
    driveModal<TdlgApiUsr>([&] { browser->acCrearUsuario->Execute(); }, [](TdlgApiUsr& dialog) {
        EXPECT_EQ(dialog.edDoc()->text(), u"30712345671"_qs);
        dialog.acCancel()->Execute();
    });
    // The user is stored while the browser is open, and the next Execute() has to notice it
    // without a new fetch.
    exec(u"INSERT INTO WEB_USUARIOS (API_ID, CLI_ID, USR_NAME, PSW_HASH, PRC_ID, FEC_ALTA) VALUES (1, ?, 'socio', 'x', 88, "
         "'2026-01-02 10:00:00.000')"_qs,
         {member});
    browser->acCrearUsuario->Execute();
    EXPECT_EQ(boxTexts(), QStringList{u"El afiliado ya tiene un usuario creado."_qs});
}

TEST_F(ClientBrowserHooksTest, SynchronisationTakesTheSelectedMembersAndWarnsWithoutThem)
{
    auto browser = listedMembers();
    EXPECT_FALSE(group(*browser, u"nbSincronizador"_qs)->isHidden());
    // The browser still stands on a current row; only the selection is emptied, and that is what
    // the action needs.
    browser->grdBrowser()->ClearRowSelection();
    // The warning ends the action silently.
    EXPECT_THROW(browser->acSyncClientes->Execute(), EAbort);
    EXPECT_EQ(boxTexts(), QStringList{u"No ha seleccionado ningún registro."_qs});
    browser->grdBrowser()->SelectAllRows();
    // Set from inside the dialog callback, so it proves that the dialog really opened.
    bool shown = false;
    driveModal<TdlgClientesSync>([&] { browser->acSyncClientes->Execute(); }, [&](TdlgClientesSync& dialog) {
        shown = true;
        dialog.acCancel()->Execute();
    });
    EXPECT_TRUE(shown);
}

TEST_F(ClientBrowserHooksTest, DisabledServicesHideTheirGroups)
{
    WebUsers::SetEnabledApis({});
    ParamSys().SyncEnabled = false;
    auto browser = CreateUnownedForm<TwndAfiliados>();
    EXPECT_TRUE(group(*browser, u"nbOnlineBanking"_qs)->isHidden());
    EXPECT_TRUE(group(*browser, u"nbSincronizador"_qs)->isHidden());
    // Without the taxes library there is no matrix to add.
    browser->acInsUifMatriz->Update();
    EXPECT_FALSE(browser->acInsUifMatriz->Enabled());
}

TEST_F(ClientBrowserHooksTest, ADoubleClickedMemberOpensItsConsolidatedPosition)
{
    auto browser = listedMembers();
    // Stays 0 if the dialog never opens, which then fails the comparison with the member.
    int shownClient = 0;
    driveModal<TdlgCliView>([&] { browser->acView()->Execute(); }, [&](TdlgCliView& view) {
        shownClient = view.EntityID();
        view.acCancel()->Execute();
    });
    EXPECT_EQ(shownClient, member);
}

TEST_F(ClientBrowserHooksTest, TheFilterNarrowsByAClientAgreementAndOffersNoProviderAgreement)
{
    const int agreement = scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS WHERE BZO_ID <> 2"_qs).toInt();
    exec(u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, DEFECTO) VALUES (?, ?, 'S')"_qs, {member, agreement});
    // Counted with the same condition that picked the agreement, so a provider agreement (BZO_ID
    // 2) among the items would make the numbers differ.
    const int clientAgreements = scalar(u"SELECT COUNT(*) FROM CONVENIOS WHERE BZO_ID <> 2"_qs).toInt();
    auto browser = CreateUnownedForm<TwndAfiliados>();
    driveModal<TdlgCliFiltro>([&] { browser->acCustomSearch()->Execute(); }, [&](TdlgCliFiltro& filter) {
        EXPECT_TRUE(filter.cbConvenios->isEnabled());
        EXPECT_EQ(filter.cbConvenios->ItemCount(), clientAgreements);
        filter.cbConvenios->SetEditValue(agreement);
        filter.acOk()->Execute();
    });
    QList<int> listed;
    for (browser->tbClientes->First(); !browser->tbClientes->Eof(); browser->tbClientes->Next())
        listed.append(browser->tbClientes->FieldByName(u"CLI_ID"_qs)->AsInteger());
    // The member added and the demo's other members of that payroll agreement.
    QList<int> colleagues;
    for (const char* code : {"A000002", "A000094", "A000095"})
        colleagues.append(
            scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {QString::fromLatin1(code)}).toInt());
    // QList compares element by element, so the order of the rows is checked as well as which
    // members are listed.
    EXPECT_EQ(listed, (QList<int>{member, colleagues[0], colleagues[1], colleagues[2]}));
}

} // namespace ClientBrowserHooksTest
