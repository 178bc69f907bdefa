/*
 * Works the list of accounting years, the dialog of one year and, opened from it, the dialog of
 * one of its sub-periods. The tests cover overlapping sub-periods, a state that another year
 * already holds, and the list's page of sub-periods. Each starts with a search and a Locate,
 * because editing and the sub-periods page work on the list's current year. A sub-period confirmed
 * in its own dialog is saved with the year, so the table is read after F10 has closed the year's
 * dialog.
 */
#include "qntrcli/accounting/uCblEjercicios.h"

#include "AccountingFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/uCblEjercicio.h"
#include "qntrcli/accounting/uCblEjercicioDet.h"
#include "server/accounting/AccountingDemo.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace CblEjerciciosTests {

using CblEjerciciosTest = AccountingFixture;

// Tells the year's dialog from the sub-period's by run-time type, which matters where one is
// opened on top of the other.
template <class Dialog>
bool is(QWidget* widget)
{
    return qobject_cast<Dialog*>(widget) != nullptr;
}

// December of 2026 is made free; a sub-period touching November's last day
// is refused with its dates kept, one starting the day after is saved with
// the year, closed unless changed.
TEST_F(CblEjerciciosTest, ASubPeriodSharingADayIsRefusedAndTheNextDayIsAccepted)
{
    exec(u"DELETE FROM CBL_EJERCICIOS_DET WHERE CBL_EJER_ID = ? AND FEC_INI_DET >= '2026-12-01'"_qs,
         {DemoAccounting::EjercicioActual});
    TwndCblEjercicios* years = ShowMDIChild<TwndCblEjercicios>();
    ASSERT_NE(years, nullptr);
    years->DoSearch(true);
    ASSERT_TRUE(years->tbList->Locate(u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual));
    // Opens a sub-period dialog from within the year's dialog, one modal inside another, and fills
    // a range from start to 31 December 2026. The refused flag says whether F10 should leave the
    // dialog open or close it.
    const auto addPeriod = [&](TdlgCblEjercicio* year, TDateTime start, bool refused) {
        DriveModal([&] { year->acInsertDet->Execute(); }, is<TdlgCblEjercicioDet>, [&](QWidget* widget) {
            auto* period = qobject_cast<TdlgCblEjercicioDet*>(widget);
            // A new sub-period is proposed as closed. Nothing below changes that, and so the saved
            // row is expected to hold 'S'.
            EXPECT_EQ(period->cbEstado->currentText(), u"Cerrado");
            period->DataSet()->FieldByName(u"FEC_INI_DET"_qs)->SetAsDateTime(start);
            period->DataSet()->FieldByName(u"FEC_FIN_DET"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 12, 31));
            QTest::keyClick(period, Qt::Key_F10);
            EXPECT_EQ(period->isVisible(), refused);
            // A refused dialog is still open and needs Escape before the outer dialog can go on;
            // an accepted one has already closed at F10.
            if (refused) {
                EXPECT_EQ(boxes.boxes.last().text, u"El rango de fechas ingresado se superpone con el de otro subperíodo.");
                EXPECT_EQ(period->DataSet()->FieldByName(u"FEC_INI_DET"_qs)->AsDateTime(), start);
                QTest::keyClick(period, Qt::Key_Escape);
            }
        });
    };
    DriveModal([&] { years->acEdit()->Execute(); }, is<TdlgCblEjercicio>, [&](QWidget* widget) {
        auto* year = qobject_cast<TdlgCblEjercicio*>(widget);
        // 2026 holds the opening entry: its dates and chart stay.
        for (const TDBDateEdit* date : {year->edFecIni, year->edFecFin}) {
            EXPECT_TRUE(date->isReadOnly());
            EXPECT_FALSE(date->isEnabled()) << "shown locked";
        }
        EXPECT_FALSE(year->cbPlan->isEnabled());
        year->pcEjercicio->SetActivePage(year->tsSubperiodos);
        year->UpdateActions();
        // The refused range comes first on purpose of order: had its row stayed behind after
        // Escape, it would overlap the second range and that one would be refused too.
        addPeriod(year, TDateTime::encodeDate(2026, 11, 30), true);
        addPeriod(year, TDateTime::encodeDate(2026, 12, 1), false);
        QTest::keyClick(year, Qt::Key_F10);
        EXPECT_FALSE(year->isVisible());
    });
    EXPECT_EQ(stored(u"SELECT IS_CLOSED FROM CBL_EJERCICIOS_DET WHERE CBL_EJER_ID = ? AND FEC_INI_DET = '2026-12-01'"_qs,
                     {DemoAccounting::EjercicioActual})
                  .toString(),
              u"S");
}

