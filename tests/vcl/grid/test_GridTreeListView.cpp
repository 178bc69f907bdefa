/*
 * Runs GridTreeListView over a small table of accounts and checks that the view and the data set
 * stay in step. The fixture binds the tree through the ID and PARENT_ID fields, and the tests then
 * work from both ends: they move or edit the table and read the tree, or drive the tree and read
 * the table. Node 1 holds 2 and 3, and 2 holds 4, which makes 4 the deep node and 3 the childless
 * one that the tests lean on.
 */
#include "vcl/grid/GridTreeListView.h"

#include "TreeFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolTip>

namespace GridTreeListViewTest {

class GridTreeListViewTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // The key and parent fields are named before CreateAllItems is called, because a node's
        // identity and its place in the tree come from them.
        tree.SetKeyField(QStringLiteral("ID"));
        tree.SetParentField(QStringLiteral("PARENT_ID"));
        tree.SetDataSource(&source);
        tree.CreateAllItems();
        tree.resize(400, 300);
        tree.show();
        QApplication::setActiveWindow(&tree);
    }

    QModelIndex node(int id) const
    {
        // Keys are looked up as text. The lookup is made afresh at each call, so a test need not
        // hold an index across a change to the data set.
        return tree.DataController()->IndexOfKeyText(QString::number(id));
    }

    GridTreeListView tree;
};

TEST_F(GridTreeListViewTest, TheFocusedNodeIsTheDataSetsCursorAndItsAncestorsOpen)
{
    table.Locate(QStringLiteral("ID"), Variant(4));
    EXPECT_EQ(tree.currentIndex(), node(4));
    EXPECT_TRUE(tree.isExpanded(node(2)));
    EXPECT_TRUE(tree.isExpanded(node(1)));

    tree.setCurrentIndex(node(3));
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    // With 2 expanded, its only child 4 is the row drawn right above 3, so one step up from 3
    // lands on 4 and not on 2.
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
}

TEST_F(GridTreeListViewTest, ExpandedNodesStayExpandedWhenTheDataSetChanges)
{
    tree.FullCollapse();
    tree.expand(node(1));
    tree.setCurrentIndex(node(5));
    // Adding 8 under 5 leaves the table's cursor on the new row. The tree must follow it, opening
    // 5 to show it, while 1 stays open and 2 stays closed.
    add(8, 5, "Proveedores");
    EXPECT_TRUE(tree.isExpanded(node(1)));
    EXPECT_FALSE(tree.isExpanded(node(2)));
    EXPECT_EQ(tree.currentIndex(), node(8));
    EXPECT_TRUE(tree.isExpanded(node(5))) << "the new current node is shown";
    tree.FullExpand();
    EXPECT_TRUE(tree.isExpanded(node(2)));
}

} // namespace GridTreeListViewTest

