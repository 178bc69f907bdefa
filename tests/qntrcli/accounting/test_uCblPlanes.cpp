/*
 * Enters a chart of accounts and its levels through nested dialogs, then checks that saving
 * demands consecutive levels and that the default chart is protected. The level dialog opens from
 * the chart dialog, so its rows stay with the open chart until F10 on the chart stores everything.
 * A refusal on saving arrives as a message box and leaves the dialog open, while a refused
 * deletion arrives as an ECliError thrown from the action.
 */
#include "qntrcli/accounting/uCblPlanes.h"

#include "AccountingFixture.h"
#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "qntrcli/accounting/uCblPlan.h"
#include "qntrcli/accounting/uCblPlanDet.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CblPlanesTests {

using CblPlanesTest = AccountingFixture;

// Used as the test DriveModal applies to find the dialog to work on; a widget of another class
// gives null and so false.
template <class Dialog>
bool is(QWidget* widget)
{
    return qobject_cast<Dialog*>(widget) != nullptr;
}

// The clerk types the levels 1, 2 and 4; the chart is refused with its
// data kept, and saved once the third level is 3.
TEST_F(CblPlanesTest, AChartIsSavedWithItsLevelsOnlyWhenTheyAreCorrelative)
{
    TwndCblPlanes* charts = ShowMDIChild<TwndCblPlanes>();
    ASSERT_NE(charts, nullptr);
    // Enters one level through its own dialog and accepts it with F10. No check is made on the
    // order of levels here, so a gap such as 1, 2, 4 gets as far as the chart.
    const auto addLevel = [&](TdlgCblPlan* chart, const char* level, const char* digits) {
        DriveModal([&] { chart->acInsertDet->Execute(); }, is<TdlgCblPlanDet>, [&](QWidget* widget) {
            auto* dialog = qobject_cast<TdlgCblPlanDet*>(widget);
            EXPECT_EQ(dialog->edSeparador->text(), u".");
            // Selecting the whole text makes the typed level replace any number already there
            // instead of being added to it.
            dialog->edNivel->selectAll();
            QTest::keyClicks(dialog->edNivel, QString::fromLatin1(level));
            dialog->edDigito->setFocus();
            QTest::keyClicks(dialog->edDigito, QString::fromLatin1(digits));
            QTest::keyClick(dialog, Qt::Key_F10);
        });
    };
    DriveModal([&] { charts->acInsert()->Execute(); }, is<TdlgCblPlan>, [&](QWidget* widget) {
        auto* chart = qobject_cast<TdlgCblPlan*>(widget);
        chart->edCblPlan->setFocus();
        QTest::keyClicks(chart->edCblPlan, u"Plan de prueba"_qs);
        chart->UpdateActions();
        addLevel(chart, "1", "1");
        addLevel(chart, "2", "2");
        addLevel(chart, "4", "3");
        QTest::keyClick(chart, Qt::Key_F10);
        // Still open after F10: the levels 1, 2, 4 skip 3, so the save was refused and the rows
        // can be corrected in place.
        EXPECT_TRUE(chart->isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text,
                  u"Error en la configuración. La columna Nivel debe tener valores correlativos."_qs);
        // The clerk fixes the last level.
        mdb->tbCblPlanDet->Last();
        // Opens the current row, the one with level 4, since the cursor was moved to the last
        // record.
        DriveModal([&] { chart->acEditDet->Execute(); }, is<TdlgCblPlanDet>, [](QWidget* widget) {
            auto* dialog = qobject_cast<TdlgCblPlanDet*>(widget);
            EXPECT_TRUE(dialog->edNivel->isReadOnly());
            // The level box is read-only when editing, so typing could not change it and the value
            // is set through the dataset.
            dialog->DataSet()->FieldByName(u"NIVEL"_qs)->SetAsInteger(3);
            QTest::keyClick(dialog, Qt::Key_F10);
        });
        QTest::keyClick(chart, Qt::Key_F10);
        EXPECT_FALSE(chart->isVisible());
    });
    // One joined row for each level, so 3 shows that the corrected row replaced level 4 and that
    // the refused attempt left no extra rows.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_PLANES_DET d JOIN CBL_PLANES p ON p.CBL_PLAN_ID = d.CBL_PLAN_ID "
                     "WHERE p.CBL_PLAN = 'Plan de prueba'"_qs)
                  .toInt(),
              3);
    EXPECT_FALSE(mdb->tbCblPlan->Active());
}

// The default chart is in use: its levels stay and it is not deleted.
TEST_F(CblPlanesTest, TheDefaultChartKeepsItsLevelsAndStays)
{
    TwndCblPlanes* charts = ShowMDIChild<TwndCblPlanes>();
    ASSERT_NE(charts, nullptr);
    charts->DoSearch(true);
    // Makes the default chart current; both the edit and the deletion below act on it.
    ASSERT_TRUE(charts->tbList->Locate(u"CBL_PLAN_ID"_qs, 1));
    DriveModal([&] { charts->acEdit()->Execute(); }, is<TdlgCblPlan>, [](QWidget* widget) {
        auto* chart = qobject_cast<TdlgCblPlan*>(widget);
        // Brings the detail actions up to date with the loaded chart before their enabled states
        // are read.
        chart->UpdateActions();
        EXPECT_FALSE(chart->acInsertDet->Enabled());
        EXPECT_FALSE(chart->acEditDet->Enabled());
        EXPECT_FALSE(chart->acDeleteDet->Enabled());
        // Leaves without saving, so the deletion below meets the chart unchanged.
        QTest::keyClick(chart, Qt::Key_Escape);
    });
    charts->UpdateActions();
    try {
        // The refusal must come as an exception before anything is deleted; the count at the end
        // confirms the row is still there.
        charts->acDelete()->Execute();
        ADD_FAILURE() << "the default chart was offered for deletion";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(),
              u"El Plan de Cuenta [Plan de cuentas general] está marcado como Predeterminado. Por lo tanto, no "
              "puede eliminarse."_qs);
    }
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_PLANES WHERE CBL_PLAN_ID = 1"_qs).toInt(), 1);
}

} // namespace CblPlanesTests
