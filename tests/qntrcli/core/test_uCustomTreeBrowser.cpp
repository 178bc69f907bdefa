/*
 * Checks how a tree browser limits its data actions on the root record and how it fetches and
 * shows its tree. The fixture opens an accounts window as an MDI child; the tests move to a record
 * with locate, run the actions' updates and read what is enabled.
 */
#include "qntrcli/core/uTreeBrowser.h"

#include "vcl/Actions.h"
#include "BrowserFixture.h"
#include "TreeBrowserFixture.h"
#include "qntrcli/core/uCustomWinForm.h"

#include <gtest/gtest.h>

namespace CustomTreeBrowserTest {

class TwndPruebaCuentas : public TreeBrowserWindow<TTreeBrowser>
{
    Q_OBJECT

public:
    using TreeBrowserWindow::TreeBrowserWindow;
};

class CustomTreeBrowserTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        browser = ShowMDIChild<TwndPruebaCuentas>();
        ASSERT_NE(browser, nullptr);
    }

    // What each data action's update makes of it, in the order Nuevo, Editar,
    // Eliminar, Actualizar, Propiedades.
    std::vector<bool> enabledActions()
    {
        std::vector<bool> enabled;
        for (TAction* action :
             {browser->acInsert(), browser->acEdit(), browser->acDelete(), browser->acRefresh(), browser->acView()}) {
            // Enabled() is computed by the update, so it must run after each move to another
            // record.
            action->Update();
            enabled.push_back(action->Enabled());
        }
        return enabled;
    }

    TwndPruebaCuentas* browser = nullptr;
};

TEST_F(CustomTreeBrowserTest, TheRootRecordCanOnlyGetChildren)
{
    browser->locate(1);
    EXPECT_TRUE(browser->IsRootRecord());
    // Of the five, just Nuevo is left: the root can receive children but not be edited, deleted,
    // refreshed or viewed.
    EXPECT_EQ(enabledActions(), (std::vector<bool>{true, false, false, false, false}));
    browser->locate(4);
    EXPECT_FALSE(browser->IsRootRecord());
    EXPECT_EQ(enabledActions(), (std::vector<bool>{true, true, true, true, true}));

    browser->tbCuentas->Close();
    EXPECT_FALSE(browser->IsRootRecord());
    // The same pattern as for the root, but for another reason: a closed dataset has no record,
    // and IsRootRecord is false.
    EXPECT_EQ(enabledActions(), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(CustomTreeBrowserTest, WithoutAParentFieldNoRecordIsTheRoot)
{
    // The root is recognised through the parent field, so without one record 1 is treated like any
    // other.
    browser->trlBrowser()->SetParentField(QString());
    browser->locate(1);
    EXPECT_FALSE(browser->IsRootRecord());
    browser->acEdit()->Update();
    EXPECT_TRUE(browser->acEdit()->Enabled());
}

TEST_F(CustomTreeBrowserTest, TheWholeTreeIsFetchedAtOnceInAMaximisedWindow)
{
    EXPECT_TRUE(browser->tbCuentas->FetchOnDemand());
    // All rows come in one packet, which leaves acNextPacket nothing to fetch, hence hidden.
    EXPECT_EQ(browser->tbCuentas->PacketRecords(), -1);
    browser->acNextPacket()->Update();
    EXPECT_FALSE(browser->acNextPacket()->Visible());
    EXPECT_EQ(browser->DataSet(), browser->tbCuentas);

    // A window outside the MDI area shows the state it was created with.
    const TFormPtr<TwndPruebaCuentas> created = CreateUnownedForm<TwndPruebaCuentas>();
    EXPECT_TRUE(created->windowState() & Qt::WindowMaximized);
}

} // namespace CustomTreeBrowserTest

#include "test_uCustomTreeBrowser.moc"
