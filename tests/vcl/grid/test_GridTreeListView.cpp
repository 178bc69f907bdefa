#include "grid/GridTreeListView.h"

#include "TreeFixture.h"

#include <QApplication>
#include <QTest>

namespace GridTreeListViewTest {

class GridTreeListViewTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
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
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
}

TEST_F(GridTreeListViewTest, ExpandedNodesStayExpandedWhenTheDataSetChanges)
{
    tree.FullCollapse();
    tree.expand(node(1));
    tree.setCurrentIndex(node(5));
    add(8, 5, "Proveedores");
    EXPECT_TRUE(tree.isExpanded(node(1)));
    EXPECT_FALSE(tree.isExpanded(node(2)));
    EXPECT_EQ(tree.currentIndex(), node(8));
    EXPECT_TRUE(tree.isExpanded(node(5))) << "the new current node is shown";
    tree.FullExpand();
    EXPECT_TRUE(tree.isExpanded(node(2)));
}

} // namespace GridTreeListViewTest
