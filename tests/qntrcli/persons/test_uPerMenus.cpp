/*
 * Edits one tab entry of the person form through the menu browser and checks that the data set and
 * the tree both show the result. The same entry, now hidden, then serves to try the filter that
 * leaves out hidden entries.
 */
#include "qntrcli/persons/uPerMenus.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/uPerMenu.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/grid/GridTreeListView.h"

#include <QCheckBox>

namespace PerMenusTest {

class PerMenusBrowserTest : public PersonDialogsFixture
{
};

TEST_F(PerMenusBrowserTest, AnItemEditedInItsDialogShowsInTheTreeAndAHiddenOneInItalics)
{
    auto browser = CreateUnownedForm<TwndPerMenus>();
    EXPECT_FALSE(browser->acInsert()->isVisible());
    EXPECT_FALSE(browser->acDelete()->isVisible());
    // The chosen form decides which entries are loaded, so it comes before the Locate.
    browser->cbForm->SetEditValue(u"dlgPersona"_qs);
    ASSERT_TRUE(browser->tbPerMenus->Locate(u"TAB_NAME"_qs, u"tsBancos"_qs));
    driveModal<TdlgPerMenu>([&] { browser->acEdit()->Execute(); }, [&](TdlgPerMenu& item) {
        EXPECT_FALSE(item.edTabName->isEnabled());
        typeInto(item.edCaption, u"Cuentas bancarias"_qs);
        // A click toggles the box, so the entry has to start out visible for this to hide it.
        item.chkVisible->click();
        item.acOk()->Execute();
    });
    ASSERT_TRUE(browser->tbPerMenus->Locate(u"TAB_NAME"_qs, u"tsBancos"_qs));
    EXPECT_EQ(browser->tbPerMenus->FieldByName(u"CAPTION"_qs)->AsString(), u"Cuentas bancarias"_qs);
    // The tree's current node is expected to follow the row located in the data set.
    const QModelIndex node = browser->trlBrowser()->DataController()->CurrentIndex();
    EXPECT_TRUE(node.data(Qt::FontRole).value<QFont>().italic());

    // The visible-only check takes effect with the next choice of a form.
    browser->chkVisibles->setChecked(true);
    EXPECT_TRUE(browser->tbPerMenus->Locate(u"TAB_NAME"_qs, u"tsBancos"_qs));
    // Going through another form makes the return to dlgPersona a real change of choice, which
    // applies the filter.
    browser->cbForm->SetEditValue(u"dlgCliente"_qs);
    browser->cbForm->SetEditValue(u"dlgPersona"_qs);
    EXPECT_FALSE(browser->tbPerMenus->Locate(u"TAB_NAME"_qs, u"tsBancos"_qs));
}

} // namespace PerMenusTest