namespace GridTreeListViewTest {

// A row being inserted (a dialog adding an account over the tree) shows as a
// focused node under the parent it names, moves as its parent changes, and
// goes with a cancel; posted, it stays where it showed.
TEST_F(GridTreeListViewTest, ARowBeingInsertedShowsFocusedUnderItsParent)
{
    // The current index may lie in another column, so the text is read from column 2 of its row,
    // which holds NOMBRE.
    const auto text = [](const QModelIndex& index) { return index.siblingAtColumn(2).data().toString(); };
    tree.FullCollapse();
    // Called without a parent, rowCount gives the top-level nodes only. The count rises by one
    // while the new row has no parent and falls back once it moves under 3.
    const int nodes = tree.DataController()->rowCount();
    tree.SetFooterSummary(2, TcxSummaryKind::skCount);
    table.Insert();
    table.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Banco Nación"));
    // Seven stored rows and the one still being inserted make 8, so the footer counts a row before
    // it is posted. The cancel below brings it back to 7.
    EXPECT_EQ(tree.FooterSummaryText(2), QStringLiteral("8"));
    ASSERT_TRUE(tree.currentIndex().isValid());
    EXPECT_EQ(text(tree.currentIndex()), QStringLiteral("Banco Nación"));
    EXPECT_EQ(tree.DataController()->rowCount(), nodes + 1) << "at the top while it names no parent";

    table.FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(3);
    EXPECT_EQ(tree.DataController()->rowCount(), nodes);
    EXPECT_EQ(tree.currentIndex().parent(), node(3));
    EXPECT_TRUE(tree.isExpanded(node(1))) << "its parents open to show it";
    EXPECT_EQ(text(tree.currentIndex()), QStringLiteral("Banco Nación"));

    table.Cancel();
    EXPECT_EQ(tree.DataController()->rowCount(node(3)), 0);
    EXPECT_EQ(tree.FooterSummaryText(2), QStringLiteral("7"));
    // RecNo counts from one and PositionOf from zero, hence the subtraction. After the cancel both
    // must mean the same row.
    EXPECT_EQ(tree.DataController()->PositionOf(tree.currentIndex()), table.RecNo() - 1);

    table.Insert();
    // This time the row gets an ID, since once posted it is looked up by that key.
    table.FieldByName(QStringLiteral("ID"))->SetAsInteger(8);
    table.FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(3);
    table.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Banco Nación"));
    table.Post();
    EXPECT_EQ(tree.currentIndex(), node(8));
    EXPECT_EQ(node(8).parent(), node(3));
}

TEST_F(GridTreeListViewTest, FooterCountsEveryRowAndSelectionGivesPositions)
{
    const int name = 2;
    tree.SetFooterVisible(true);
    QApplication::processEvents();
    EXPECT_TRUE(tree.FooterVisible());
    // Column 2 is text, which can be counted but not summed, so asking for a sum throws.
    EXPECT_ANY_THROW(tree.SetFooterSummary(name, TcxSummaryKind::skSum));
    tree.SetFooterSummary(name, TcxSummaryKind::skCount);
    EXPECT_EQ(tree.FooterSummaryText(name), QStringLiteral("7"));
    tree.SetFooterSummary(0, TcxSummaryKind::skMax);
    EXPECT_EQ(tree.FooterSummaryValue(0), Variant(qint64(7)));
    add(8, 5, "Proveedores");
    EXPECT_EQ(tree.FooterSummaryText(name), QStringLiteral("8"));
    EXPECT_FALSE(tree.grab().isNull());

    tree.SetMultiSelect(true);
    tree.FullExpand();
    tree.clearSelection();
    tree.selectionModel()->select(node(4), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree.selectionModel()->select(node(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Positions come back ascending and in data-set order, not in the order of selection or of
    // display. Node 4 was selected first and is drawn third, after 1 and 2, yet it gives position
    // 3 and follows node 1 at position 0.
    EXPECT_EQ(tree.SelectedPositions(), (std::vector<int>{0, 3}));
    tree.SetFooterVisible(false);
    EXPECT_FALSE(tree.FooterVisible());
}

TEST_F(GridTreeListViewTest, TypingFindsANodeInsideCollapsedParents)
{
    const int name = 2;
    tree.FullCollapse();
    tree.setCurrentIndex(node(5).siblingAtColumn(name));
    // The search ignores case and passes over 2, since "Caja" alone does not start with "caja c".
    // It starts at 5 and has to wrap round to reach 4, whose parents are closed.
    tree.keyboardSearch(QStringLiteral("caja c"));
    EXPECT_EQ(tree.currentIndex(), node(4).siblingAtColumn(name));
    EXPECT_TRUE(tree.isExpanded(node(2)));
    EXPECT_TRUE(tree.isExpanded(node(1)));
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);

    // Keys typed close together add up, so this looks for "caja cx" and not for "x". Without a
    // match the current node stays put.
    tree.keyboardSearch(QStringLiteral("x"));
    EXPECT_EQ(tree.currentIndex(), node(4).siblingAtColumn(name)) << "no node starts with \"caja cx\"";
}

TEST_F(GridTreeListViewTest, ANodeTooNarrowForItsTextShowsItWholeAsAHint)
{
    const int name = 2;
    // Shared widths and a stretched last section would both override the widths set below, and the
    // name is the last column.
    tree.SetColumnAutoWidth(false);
    tree.header()->setStretchLastSection(false);
    tree.expandAll();
    const QModelIndex cell = node(4).siblingAtColumn(name);
    // Sends the tooltip event to the middle of the cell and returns the text shown, or an empty
    // string when no tooltip is up. The cell's rectangle is read at each call, so the point
    // follows the width just set.
    const auto hint = [&] {
        QToolTip::hideText();
        const QPoint position = tree.visualRect(cell).center();
        QHelpEvent event(QEvent::ToolTip, position, tree.viewport()->mapToGlobal(position));
        QApplication::sendEvent(tree.viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    tree.setColumnWidth(name, 300);
    EXPECT_EQ(hint(), QString());
    tree.setColumnWidth(name, 15);
    EXPECT_EQ(hint(), cell.data().toString());
    // Without this, the comparison above would also pass with two empty strings.
    EXPECT_FALSE(cell.data().toString().isEmpty());
    QToolTip::hideText();
}

// Columns sharing the tree's width keep their proportions: the name wider
// than the keys, the tree filled and nothing to scroll sideways; off again,
// each column its own width.
TEST_F(GridTreeListViewTest, SharedWidthsFollowTheColumnsOwnAndFillTheTree)
{
    const int key = 0;
    const int name = 2;
    tree.SetColumnAutoWidth(true);
    tree.resize(900, 300);
    const int sharedKey = tree.columnWidth(key);
    for (int width : {900, 500}) {
        tree.resize(width, 300);
        const int lastEdge = tree.header()->sectionViewportPosition(name) + tree.columnWidth(name);
        EXPECT_LE(lastEdge, tree.viewport()->width()) << width;
        // The last edge may fall short of the viewport by a scroll bar's width and one pixel, but
        // may not pass it.
        EXPECT_GE(lastEdge, tree.viewport()->width() - tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 1)
            << width;
        EXPECT_GT(tree.columnWidth(name), 2 * tree.columnWidth(key)) << width;
        EXPECT_EQ(tree.horizontalScrollBar()->maximum(), 0) << width;
    }
    tree.SetColumnAutoWidth(false);
    // At 1600 a shared key column would be wider than it was at 900. Being narrower shows that it
    // no longer takes part in the sharing.
    tree.resize(1600, 300);
    EXPECT_LT(tree.columnWidth(key), sharedKey) << "its own width again";
}

} // namespace GridTreeListViewTest