// A second year in state 1 is refused after the clerk confirms the change.
TEST_F(CblEjerciciosTest, AStateHeldByAnotherYearIsRefusedAfterTheConfirmation)
{
    TwndCblEjercicios* years = ShowMDIChild<TwndCblEjercicios>();
    ASSERT_NE(years, nullptr);
    years->DoSearch(true);
    ASSERT_TRUE(years->tbList->Locate(u"CBL_EJER_ID"_qs, DemoAccounting::Ejercicio2024));
    DriveModal([&] { years->acEdit()->Execute(); }, is<TdlgCblEjercicio>, [&](QWidget* widget) {
        auto* year = qobject_cast<TdlgCblEjercicio*>(widget);
        // The year stands in state 3, as the last check of the test shows, so 1 is a real change
        // and brings up the confirmation.
        year->DataSet()->FieldByName(u"CBL_EJER_EST_ID"_qs)->SetAsInteger(1);
        // No answer is queued, so the confirmation gets the default reply, which must let the save
        // go on for the refusal to come up after it.
        QTest::keyClick(year, Qt::Key_F10);
        EXPECT_TRUE(year->isVisible());
        // Confirmation and refusal are read from the end of the record, so earlier boxes do not
        // matter. The size is asserted first because the index size() - 2 needs two entries.
        ASSERT_GE(boxes.boxes.size(), 2);
        EXPECT_EQ(boxes.boxes[boxes.boxes.size() - 2].text,
                  u"El ejercicio contable ha cambiado de estado. Se guardará como: Abierto");
        EXPECT_EQ(boxes.boxes.last().text, u"No puede guardar. Ya existe otro ejercicio contable cuyo estado es [Abierto]");
        QTest::keyClick(year, Qt::Key_Escape);
    });
    EXPECT_EQ(stored(u"SELECT CBL_EJER_EST_ID FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs,
                     {DemoAccounting::Ejercicio2024})
                  .toInt(),
              3);
}

// The second page lists the current year's sub-periods; the data actions
// wait on the years' page.
TEST_F(CblEjerciciosTest, TheSubPeriodsPageListsTheCurrentYearsSubPeriods)
{
    TwndCblEjercicios* years = ShowMDIChild<TwndCblEjercicios>();
    ASSERT_NE(years, nullptr);
    years->DoSearch(true);
    ASSERT_TRUE(years->tbList->Locate(u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual));
    years->pcData()->SetActivePage(years->tsSubperiodos);
    // Twelve includes the sub-period that the first test deletes, so the tests cannot share one
    // changed database.
    ASSERT_EQ(years->tbSubper->RecordCount(), 12);
    years->tbSubper->First();
    // The first row is closed and the last one open, so both wordings of the state are seen.
    EXPECT_EQ(years->tbSubper->FieldByName(u"CBL_EJER_DET_STATUS"_qs)->AsString(), u"Cerrado");
    years->tbSubper->Last();
    EXPECT_EQ(years->tbSubper->FieldByName(u"CBL_EJER_DET_STATUS"_qs)->AsString(), u"Abierto");
    // Called after each change of page, so that the enabled states read next belong to the page
    // now in front.
    years->UpdateActions();
    EXPECT_FALSE(years->acEdit()->isEnabled());
    EXPECT_FALSE(years->acInsert()->isEnabled());
    years->pcData()->SetActivePage(years->tsData());
    years->UpdateActions();
    EXPECT_TRUE(years->acEdit()->isEnabled());
}

} // namespace CblEjerciciosTests
