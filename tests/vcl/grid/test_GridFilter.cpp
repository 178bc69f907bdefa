/*
 * Checks how criteria on fields become a filter, first as text alone and then through a
 * GridTableView linked to six rows. The view tests set criteria from code, from a column's popup
 * menu and by value, and count the rows that remain. Criteria are joined with AND, and they narrow
 * a filter the dataset already had, which must come back once they are gone. The last test runs a
 * chain of changes and counts the filterChanged signals of each.
 */
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridTableView.h"

#include "common/DateTime.h"
#include "GridFixture.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <functional>

namespace GridFilterTest {

TEST(GridFilter, CriteriaBecomeOneFilterTextOfQuotedLiterals)
{
    struct Case
    {
        GridFilterCriterion criterion;
        QString text;
    };
    // Texts are quoted with inner quotes doubled, and numbers stay bare with a decimal point. The
    // two blank kinds use no value: foNonBlanks is given 5 and the 5 must not show up in the text.
    const Case cases[] = {
        {{QStringLiteral("NOMBRE"), TcxFilterOperatorKind::foEqual, Variant(QStringLiteral("D'Amico"))},
         QStringLiteral("[NOMBRE] = 'D''Amico'")},
        {{QStringLiteral("ID"), TcxFilterOperatorKind::foGreaterEqual, Variant(3)}, QStringLiteral("[ID] >= 3")},
        {{QStringLiteral("IMPORTE"), TcxFilterOperatorKind::foLess, Variant(10.5)}, QStringLiteral("[IMPORTE] < 10.5")},
        {{QStringLiteral("NOMBRE"), TcxFilterOperatorKind::foNotLike, Variant(QStringLiteral("P%"))},
         QStringLiteral("[NOMBRE] NOT LIKE 'P%'")},
        {{QStringLiteral("FECHA"), TcxFilterOperatorKind::foBlanks, Variant()}, QStringLiteral("[FECHA] IS NULL")},
        {{QStringLiteral("FECHA"), TcxFilterOperatorKind::foNonBlanks, Variant(5)}, QStringLiteral("[FECHA] IS NOT NULL")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(GridFilterText({test.criterion}), test.text);
    EXPECT_EQ(GridFilterText({cases[0].criterion, cases[1].criterion}),
              QStringLiteral("[NOMBRE] = 'D''Amico' AND [ID] >= 3"));
    EXPECT_EQ(GridFilterText({}), QString());
    // Compares the opening quote and the ten characters of the date, day first; whatever follows
    // the date is left open.
    EXPECT_EQ(GridFilterLiteral(Variant(TDateTime::encodeDate(2024, 3, 1))).left(11), QStringLiteral("'01/03/2024"));
}

class GridFilterViewTest : public GridFixture
{
protected:
    void SetUp() override
    {
        // IDs run from 1 to 6 in this order. Gómez and Ponce are the two that are not active,
        // which the row counts below depend on.
        fill({QStringLiteral("Pérez"), QStringLiteral("Álvarez"), QStringLiteral("Gómez"), QStringLiteral("Díaz"),
              QStringLiteral("Paz"), QStringLiteral("Ponce")});
        grid.SetDataSource(&source);
        grid.CreateAllItems();
    }

    // Belongs to the derived fixture, so it is destroyed before the inherited source and table it
    // is linked to.
    GridTableView grid;
};

TEST_F(GridFilterViewTest, CriteriaFilterTheRowsOnTopOfTheDataSetsOwnFilterAndGiveItBack)
{
    // This filter belongs to the dataset and is on before the grid adds anything, so it must hold
    // under all the criteria that follow.
    table.SetFilter(QStringLiteral("ACTIVO = 'S'")); // Pérez, Álvarez, Díaz, Paz
    table.SetFiltered(true);
    ASSERT_EQ(grid.DataController()->rowCount(), 4);
    grid.SetFilterCriteria({{QStringLiteral("NOMBRE"), TcxFilterOperatorKind::foLike, Variant(QStringLiteral("P%"))}});
    EXPECT_EQ(grid.DataController()->rowCount(), 2) << "Pérez and Paz; Ponce is not active";
    // A new list replaces the old one: with the P% criterion still in force Díaz could not show.
    // IDs above 3 are Díaz, Paz and Ponce, and the dataset's own filter drops Ponce.
    grid.SetFilterCriteria({{QStringLiteral("ID"), TcxFilterOperatorKind::foGreater, Variant(3)}});
    EXPECT_EQ(grid.DataController()->rowCount(), 2) << "Díaz and Paz";
    // An empty list takes off the grid's part alone; both the filter text and the Filtered flag
    // return to what they were before.
    grid.SetFilterCriteria({});
    EXPECT_EQ(table.Filter(), QStringLiteral("ACTIVO = 'S'"));
    EXPECT_TRUE(table.Filtered());
    EXPECT_EQ(grid.DataController()->rowCount(), 4);
}

TEST_F(GridFilterViewTest, ACriterionOnAMissingFieldIsRefusedAndChangesNothing)
{
    grid.SetFilterCriteria({{QStringLiteral("ID"), TcxFilterOperatorKind::foLessEqual, Variant(2)}});
    ASSERT_EQ(grid.DataController()->rowCount(), 2);
    // The refusal must leave the earlier criterion working in the rows and also stored in the
    // list, hence the two checks after it.
    EXPECT_ANY_THROW(
        grid.SetFilterCriteria({{QStringLiteral("NO_EXISTE"), TcxFilterOperatorKind::foEqual, Variant(1)}}));
    EXPECT_EQ(grid.DataController()->rowCount(), 2);
    EXPECT_EQ(grid.FilterCriteria().size(), 1);
    grid.SetFilterCriteria({});
    // No filter was on before the criteria here, so taking them off must also switch Filtered back
    // to false.
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(grid.DataController()->rowCount(), 6);
}

} // namespace GridFilterTest

namespace GridFilterTest {

TEST_F(GridFilterViewTest, TheClerkFiltersAColumnByOneOfItsValuesAndTakesItOff)
{
    const int active = grid.ColumnByFieldName(QStringLiteral("ACTIVO"));
    const int name = grid.ColumnByFieldName(QStringLiteral("NOMBRE"));
    QMenu* menu = grid.PopupColumnFilter(active, QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // Six rows hold just two different values, so the menu lists N and S once, in order, after the
    // entry for all.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("(Todos)"), QStringLiteral("N"), QStringLiteral("S")}));
    // Relies on the order checked above, which puts S at the end.
    menu->actions().last()->trigger(); // "S"
    EXPECT_EQ(grid.DataController()->rowCount(), 4);
    menu->close();

    // The menu's ACTIVO criterion stays in force: four active rows, of which one is Paz.
    grid.FilterColumnByValue(name, Variant(QStringLiteral("Paz")));
    EXPECT_EQ(grid.DataController()->rowCount(), 1);
    // Replaces the S criterion of the same column instead of adding to it, so two criteria remain,
    // not three, and they exclude each other for Paz.
    grid.FilterColumnByValue(active, Variant(QStringLiteral("N")));
    EXPECT_EQ(grid.DataController()->rowCount(), 0) << "Paz is active: both criteria hold";
    EXPECT_EQ(grid.FilterCriteria().size(), 2);

    QMenu* again = grid.PopupColumnFilter(active, QPoint(10, 10));
    // Takes off the criterion of this column alone; the one on NOMBRE stays and Paz shows again.
    again->actions().first()->trigger(); // "(Todos)"
    again->close();
    EXPECT_EQ(grid.FilterCriteria().size(), 1);
    EXPECT_EQ(grid.DataController()->rowCount(), 1);
    grid.ClearColumnFilter(name);
    EXPECT_EQ(grid.DataController()->rowCount(), 6);
}

TEST_F(GridFilterViewTest, CriteriaSetWhileTheDataSetIsClosedFilterItOnceItOpensAndComeOffAgain)
{
    // Kept before closing, because SetData later uses these rows to open the table again.
    const Variant rows = table.Data();
    table.Close();
    // A source that gets its dataset after the grid was linked to it, as a
    // window's data module may give it.
    TDataSource lateSource;
    GridTableView lateGrid;
    lateGrid.SetDataSource(&lateSource);
    lateSource.SetDataSet(&table);
    // Both views share one table, so each pass must end with its criteria removed, or the first
    // view's filter would still be on in the second pass.
    for (GridTableView* view : {&grid, &lateGrid}) {
        SCOPED_TRACE(view == &grid ? "linked grid" : "grid linked before its dataset");
        table.Close();
        view->SetFilterCriteria(
            {{QStringLiteral("NOMBRE"), TcxFilterOperatorKind::foLike, Variant(QStringLiteral("P%"))}});
        table.SetData(rows);
        // The criteria were accepted while there were no rows to filter; opening the table has to
        // apply them, leaving three of six.
        EXPECT_EQ(view->DataController()->rowCount(), 3) << "Pérez, Paz and Ponce";
        EXPECT_EQ(view->FilterCriteria().size(), 1);
        view->SetFilterCriteria({});
        EXPECT_FALSE(table.Filtered());
        EXPECT_EQ(view->DataController()->rowCount(), 6);
    }
}
} // namespace GridFilterTest

namespace GridFilterTest {

// Windows follow a filter change (a receipt focuses its first owed row): the
// grid says so once per change, whoever made it, and not for a filter that
// stays as it was or was refused.
TEST_F(GridFilterViewTest, TheGridSignalsEachChangeOfItsFilter)
{
    // Connected before the first step, since a spy does not count signals emitted earlier.
    QSignalSpy changes(&grid, &GridTableView::filterChanged);
    const int name = grid.ColumnByFieldName(QStringLiteral("NOMBRE"));
    const int active = grid.ColumnByFieldName(QStringLiteral("ACTIVO"));
    // The steps form a chain: how many signals one must cause depends on the filter the previous
    // ones left, so they cannot be reordered or run alone. The lambdas hold references and do
    // nothing until the loop calls them.
    const struct
    {
        const char* step;
        std::function<void()> run;
        int emitted;
    } steps[] = {
        {"a column filtered", [&] { grid.FilterColumnByValue(name, Variant(QStringLiteral("Paz"))); }, 1},
        {"the same value again", [&] { grid.FilterColumnByValue(name, Variant(QStringLiteral("Paz"))); }, 0},
        {"another value", [&] { grid.FilterColumnByValue(name, Variant(QStringLiteral("Díaz"))); }, 1},
        {"another column", [&] { grid.FilterColumnByValue(active, Variant(QStringLiteral("S"))); }, 1},
        {"a refused criterion",
         [&] {
             // The exception is caught inside the step, so the loop goes on with the criteria on
             // NOMBRE and ACTIVO still in place.
             EXPECT_ANY_THROW(grid.SetFilterCriteria(
                 {{QStringLiteral("NO_EXISTE"), TcxFilterOperatorKind::foEqual, Variant(1)}}));
         },
         0},
        {"one column cleared", [&] { grid.ClearColumnFilter(name); }, 1},
        {"a column without filter cleared", [&] { grid.ClearColumnFilter(name); }, 0},
        {"the window's criteria", [&] {
             // Replaces the remaining ACTIVO criterion with one on ID: one removed and one added,
             // yet a single signal.
             grid.SetFilterCriteria({{QStringLiteral("ID"), TcxFilterOperatorKind::foGreater, Variant(3)}});
         }, 1},
        {"all taken off", [&] { grid.SetFilterCriteria({}); }, 1},
        {"nothing to take off", [&] { grid.SetFilterCriteria({}); }, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // Cleared so that the count belongs to this step and not to the whole chain.
        changes.clear();
        step.run();
        EXPECT_EQ(changes.count(), step.emitted);
    }
}

} // namespace GridFilterTest
