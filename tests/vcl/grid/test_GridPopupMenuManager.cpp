/*
 * Drives the popup menu manager over a real grid and looks at which of its header, row and footer
 * menus becomes visible. A click reaches it through GridMouseUp, which filters on button and
 * modifier keys, or directly through ShowGridMenu with a screen point whose hit decides the menu.
 * The manager is one shared instance got from AccessInstance, so teardown releases it and the next
 * test starts without one.
 */
#include "GridMenuFixture.h"
#include "vcl/grid/GridFooterPopupMenu.h"
#include "vcl/grid/GridHeaderPopupMenu.h"
#include "vcl/grid/GridPopupMenuManager.h"
#include "vcl/grid/GridRowPopupMenu.h"

#include "common/Exceptions.h"

#include <QCursor>

namespace GridPopupMenuManagerTest {

class GridPopupMenuManagerTest : public GridMenuFixture
{
protected:
    // The manager goes before the base fixture is torn down, while what its menus were shown for
    // is still there.
    void TearDown() override
    {
        TcxGridPopupMenuManager::AccessInstance(2);
        GridMenuFixture::TearDown();
    }

    // Request 1 makes the instance on first use and hands back the same one afterwards, so
    // repeated calls within a test see the same menus.
    TcxGridPopupMenuManager& manager() { return *TcxGridPopupMenuManager::AccessInstance(1); }

