/*
 * Drives the menu of the rows, whose items switch parts of the tree on and off, choose grid lines
 * and look, select, expand and copy. Triggered items act on the tree given in SetUp, even when the
 * menu has not been opened. Ticks and enabled states are brought up to date by a popup, so the
 * tests open the menu again before reading them.
 */
#include "TreeMenuFixture.h"
#include "vcl/grid/TreeListRowPopupMenu.h"

#include <QClipboard>
#include <QFrame>

namespace TreeListRowPopupMenuTest {

class TreeListRowPopupMenuTest : public TreeMenuFixture
{
protected:
    void SetUp() override
    {
        TreeMenuFixture::SetUp();
        menu.BuildMenu();
        menu.TreeList = tree.get();
    }

    void TearDown() override { menu.Menu()->hide(); }

    void popup() { menu.PopupAt(1, nodePoint(2)); }
    QAction* item(const char* caption) { return Item(menu.Menu(), QString::fromUtf8(caption)); }

    TcxTreeListRowPopupMenu menu;
};

TEST_F(TreeListRowPopupMenuTest, ItemsAreTickedFromTheTreeAndSwitchIt)
{
    // Pairs each caption with the getter that tells whether its part of the tree is on, so one
    // loop can test all the switches.
    const struct
    {
        const char* caption;
        std::function<bool(const GridTreeListView&)> isOn;
    } switches[] = {
        {"Cabecera de columna", [](const GridTreeListView& view) { return view.HeaderVisible(); }},
        {"Pie de Grilla", [](const GridTreeListView& view) { return view.FooterVisible(); }},
        {"Indicador", [](const GridTreeListView& view) { return view.IndicatorVisible(); }},
        {"Auto tamaño de columna", [](const GridTreeListView& view) { return view.ColumnAutoWidth(); }},
    };
    for (const auto& [caption, isOn] : switches) {
        // The starting state is read from the tree and not assumed. A switch that begins on must
        // go off and one that begins off must go on, and the tick has to follow in both cases.
        const bool before = isOn(*tree);
        popup();
        EXPECT_EQ(item(caption)->isChecked(), before) << caption;
        item(caption)->trigger();
        EXPECT_NE(isOn(*tree), before) << caption;
        popup();
        EXPECT_EQ(item(caption)->isChecked(), !before) << caption;
    }
}

TEST_F(TreeListRowPopupMenuTest, GridLinesAndLookAreRadioChoices)
{
    item("Ambas")->trigger();
    EXPECT_EQ(tree->GridLinesShown(), GridTreeListView::glBoth);
    item("Horizontal")->trigger();
    EXPECT_EQ(tree->GridLinesShown(), GridTreeListView::glHorizontal);
    // The tick must have moved from one choice to the other, since only one kind of grid lines can
    // be in force.
    popup();
    EXPECT_TRUE(item("Horizontal")->isChecked());
    EXPECT_FALSE(item("Ambas")->isChecked());

    item("Plano")->trigger();
    EXPECT_EQ(tree->Look(), GridTreeListView::lfFlat);
    // The look also reaches the widget's frame: flat is drawn with a panel.
    EXPECT_EQ(tree->frameShape(), QFrame::Panel);
    item("Ultra Plano")->trigger();
    EXPECT_EQ(tree->Look(), GridTreeListView::lfUltraFlat);
    popup();
    EXPECT_TRUE(item("Ultra Plano")->isChecked());
}

TEST_F(TreeListRowPopupMenuTest, SelectAllOnlyWithMultiSelectAndPrintingNever)
{
    popup();
    EXPECT_FALSE(item("Seleccionar todos")->isEnabled());
    EXPECT_FALSE(item("Impresión")->isEnabled());
    // The enabled state depends on multiple selection, so the menu is opened once before the
    // change and once after it.
    tree->SetMultiSelect(true);
    popup();
    EXPECT_TRUE(item("Seleccionar todos")->isEnabled());
    item("Seleccionar todos")->trigger();
    // As many positions as the table has records, so no row is missed.
    EXPECT_EQ(tree->SelectedPositions().size(), size_t(table.RecordCount()));
    EXPECT_FALSE(item("Impresión")->isEnabled());
}

TEST_F(TreeListRowPopupMenuTest, CollapseAndExpandTheWholeTree)
{
    // No popup is needed first, as the item works on the whole tree and not on a clicked node.
    item("Contraer")->trigger();
    EXPECT_FALSE(tree->isExpanded(node(1)));
    item("Expandir")->trigger();
    EXPECT_TRUE(tree->isExpanded(node(1)));
    EXPECT_TRUE(tree->isExpanded(node(2)));
}

TEST_F(TreeListRowPopupMenuTest, CopiesTakeEveryNodeOrTheSelectedOnes)
{
    tree->FullCollapse();
    item("Copiar todo")->trigger();
    const QString all = QApplication::clipboard()->text();
    // Cells are parted by tabs and rows end in \r\n. Node 4 comes right after its parent 2 and
    // before 3, although 2 is collapsed.
    EXPECT_TRUE(all.startsWith(QStringLiteral("1\tActivo\r\n2\tCaja\r\n4\tCaja chica\r\n3\tBancos\r\n")))
        << "parents before children, collapsed nodes included: " << all.toStdString();
    // One line end per record and none for a heading: unlike the exports, the copy holds rows
    // only.
    EXPECT_EQ(all.count(QStringLiteral("\r\n")), table.RecordCount());

    tree->SetMultiSelect(true);
    tree->FullExpand();
    // Starts from an empty selection, so that a node selected earlier cannot end up in the copy.
    tree->selectionModel()->clearSelection();
    tree->selectionModel()->select(node(4), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->selectionModel()->select(node(3), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    item("Copiar selección")->trigger();
    // Just the two chosen rows, in the same order as in the copy of the whole tree, where 4 stands
    // before 3.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4\tCaja chica\r\n3\tBancos\r\n"));
}

} // namespace TreeListRowPopupMenuTest
