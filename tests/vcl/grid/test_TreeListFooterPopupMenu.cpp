/*
 * Opens the footer's menu over a column, triggers its items and checks the summary the tree then
 * holds. The menu is built and given its tree in SetUp; each popup sets the items for one column,
 * and a triggered item acts on the column of the last popup. That is why the tests open the menu
 * again before they look at ticks or enabled items.
 */
#include "TreeMenuFixture.h"
#include "vcl/grid/TreeListFooterPopupMenu.h"

#include "common/Exceptions.h"

namespace TreeListFooterPopupMenuTest {

class TreeListFooterPopupMenuTest : public TreeMenuFixture
{
protected:
    void SetUp() override
    {
        TreeMenuFixture::SetUp();
        menu.BuildMenu();
        menu.TreeList = tree.get();
    }

    void TearDown() override { menu.Menu()->hide(); }

    // The point is the same for every column, so the column argument alone decides which summary
    // the items work on.
    void popup(int column) { menu.PopupAt(column, nodePoint(1)); }
    QAction* item(const char* caption) { return Item(menu.Menu(), QString::fromUtf8(caption)); }
    // Keeps the order of the captions listed here, and the expected lists must follow it.
    QStringList enabledItems()
    {
        QStringList enabled;
        for (const char* caption : {"Suma", "Minimo", "Maximo", "Contar", "Promedio", "Ninguno"}) {
            if (item(caption)->isEnabled())
                enabled.append(QString::fromUtf8(caption));
        }
        return enabled;
    }

    TcxTreeListFooterPopupMenu menu;
};

TEST_F(TreeListFooterPopupMenuTest, ItemsFollowTheFieldTypeAndNingunoAnExistingSummary)
{
    popup(1);
    EXPECT_EQ(enabledItems(), QStringList{QStringLiteral("Contar")}) << "a text column";
    popup(0);
    // The ID column is numeric and allows every summary. Ninguno is missing because there is no
    // summary to take off yet.
    EXPECT_EQ(enabledItems(), (QStringList{QStringLiteral("Suma"), QStringLiteral("Minimo"), QStringLiteral("Maximo"),
                                           QStringLiteral("Contar"), QStringLiteral("Promedio")}));

    item("Suma")->trigger();
    EXPECT_EQ(tree->DataController()->Columns()[0].footerSummary, TcxSummaryKind::skSum);
    // The IDs 1 to 7 add up to 28, and the sum comes back as a double.
    EXPECT_EQ(tree->FooterSummaryValue(0), Variant(28.0));
    popup(0);
    EXPECT_TRUE(item("Suma")->isChecked());
    EXPECT_TRUE(item("Ninguno")->isEnabled());
    item("Ninguno")->trigger();
    EXPECT_EQ(tree->DataController()->Columns()[0].footerSummary, TcxSummaryKind::skNone);

    popup(1);
    item("Contar")->trigger();
    popup(1);
    EXPECT_EQ(enabledItems(), (QStringList{QStringLiteral("Contar"), QStringLiteral("Ninguno")}));
    EXPECT_TRUE(item("Contar")->isChecked());
}

TEST_F(TreeListFooterPopupMenuTest, AColumnBoundToNoFieldGetsNoMenu)
{
    // Has a caption but no field name, so there is no field type to choose the items by. The popup
    // aborts with EAbort before the menu shows.
    GridColumn unbound;
    unbound.caption = QStringLiteral("Nota");
    tree->SetColumns({unbound});
    EXPECT_THROW(popup(0), EAbort);
    EXPECT_FALSE(menu.Menu()->isVisible());
}

} // namespace TreeListFooterPopupMenuTest