    bool anyMenuShown()
    {
        return manager().HeaderMenu().Menu()->isVisible() || manager().RowMenu().Menu()->isVisible() ||
               manager().FooterMenu().Menu()->isVisible();
    }
};

TEST_F(GridPopupMenuManagerTest, ModifierKeysOrAnotherButtonShowNoMenu)
{
    // GridMouseUp is given no point, so the pointer itself has to be over a data cell first.
    QCursor::setPos(cellPoint(1, 1));
    const std::pair<Qt::MouseButton, Qt::KeyboardModifiers> clicks[] = {
        {Qt::RightButton, Qt::ShiftModifier},
        {Qt::RightButton, Qt::ControlModifier},
        {Qt::RightButton, Qt::AltModifier},
        {Qt::LeftButton, Qt::NoModifier},
    };
    for (const auto& [button, modifiers] : clicks) {
        GridMouseUp(*grid, button, modifiers);
        EXPECT_FALSE(anyMenuShown()) << int(modifiers);
    }
    // The same place with a plain right click does show the row menu, which proves that the clicks
    // above failed for their button or modifier and not for their position.
    GridMouseUp(*grid, Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(manager().RowMenu().Menu()->isVisible());
}

TEST_F(GridPopupMenuManagerTest, AGridWithATagGetsNoMenu)
{
    // A tag other than zero keeps the menus away, over cells and headers alike.
    grid->SetTag(1);
    manager().ShowGridMenu(*grid, TPrintConfig{}, cellPoint(0, 0));
    manager().ShowGridMenu(*grid, TPrintConfig{}, headerPoint(1));
    EXPECT_FALSE(anyMenuShown());
}

TEST_F(GridPopupMenuManagerTest, TheMenuFollowsWhatIsUnderTheMouse)
{
    manager().ShowGridMenu(*grid, TPrintConfig{}, headerPoint(2));
    EXPECT_TRUE(manager().HeaderMenu().Menu()->isVisible());
    EXPECT_EQ(manager().HeaderMenu().Column, 2);
    manager().HeaderMenu().Menu()->hide();

    grid->SetFooterVisible(true);
    // The footer has to be laid out before the viewport's bottom edge can be used to find it.
    QApplication::processEvents();
    const QRect footerArea = grid->viewport()->geometry();
    // Section positions count from the header's viewport, so the rows' left edge is added to get
    // grid coordinates; eight pixels below the rows lies inside the footer.
    const QPoint footer = grid->mapToGlobal(
        QPoint(grid->horizontalHeader()->sectionViewportPosition(3) + footerArea.left() + 5,
               footerArea.bottom() + 8));
    ASSERT_EQ(grid->HitTest(grid->mapFromGlobal(footer)).code, GridTableView::htFooterCell);
    manager().ShowGridMenu(*grid, TPrintConfig{}, footer);
    EXPECT_TRUE(manager().FooterMenu().Menu()->isVisible());
    EXPECT_FALSE(manager().FooterMenu().GroupFooterMode);
    manager().FooterMenu().Menu()->hide();

    // With group footers on, a group's footer row takes the footer menu in
    // group-footer mode: the column under the mouse gets its group summary.
    grid->SetGroupFields({QStringLiteral("ACTIVO")});
    manager().ShowGridMenu(*grid, TPrintConfig{}, cellPoint(0, 3));
    EXPECT_TRUE(manager().RowMenu().Menu()->isVisible()) << "a group row is a row";
    manager().RowMenu().Menu()->hide();
    grid->SetGroupFootersVisible(true);
    int footerRow = -1;
    // Stops at the first row that closes a group; the row number depends on how the records fall
    // into groups, so it is searched for and not written down.
    for (int row = 0; row < grid->model()->rowCount() && footerRow < 0; ++row)
        if (grid->DataController()->RowMap().FooterAt(row))
            footerRow = row;
    ASSERT_GE(footerRow, 0);
    const int footerY = grid->visualRect(grid->DataController()->index(footerRow, 0)).center().y();
    const QPoint groupFooter =
        grid->viewport()->mapToGlobal(QPoint(grid->horizontalHeader()->sectionViewportPosition(3) + 5, footerY));
    manager().ShowGridMenu(*grid, TPrintConfig{}, groupFooter);
    EXPECT_TRUE(manager().FooterMenu().Menu()->isVisible());
    EXPECT_TRUE(manager().FooterMenu().GroupFooterMode);
    EXPECT_EQ(manager().FooterMenu().Column, 3);
    // In group-footer mode the choice is stored as the column's group summary and leaves the
    // summary of the grid's own footer at skNone.
    Item(manager().FooterMenu().Menu(), QStringLiteral("Suma"))->trigger();
    EXPECT_EQ(grid->Columns()[3].groupSummary, TcxSummaryKind::skSum);
    EXPECT_EQ(grid->Columns()[3].footerSummary, TcxSummaryKind::skNone);
    EXPECT_FALSE(grid->DataController()->index(footerRow, 3).data().toString().isEmpty()) << "the sum shows there";
    manager().FooterMenu().Menu()->hide();
    // Footers and grouping are undone so that row 0 is a data row again for the last step.
    grid->SetGroupFootersVisible(false);
    grid->SetGroupFields({});

    TPrintConfig config;
    config.UsePageHeader = true;
    config.PageHeaderLeft = QStringLiteral("Socio: Pérez");
    // The configuration given with the click must reach the row menu, which keeps it for printing.
    manager().ShowGridMenu(*grid, config, cellPoint(0, 1));
    EXPECT_TRUE(manager().RowMenu().Menu()->isVisible());
    EXPECT_EQ(manager().RowMenu().PrintConfig.PageHeaderLeft, QStringLiteral("Socio: Pérez"));
}

TEST_F(GridPopupMenuManagerTest, TheAccessRoutineRefusesUnknownRequests)
{
    // Request 0 asks for the instance without making one, so it gives null until request 1 has
    // been used and again after request 2 has released it.
    EXPECT_EQ(TcxGridPopupMenuManager::AccessInstance(0), nullptr);
    TcxGridPopupMenuManager* made = TcxGridPopupMenuManager::AccessInstance(1);
    EXPECT_EQ(TcxGridPopupMenuManager::AccessInstance(1), made);
    EXPECT_EQ(TcxGridPopupMenuManager::AccessInstance(0), made);
    try {
        TcxGridPopupMenuManager::AccessInstance(3);
        ADD_FAILURE();
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Illegal request 3 in AccessInstance"));
    }
    TcxGridPopupMenuManager::AccessInstance(2);
    EXPECT_EQ(TcxGridPopupMenuManager::AccessInstance(0), nullptr);
}

} // namespace GridPopupMenuManagerTest
