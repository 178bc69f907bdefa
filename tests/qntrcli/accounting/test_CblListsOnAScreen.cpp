/*
 * Opens the journal, the ledgers and the voucher list in a main window of fixed width and checks
 * that their last amount column ends inside the grid's viewport. Each case supplies a function
 * that shows its window, runs its query and returns the grid, so one loop can measure them all.
 * The rows must be loaded before the checks, because the money format is read from the current
 * record.
 */
#include "AccountingFixture.h"
#include "qntrcli/accounting/uCblLibroDiario.h"
#include "qntrcli/accounting/uCblMayores.h"
#include "qntrcli/accounting/uCbtesCbl.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

namespace CblListsOnAScreenTests {

// The accounting lists maximised on a 1366x768 screen, the clerk's common
// one: their long texts give way so that the amounts stay in sight.
class CblListsOnAScreenTest : public AccountingReportsFixture {
protected:
  void SetUp() override {
    AccountingReportsFixture::SetUp();
    if (HasFatalFailure())
      return;
    // Sized before a child window opens, so that the grids are laid out for this width.
    mainForm->resize(1366, 680);
  }

  static int rightEdge(const GridTableView &grid, const char *fieldName) {
    // Positions are relative to the viewport, so the result compares directly with its width.
    // EXPECT is used because ASSERT cannot return from a function with a value.
    const int column = grid.ColumnByFieldName(QString::fromLatin1(fieldName));
    EXPECT_GE(column, 0) << fieldName;
    return grid.columnViewportPosition(column) + grid.columnWidth(column);
  }

};

TEST_F(CblListsOnAScreenTest, TheAmountsStayInSight) {
  struct Case {
    const char *window;
    std::function<GridTableView *()> open;
    const char *lastAmount;
    const char *firstAmount;
  };
  const Case cases[] = {
      {"Libro Diario",
       [] {
         auto *journal = ShowMDIChild<TwndCblLibroDiario>();
         journal->Consultar();
         return journal->grdBrowser();
       },
       "IMP_HABER", "IMP_DEBE"},
      {"Mayores",
       [] {
         auto *ledgers = ShowMDIChild<TwndCblMayores>();
         ledgers->Consultar();
         return ledgers->grdBrowser();
       },
       "SaldoAcreedor", "DEBE"},
      {"Contabilidad - Comprobantes",
       [] {
         auto *vouchers = ShowMDIChild<TwndCbtesCbl>();
         vouchers->Buscar();
         return vouchers->grdBrowser();
       },
       "SALDO", "IMPORTE"},
  };
  for (const Case &c : cases) {
    GridTableView *grid = c.open();
    ASSERT_NE(grid, nullptr) << c.window;
    ASSERT_TRUE(grid->isVisible()) << c.window;
    EXPECT_LE(rightEdge(*grid, c.lastAmount), grid->viewport()->width())
        << c.window;
    // Shown as money, not as a bare figure.
    ASSERT_FALSE(grid->DataSet()->IsEmpty()) << c.window;
    // The display text belongs to the current record, hence the check above that the list has one.
    EXPECT_TRUE(grid->DataSet()
                    ->FieldByName(QString::fromLatin1(c.firstAmount))
                    ->DisplayText()
                    .startsWith(u"$ "_qs))
        << c.window;
  }
}

} // namespace CblListsOnAScreenTests
