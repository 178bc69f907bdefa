/*
 * Drives the budgets list TdlgCliPresups and its entry dialog TdlgCliPresup, each in its own modal
 * loop, and checks the instalment worked out from price, number of instalments and rate. Both
 * dialogs work on MDC().tbCliPresup: accepting an entry leaves a row there, cancelling leaves
 * none, and closing the list closes the dataset. The tests must therefore read the budgets while
 * the list is still open. SetUp adds the rates to the database, and rateOf finds them again by
 * their description.
 */
#include "qntrcli/vouchers/uCliPresups.h"
#include "qntrcli/vouchers/uCliPresup.h"

#include "VoucherEngineFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/SpinEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QTest>

namespace CliPresupsTests {

// The budgets list over the demo's fixed service rates, with a rate of each
// percentage a case needs.
class CliPresupsTest : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the inserts below need its database, and they are
        // skipped if it failed.
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The text of each rate serves twice, as part of the description and, turned into a
        // number, as the percentage.
        for (const char* rate : {"2", "5", "3.5", "1.5"}) {
            // The new id is one above the highest, so the table must already hold a rate: MAX over
            // no rows is null.
            exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, IS_FIXED) "
                 "SELECT MAX(TASAS_INT_ID) + 1, ?, 1, 'S' FROM TASAS_INT"_qs,
                 {u"Servicio %1 %"_qs.arg(QString::fromLatin1(rate))});
            // This must directly follow the insert above, because MAX(TASAS_INT_ID) is how it
            // finds the rate just added. A start date in 2000 puts the percentage in force on the
            // day the test runs.
            exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, PORC_TASA) SELECT MAX(TASAS_INT_ID), "
                 "'2000-01-01', ? FROM TASAS_INT"_qs,
                 {QString::fromLatin1(rate).toDouble()});
        }
    }

    // The percentage must be spelt as in SetUp, since the match is on the whole description: "3.5"
    // looks for "Servicio 3.5 %".
    int rateOf(const QString& percent)
    {
        return scalar(u"SELECT MAX(TASAS_INT_ID) FROM TASAS_INT WHERE DESCRIPCION = ?"_qs, {u"Servicio %1 %"_qs.arg(percent)})
            .toInt();
    }

    RecordingMessageBoxes boxes;
};

// The instalments the budget dialog computes through the French system, the
// numbers the list gives them, and no instalment at all for none.
TEST_F(CliPresupsTest, CalculateGivesTheFrenchInstalmentAndRefusesNoInstalments)
{
    // The rate applies to each instalment. For 1000 at 2 percent in 12 instalments, 1000 * 0.02 /
    // (1 - 1.02^-12) = 20 / 0.211507 = 94.5596; a single one at 5 percent is the price plus its
    // interest, 1050.
    const struct
    {
        int instalments;
        const char* rate;
        const char* price;
        const char* instalment; // empty: refused
    } cases[] = {
        {12, "2", "1000", "94.5596"},   {1, "5", "1000", "1050"},         {24, "3.5", "50000", "3113.6415"},
        {6, "1.5", "12000", "2106.3026"}, {0, "2", "1000", ""},
    };
    auto list = CreateUnownedForm<TdlgCliPresups>();
    // The first function opens the dialog, the second recognises it among the windows and the
    // third acts on it. The third must end by closing the dialog, or the modal call would not
    // return.
    DriveModal([&] { list->ShowWithParamsNoResult({}); }, [&](QWidget* w) { return w == list.get(); },
               [&](QWidget*) {
                   // The Id expected for the next accepted budget. Only accepted entries raise it,
                   // so the four of them are looked up as 1 to 4.
                   int number = 0;
                   for (const auto& c : cases) {
                       SCOPED_TRACE(c.instalments);
                       // Emptied for each case so that the single box expected on a refusal
                       // belongs to that case.
                       boxes.boxes.clear();
                       DriveModal([&] { list->acNew->trigger(); },
                                  [](QWidget* w) { return qobject_cast<TdlgCliPresup*>(w) != nullptr; },
                                  [&](QWidget* w) {
                                      auto& entry = *qobject_cast<TdlgCliPresup*>(w);
                                      EXPECT_EQ(entry.windowTitle(), u"Presupuesto"_qs);
                                      entry.edPrcLista->setFocus();
                                      QTest::keyClicks(entry.edPrcLista, QString::fromLatin1(c.price));
                                      entry.edCuotas->setFocus();
                                      // Selecting the whole text makes the typed digits replace
                                      // what the box holds instead of joining it.
                                      entry.edCuotas->selectAll();
                                      QTest::keyClicks(entry.edCuotas, QString::number(c.instalments));
                                      entry.cbTasa->SetEditValue(rateOf(QString::fromLatin1(c.rate)));
                                      entry.acCalcular->trigger();
                                      // An empty text starts with its terminating zero, which
                                      // makes this false for the case to be refused.
                                      if (*c.instalment) {
                                          ++number;
                                          entry.acOk()->trigger();
                                      } else {
                                          ASSERT_EQ(boxes.boxes.size(), 1);
                                          EXPECT_EQ(boxes.boxes[0].text,
                                                    u"La cantidad de cuotas debe ser mayor que cero."_qs);
                                          EXPECT_TRUE(MDC().tbCliPresup->FieldByName(u"ImpCuota"_qs)->IsNull());
                                          entry.acCancel()->trigger();
                                      }
                                  });
                       if (!*c.instalment)
                           continue;
                       TClientDataSet& budgets = *MDC().tbCliPresup;
                       // The lookup by number checks the numbering and also places the dataset on
                       // the row read next.
                       ASSERT_TRUE(budgets.Locate(u"Id"_qs, number));
                       EXPECT_EQ(budgets.FieldByName(u"ImpCuota"_qs)->AsCurrency().toString(),
                                 QString::fromLatin1(c.instalment));
                   }
                   // Five entries were opened and one was cancelled, so a fifth row here would
                   // mean that cancelling kept its budget.
                   EXPECT_EQ(MDC().tbCliPresup->RecordCount(), 4);
                   // Every column of the budgets in sight, the issue date last.
                   QApplication::processEvents();
                   const GridTableView& grid = *list->tvCliPresup;
                   const int last = grid.ColumnByFieldName(u"FecEmision"_qs);
                   // Both terms are measured from the viewport's left edge, so their sum is the
                   // last column's right edge and must not pass the visible width.
                   EXPECT_LE(grid.columnViewportPosition(last) + grid.columnWidth(last), grid.viewport()->width());
                   list->close();
               });
    // Closing the list discards the budgets.
    EXPECT_FALSE(MDC().tbCliPresup->Active());
}

