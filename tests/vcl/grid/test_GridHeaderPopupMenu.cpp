/*
 * Drives the popup menu of a column header and checks what it does to the grid's sorting,
 * grouping, alignment and column visibility. A test calls popupOn to choose the column, then
 * triggers items found by caption. It opens the menu again before reading checked, enabled or
 * visible states, since these have to match the grid as it is at that moment.
 */
#include "GridMenuFixture.h"
#include "vcl/grid/GridHeaderPopupMenu.h"

namespace GridHeaderPopupMenuTest {

class GridHeaderPopupMenuTest : public GridMenuFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it supplies the grid; the menu gets a plain pointer and the
        // fixture keeps ownership.
        GridMenuFixture::SetUp();
        menu.BuildMenu();
        menu.Grid = grid.get();
    }

    void TearDown() override { menu.Menu()->hide(); }

    void popupOn(const char* fieldName)
    {
        menu.PopupAt(grid->ColumnByFieldName(QString::fromLatin1(fieldName)), QPoint(10, 10));
    }

    QAction* item(const char* caption) { return Item(menu.Menu(), QString::fromUtf8(caption)); }

    // Reads through the data controller's model, so row 0 is the first row in the current sort
    // order, not the table's first record.
    QString nameAt(int row) const
    {
        return grid->DataController()->index(row, grid->ColumnByFieldName(QStringLiteral("NOMBRE"))).data().toString();
    }

    TcxGridHeaderPopupMenu menu;
};

TEST_F(GridHeaderPopupMenuTest, SortingTheSameWayAgainTakesTheSortingOff)
{
    popupOn("NOMBRE");
    item("Ordenar &Descendente")->trigger();
    EXPECT_EQ(nameAt(0), QStringLiteral("Pérez"));
    // Last in descending order means that Á sorts with A; by plain character code it would come
    // before Pérez here.
    EXPECT_EQ(nameAt(3), QStringLiteral("Álvarez"));
    popupOn("NOMBRE");
    EXPECT_TRUE(item("Ordenar &Descendente")->isChecked());
    EXPECT_FALSE(item("Ordenar &Ascendente")->isChecked());
    // The other direction switches the sort over. Choosing the same direction once more, below,
    // takes it off, and SortColumn reports -1.
    item("Ordenar &Ascendente")->trigger();
    EXPECT_EQ(nameAt(0), QStringLiteral("Álvarez"));
    popupOn("NOMBRE");
    item("Ordenar &Ascendente")->trigger();
    EXPECT_EQ(grid->DataController()->SortColumn(), -1);
    EXPECT_EQ(nameAt(0), QStringLiteral("Pérez")); // the table's own order
    grid->SetSortable(false);
    popupOn("NOMBRE");
    EXPECT_FALSE(item("Ordenar &Ascendente")->isEnabled());
}

TEST_F(GridHeaderPopupMenuTest, GroupingShowsOnlyWithTheGroupBoxAndHidesTheColumn)
{
    popupOn("ACTIVO");
    EXPECT_FALSE(item("&Agrupar por esta columna")->isVisible());
    // The item depends on this option, so the menu has to be opened again before it can appear.
    grid->ViewOptions().groupByBox = true;
    popupOn("ACTIVO");
    ASSERT_TRUE(item("&Agrupar por esta columna")->isVisible());
    item("&Agrupar por esta columna")->trigger();
    EXPECT_EQ(grid->GroupFields(), QStringList{QStringLiteral("ACTIVO")});
    EXPECT_TRUE(grid->isColumnHidden(grid->ColumnByFieldName(QStringLiteral("ACTIVO"))));

    // Opened on another column because grouping has hidden ACTIVO; the restore acts on the whole
    // grid and brings that column back.
    popupOn("NOMBRE");
    item("Restaurar")->trigger();
    EXPECT_TRUE(grid->GroupFields().isEmpty());
    EXPECT_FALSE(grid->isColumnHidden(grid->ColumnByFieldName(QStringLiteral("ACTIVO"))));
}

TEST_F(GridHeaderPopupMenuTest, AlignmentAndHidingActOnTheColumn)
{
    const int importe = grid->ColumnByFieldName(QStringLiteral("IMPORTE"));
    popupOn("IMPORTE");
    // Nobody has chosen an alignment yet, so the mark shows the one the column starts with.
    EXPECT_TRUE(item("Alinear &Derecha")->isChecked());
    item("Alinear &Centro")->trigger();
    // The mask leaves out the vertical part of the alignment, which this item is not about.
    EXPECT_EQ(grid->ColumnAlignment(importe) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    popupOn("IMPORTE");
    EXPECT_TRUE(item("Alinear &Centro")->isChecked());
    EXPECT_FALSE(item("Alinear &Derecha")->isChecked());
    item("&Ocultar esta columna")->trigger();
    EXPECT_TRUE(grid->isColumnHidden(importe));
}

} // namespace GridHeaderPopupMenuTest
