/*
 * Tests the popup menu of the grid's rows by finding items through their Spanish captions and
 * triggering them. The menu is built once and attached to the fixture's grid; showing it refreshes
 * ticks and visibility from the view, and triggering an item changes the view. A test therefore
 * calls popup() again after a change before it reads the menu's state.
 */
#include "GridMenuFixture.h"
#include "vcl/grid/GridRowPopupMenu.h"

#include <QStringList>

namespace GridRowPopupMenuTest {

class GridRowPopupMenuTest : public GridMenuFixture
{
protected:
    // The base set-up has to run first, since it provides the grid whose plain pointer the menu is
    // given.
    void SetUp() override
    {
        GridMenuFixture::SetUp();
        menu.BuildMenu();
        menu.Grid = grid.get();
    }

    void TearDown() override { menu.Menu()->hide(); }

    void popup() { menu.PopupAt(-1, QPoint(10, 10)); }
    // Captions carry accents, so the literal is read as UTF-8.
    QAction* item(const char* caption) { return Item(menu.Menu(), QString::fromUtf8(caption)); }

    TcxGridRowPopupMenu menu;
};

TEST_F(GridRowPopupMenuTest, TheItemsComeInTheirOrder)
{
    QStringList captions;
    // Separators become "-", so one string checks the order of the items and where the groups of
    // items are divided.
    for (const QAction* action : menu.Menu()->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions.join(QLatin1Char('|')),
              QStringLiteral("Ver|-|Contraer|Expandir|Ajuste automático de celda|Seleccionar todos|-|Filtro|-|"
                             "Exportar|Impresión|Configuración"));
}

TEST_F(GridRowPopupMenuTest, ViewItemsAreTickedFromTheViewAndSwitchIt)
{
    // Starts with the indicator hidden, so that its missing tick can come only from the view.
    grid->SetIndicatorVisible(false);
    popup();
    EXPECT_FALSE(item("Indicador")->isChecked());
    EXPECT_TRUE(item("Cabecera de columna")->isChecked());
    EXPECT_FALSE(item("Pie de grilla")->isChecked());
    item("Indicador")->trigger();
    item("Pie de grilla")->trigger();
    item("Pie de grupo")->trigger();
    item("Personalizado")->trigger();
    EXPECT_TRUE(grid->IndicatorVisible());
    EXPECT_TRUE(grid->FooterVisible());
    EXPECT_EQ(grid->ViewOptions().groupFooters, 2);
    EXPECT_TRUE(grid->GroupFootersVisible());
    EXPECT_EQ(grid->ViewOptions().filterBox, 2);
    // Ticks are read on showing, so the second popup sees what the triggers stored; the next
    // trigger then takes filterBox from 2 back to 0.
    popup();
    EXPECT_TRUE(item("Pie de grupo")->isChecked());
    EXPECT_TRUE(item("Personalizado")->isChecked());
    item("Personalizado")->trigger();
    EXPECT_EQ(grid->ViewOptions().filterBox, 0);
}

TEST_F(GridRowPopupMenuTest, CollapsingIsOfferedOnlyForGroupsInTheGroupBox)
{
    struct Case
    {
        bool groupByBox;
        bool grouped;
        bool offered;
    };
    // Both conditions are needed: grouped records without the group box, or the box without
    // groups, offer neither item.
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        grid->ViewOptions().groupByBox = c.groupByBox;
        grid->SetGroupFields(c.grouped ? QStringList{QStringLiteral("ACTIVO")} : QStringList{});
        popup();
        EXPECT_EQ(item("Contraer")->isVisible(), c.offered) << c.groupByBox << c.grouped;
        EXPECT_EQ(item("Expandir")->isVisible(), c.offered) << c.groupByBox << c.grouped;
    }
}

TEST_F(GridRowPopupMenuTest, SelectAllSelectsEveryRow)
{
    grid->SetMultiSelect(true);
    popup();
    item("Seleccionar todos")->trigger();
    EXPECT_EQ(grid->SelectedRowCount(), 4);
}

} // namespace GridRowPopupMenuTest
