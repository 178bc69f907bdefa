/*
 * Checks which popup menu appears for a click on a tree, and the single shared manager that owns
 * the choice. AccessInstance takes a request number: 0 returns the manager if there is one, 1
 * makes it when needed, 2 releases it, and 3 is refused with an exception. A right click goes
 * through TreeListMouseUp, while ShowTreeListMenu takes the point directly and picks the header,
 * footer or row menu from what lies there.
 */
#include "TreeMenuFixture.h"
#include "vcl/grid/TreeListFooterPopupMenu.h"
#include "vcl/grid/TreeListHeaderPopupMenu.h"
#include "vcl/grid/TreeListPopupMenuManager.h"
#include "vcl/grid/TreeListRowPopupMenu.h"

#include "common/Exceptions.h"

#include <QCursor>

namespace TreeListPopupMenuManagerTest {

class TreeListPopupMenuManagerTest : public TreeMenuFixture
{
protected:
    void TearDown() override
    {
        // The manager is shared and would live on into the next test. AccessInstanceRequests
        // expects to find none at its start, so it is released here.
        TcxTreeListPopupMenuManager::AccessInstance(2);
        TreeMenuFixture::TearDown();
    }

    // Request 1 returns the existing manager or makes one, so there is an object to refer to even
    // on the first call.
    TcxTreeListPopupMenuManager& manager() { return *TcxTreeListPopupMenuManager::AccessInstance(1); }

    bool anyMenuShown()
    {
        return manager().HeaderMenu().Menu()->isVisible() || manager().RowMenu().Menu()->isVisible() ||
               manager().FooterMenu().Menu()->isVisible();
    }
};

TEST_F(TreeListPopupMenuManagerTest, ModifierKeysATagOrAnotherButtonShowNoMenu)
{
    // TreeListMouseUp is given no point, so the real cursor has to stand over a node.
    QCursor::setPos(nodePoint(2));
    for (const Qt::KeyboardModifiers modifiers : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        TreeListMouseUp(*tree, Qt::RightButton, modifiers);
        EXPECT_FALSE(anyMenuShown()) << int(modifiers);
    }
    TreeListMouseUp(*tree, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(anyMenuShown());
    // A tag other than zero keeps the menu away. The same click with the tag back at 0 does show
    // it, which proves that the earlier refusals were not due to a bad position.
    tree->SetTag(3);
    TreeListMouseUp(*tree, Qt::RightButton, Qt::NoModifier);
    EXPECT_FALSE(anyMenuShown());
    tree->SetTag(0);
    TreeListMouseUp(*tree, Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(manager().RowMenu().Menu()->isVisible());
}

TEST_F(TreeListPopupMenuManagerTest, TheMenuFollowsWhatIsUnderTheMouseAndIsBuiltOnce)
{
    // Kept from before the first popup, to compare with the menu in use after several clicks.
    QMenu* const rowMenu = manager().RowMenu().Menu();
    manager().ShowTreeListMenu(*tree, headerPoint(1));
    EXPECT_TRUE(manager().HeaderMenu().Menu()->isVisible());
    EXPECT_EQ(manager().HeaderMenu().Column, 1);
    manager().HeaderMenu().Menu()->hide();

    tree->SetFooterVisible(true);
    // Lets the layout give the footer its room before the geometry is read.
    QApplication::processEvents();
    const QRect rows = tree->viewport()->geometry();
    // The viewport's geometry is in the tree's coordinates, so the tree does the mapping. Eight
    // pixels below the last row line and five from the left edge falls in the footer cell of
    // column 0, which the hit test confirms before the menu is asked for.
    const QPoint footer = tree->mapToGlobal(QPoint(rows.left() + 5, rows.bottom() + 8));
    ASSERT_EQ(tree->HitTest(tree->mapFromGlobal(footer)).code, GridTreeListView::htFooterCell);
    manager().ShowTreeListMenu(*tree, footer);
    EXPECT_TRUE(manager().FooterMenu().Menu()->isVisible());
    EXPECT_EQ(manager().FooterMenu().Column, 0);
    manager().FooterMenu().Menu()->hide();

    manager().ShowTreeListMenu(*tree, nodePoint(3));
    EXPECT_TRUE(rowMenu->isVisible());
    EXPECT_EQ(manager().RowMenu().TreeList, tree.get());
    rowMenu->hide();
    manager().ShowTreeListMenu(*tree, nodePoint(4));
    EXPECT_EQ(manager().RowMenu().Menu(), rowMenu) << "a second click reuses the menus";
}

TEST_F(TreeListPopupMenuManagerTest, AccessInstanceRequests)
{
    EXPECT_EQ(TcxTreeListPopupMenuManager::AccessInstance(0), nullptr);
    TcxTreeListPopupMenuManager* made = TcxTreeListPopupMenuManager::AccessInstance(1);
    EXPECT_EQ(TcxTreeListPopupMenuManager::AccessInstance(1), made);
    EXPECT_EQ(TcxTreeListPopupMenuManager::AccessInstance(0), made);
    // Caught by hand to compare the message as well; ADD_FAILURE covers the case where nothing is
    // thrown.
    try {
        TcxTreeListPopupMenuManager::AccessInstance(3);
        ADD_FAILURE() << "request 3 accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Illegal request 3 in AccessInstance"));
    }
    // Releasing returns null, and request 0 afterwards finds nothing and makes nothing.
    EXPECT_EQ(TcxTreeListPopupMenuManager::AccessInstance(2), nullptr);
    EXPECT_EQ(TcxTreeListPopupMenuManager::AccessInstance(0), nullptr);
}

} // namespace TreeListPopupMenuManagerTest
