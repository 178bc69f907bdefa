/*
 * Drives the footer's popup menu over a grid with three rows and reads back the summaries and
 * options it leaves on the view. A test opens the menu on a column with PopupAt, finds an item by
 * its caption and triggers it. Enabled and checked states are read after PopupAt has run for the
 * column, so a test opens the menu again to see the effect of an earlier choice.
 */
#include "vcl/grid/GridFooterPopupMenu.h"
#include "vcl/grid/GridTableView.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "midas/Field.h"
#include "vcl/WidgetTestSupport.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace GridFooterPopupMenuTest {

// Payments: FECHA Date, MONTO Float, plus a column bound to no field.
class GridFooterPopupMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        table.FieldDefs().Add("FECHA", ftDate);
        table.FieldDefs().Add("MONTO", ftFloat);
        table.CreateDataSet();
        for (int day = 1; day <= 3; ++day) {
            table.Append();
            table.FieldByName(QStringLiteral("FECHA"))->SetAsDateTime(TDateTime::encodeDate(2026, 3, day));
            // Gives 1.5, 3.0 and 4.5, whose sum of 9.0 is expected below.
            table.FieldByName(QStringLiteral("MONTO"))->SetAsFloat(day * 1.5);
            table.Post();
        }
        source.SetDataSet(&table);
        grid.SetDataSource(&source);
        GridColumn fecha;
        fecha.fieldName = QStringLiteral("FECHA");
        GridColumn monto;
        monto.fieldName = QStringLiteral("MONTO");
        // Has a caption and no field name; as column 2 it serves the test where the menu is
        // refused.
        GridColumn unbound;
        unbound.caption = QStringLiteral("Nota");
        grid.SetColumns({fecha, monto, unbound});
        menu.BuildMenu();
        menu.Grid = &grid;
    }

    // Opening the menu does not wait for a choice, so it may still be showing when a test ends.
    void TearDown() override { menu.Menu()->hide(); }

    QAction* item(const char* caption)
    {
        // findChildren also searches nested objects, so an item in a submenu is found. An unknown
        // caption is recorded as a failure that names it.
        for (QAction* action : menu.Menu()->findChildren<QAction*>()) {
            if (action->text() == QString::fromUtf8(caption))
                return action;
        }
        ADD_FAILURE() << caption;
        return nullptr;
    }

    RecordingMessageBoxes boxes;
    TClientDataSet table;
    TDataSource source;
    GridTableView grid;
    // Declared after the grid it points to, so it is destroyed first.
    TcxGridFooterPopupMenu menu;
};

TEST_F(GridFooterPopupMenuTest, KindsAreOfferedByTheFieldsType)
{
    struct Case
    {
        int column;
        const char* caption;
        bool enabled;
    };
    // Dates can be compared and counted but not added up, so column 0 loses the sum and the
    // average and keeps the other three.
    const Case cases[] = {
        {0, "Suma", false},  {0, "Promedio", false}, {0, "Mínimo", true}, {0, "Máximo", true},
        {0, "Contar", true}, {1, "Suma", true},       {1, "Promedio", true},
    };
    for (const Case& c : cases) {
        menu.PopupAt(c.column, QPoint(5, 5));
        EXPECT_EQ(item(c.caption)->isEnabled(), c.enabled) << c.column << " " << c.caption;
    }
}

TEST_F(GridFooterPopupMenuTest, NingunoRemovesTheSummaryAndIsOffWithoutOne)
{
    menu.PopupAt(1, QPoint(5, 5));
    EXPECT_FALSE(item("Ninguno")->isEnabled());
    item("Suma")->trigger();
    EXPECT_EQ(grid.Columns()[1].footerSummary, TcxSummaryKind::skSum);
    EXPECT_DOUBLE_EQ(grid.FooterSummaryValue(1).toDouble(), 9.0);
    // Opened again so that the checked mark and the enabled state reflect the sum just set.
    menu.PopupAt(1, QPoint(5, 5));
    EXPECT_TRUE(item("Suma")->isChecked());
    ASSERT_TRUE(item("Ninguno")->isEnabled());
    item("Ninguno")->trigger();
    EXPECT_EQ(grid.Columns()[1].footerSummary, TcxSummaryKind::skNone);
}

TEST_F(GridFooterPopupMenuTest, GroupFooterModeSetsTheGroupSummary)
{
    // The same items now write to groupSummary; footerSummary must stay untouched.
    menu.GroupFooterMode = true;
    menu.PopupAt(0, QPoint(5, 5));
    item("Máximo")->trigger();
    EXPECT_EQ(grid.Columns()[0].groupSummary, TcxSummaryKind::skMax);
    EXPECT_EQ(grid.Columns()[0].footerSummary, TcxSummaryKind::skNone);
}

TEST_F(GridFooterPopupMenuTest, OptionsSwitchTheViewsSummaryOptions)
{
    menu.PopupAt(1, QPoint(5, 5));
    item("Ignorar valores nulos")->trigger();
    EXPECT_EQ(grid.SummaryOptions(), TcxSummaryOptions(soNullIgnore));
    menu.PopupAt(1, QPoint(5, 5));
    EXPECT_TRUE(item("Ignorar valores nulos")->isChecked());
    // The options are independent switches: one is added, then the second click on the other takes
    // it off, and just soSelectedRecords is left.
    item("Solo registros seleccionados")->trigger();
    item("Ignorar valores nulos")->trigger();
    EXPECT_EQ(grid.SummaryOptions(), TcxSummaryOptions(soSelectedRecords));
}

TEST_F(GridFooterPopupMenuTest, AColumnWithoutFieldGetsNoMenu)
{
    // The refusal comes as an EAbort before the menu is shown.
    EXPECT_THROW(menu.PopupAt(2, QPoint(5, 5)), EAbort);
    EXPECT_FALSE(menu.Menu()->isVisible());
}

} // namespace GridFooterPopupMenuTest
