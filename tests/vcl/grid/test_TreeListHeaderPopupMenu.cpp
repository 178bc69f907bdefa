/*
 * Drives the menu of a column header: sorting, best fit, hiding, the column selector and
 * restoring. Each test opens the menu on a column, triggers an item by its caption and reads the
 * outcome from the tree or its controller. The menu needs BuildMenu and a TreeList before the
 * first popup, which SetUp sees to.
 */
#include "TreeMenuFixture.h"
#include "vcl/grid/TreeListHeaderPopupMenu.h"

#include <optional>

namespace TreeListHeaderPopupMenuTest {

class TreeListHeaderPopupMenuTest : public TreeMenuFixture
{
protected:
    void SetUp() override
    {
        TreeMenuFixture::SetUp();
        menu.BuildMenu();
        menu.TreeList = tree.get();
    }

    void TearDown() override { menu.Menu()->hide(); }

    void popup(int column) { menu.PopupAt(column, headerPoint(column)); }
    QAction* item(const char* caption) { return Item(menu.Menu(), QString::fromUtf8(caption)); }
    // Empty when the column takes no part in the sorting.
    std::optional<Qt::SortOrder> order(int column) { return tree->DataController()->ColumnSortOrder(column); }
    // Takes row 0 under the node in column 1, the name, so the result shows the order the model
    // gives the children.
    QString firstChildOf(int id) { return node(id).model()->index(0, 1, node(id)).data().toString(); }

    TcxTreeListHeaderPopupMenu menu;
};

TEST_F(TreeListHeaderPopupMenuTest, SortingKeepsTheOtherColumnsAndTheSameOrderTakesItOff)
{
    popup(0);
    item("Ordenar &Descendente")->trigger();
    popup(1);
    item("Ordenar &Ascendente")->trigger();
    EXPECT_EQ(order(0), Qt::DescendingOrder) << "the first column keeps its sorting";
    EXPECT_EQ(order(1), Qt::AscendingOrder);
    // Node 1 has the children 2 Caja and 3 Bancos, so with ID descending 3 comes first.
    EXPECT_EQ(firstChildOf(1), QStringLiteral("Bancos")) << "sorted by ID descending first";

    popup(1);
    EXPECT_TRUE(item("Ordenar &Ascendente")->isChecked());
    EXPECT_FALSE(item("Ordenar &Descendente")->isChecked());
    // Choosing the order that is already ticked removes the sorting of this column, and column 0
    // keeps its own.
    item("Ordenar &Ascendente")->trigger();
    EXPECT_EQ(order(1), std::nullopt);
    EXPECT_EQ(order(0), Qt::DescendingOrder);

    tree->SetSortable(false);
    popup(0);
    EXPECT_FALSE(item("Ordenar &Ascendente")->isEnabled());
    EXPECT_FALSE(item("Ordenar &Descendente")->isEnabled());
}

TEST_F(TreeListHeaderPopupMenuTest, HideBestFitAndRestore)
{
    // Column 1 is the last one, and a stretched last section would not keep the width of 20 set
    // next.
    tree->header()->setStretchLastSection(false);
    tree->setColumnWidth(1, 20);
    popup(1);
    item("Mejor A&juste")->trigger();
    EXPECT_GT(tree->columnWidth(1), 20) << "wide enough for \"Caja chica\"";

    popup(0);
    item("&Ocultar esta columna")->trigger();
    EXPECT_TRUE(tree->isColumnHidden(0));
    // Column 0 is hidden and has no header left to click, so the menu opens on column 1 from here
    // on.
    popup(1);
    item("&Selector de Columnas...")->trigger();
    EXPECT_TRUE(tree->ColumnSelectorVisible());

    popup(1);
    // Restoring reaches the whole tree and not just the clicked column: opened on column 1, it
    // also brings back column 0.
    item("Restaurar")->trigger();
    EXPECT_FALSE(tree->isColumnHidden(0));
    EXPECT_EQ(tree->columnWidth(1), tree->header()->defaultSectionSize());
}

} // namespace TreeListHeaderPopupMenuTest