// From the keyboard alone: Ins in the list opens a new budget, the fields
// are typed and walked with Tab, F5 computes and F10 keeps it in the list.
TEST_F(CliPresupsTest, ABudgetIsAddedAndComputedFromTheKeyboard)
{
    const int rate = rateOf(u"2"_qs);
    auto list = CreateUnownedForm<TdlgCliPresups>();
    DriveModal([&] { list->ShowWithParamsNoResult({}); }, [&](QWidget* w) { return w == list.get(); },
               [&](QWidget*) {
                   // The Insert key is sent to the grid itself, so the list has to react to it
                   // from there.
                   list->tvCliPresup->setFocus();
                   // The key press opens a second modal loop inside the list's own, and does not
                   // return until the entry dialog is gone.
                   DriveModal([&] { QTest::keyClick(list->tvCliPresup, Qt::Key_Insert); },
                              [](QWidget* w) { return qobject_cast<TdlgCliPresup*>(w) != nullptr; },
                              [&](QWidget* w) {
                                  auto& entry = *qobject_cast<TdlgCliPresup*>(w);
                                  entry.edPrcLista->setFocus();
                                  QTest::keyClicks(entry.edPrcLista, u"1000"_qs);
                                  QTest::keyClick(entry.edPrcLista, Qt::Key_Tab);
                                  // The typing that follows is meant for the instalments box, so
                                  // the test stops here if Tab led elsewhere.
                                  ASSERT_EQ(QApplication::focusWidget(), entry.edCuotas);
                                  entry.edCuotas->selectAll();
                                  QTest::keyClicks(entry.edCuotas, u"12"_qs);
                                  entry.cbTasa->SetEditValue(rate);
                                  // The focus has not left the instalments box since 12 was typed.
                                  // The 94.5596 below comes out only if F5 takes in that pending
                                  // text before computing.
                                  QTest::keyClick(entry.edCuotas, Qt::Key_F5);
                                  EXPECT_EQ(MDC().tbCliPresup->FieldByName(u"ImpCuota"_qs)->AsCurrency().toString(),
                                            u"94.5596"_qs);
                                  QTest::keyClick(entry.edCuotas, Qt::Key_F10);
                                  // On a failure the number of recorded boxes is printed, which
                                  // tells whether a message came up when F10 was pressed.
                                  EXPECT_FALSE(entry.isVisible()) << boxes.boxes.size();
                              });
                   EXPECT_EQ(MDC().tbCliPresup->RecordCount(), 1);
                   list->close();
               });
}

} // namespace CliPresupsTests
