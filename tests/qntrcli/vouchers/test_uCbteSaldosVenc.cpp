/*
 * Checks the dialog that lists a client's balances on one side of a cut date, along with its
 * heading, its columns and its print settings. SetUp() loads four balances; show() opens the
 * dialog in a given mode and copies what it displays into a Seen, which the tests compare once the
 * dialog is closed. The copy is needed because the dialog narrows the module's shared balance
 * table only while it is open.
 */
#include "qntrcli/vouchers/uCbteSaldosVenc.h"

#include "ImputDialogFixture.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridPrintConfig.h"
#include "vcl/grid/GridTableView.h"

namespace CbteSaldosVencTest {

// The client's balances on 03-10: the invoice (due 03-01) and the first
// instalment (due that very day) are due; the other two fall due later.
class CbteSaldosVencFixture : public ImputDialogFixture
{
protected:
    void SetUp() override
    {
        ImputDialogFixture::SetUp();
        loadBalances(cut, invoice());
    }

    // What the dialog showed, copied by value so that it outlives the dialog.
    struct Seen
    {
        QList<int> vouchers;
        QString heading;
        bool printable = false;
        bool surchargeShown = false;
        bool discountShown = false;
        TPrintConfig printing;
    };

    Seen show(int mode)
    {
        Seen seen;
        drive<TdlgCbteSaldosVenc>([this, mode] { return TdlgCbteSaldosVenc::Execute(mode, cut, u"001 - Socio"_qs); },
                                  [&](TdlgCbteSaldosVenc& dialog) {
                                      EXPECT_EQ(dialog.windowTitle(), u"Saldos"_qs);
                                      // The list offers nothing to accept: OK is hidden and Cancel
                                      // is captioned as a plain close.
                                      EXPECT_FALSE(dialog.acOk()->Visible());
                                      EXPECT_EQ(dialog.acCancel()->Caption(), u"Cerrar"_qs);
                                      TClientDataSet& rows = *mdc->tbCbteSaldos;
                                      // Walks the shared table, not the grid, so the vouchers
                                      // found are those the dialog's filter lets through.
                                      for (rows.First(); !rows.Eof(); rows.Next())
                                          seen.vouchers.append(rows.FieldByName(u"CBTE_ID"_qs)->AsInteger());
                                      seen.heading = dialog.lbHeading->text();
                                      // The action's enabled state is worked out on Update(), so
                                      // it is refreshed before being read.
                                      dialog.acPrint->Update();
                                      seen.printable = dialog.acPrint->Enabled();
                                      GridTableView& grid = *dialog.grdCbteSaldosVenc;
                                      seen.surchargeShown = !grid.isColumnHidden(grid.ColumnByFieldName(u"IMP_RGO"_qs));
                                      seen.discountShown = !grid.isColumnHidden(grid.ColumnByFieldName(u"IMP_DTO"_qs));
                                      seen.printing = dialog.PrintConfig();
                                  });
        return seen;
    }

    const TDateTime cut = TDateTime::encodeDate(2024, 3, 10);
};

// Mode 0 takes the cut date itself, so the first instalment counts as due. Surcharges are shown
// only for due rows and discounts only for later ones. The vouchers are compared as sets, so their
// order does not matter here.
TEST_F(CbteSaldosVencFixture, EachModeListsItsSideOfTheCutDate)
{
    const QString date = FormatDateTime(QString(), cut);
    const Seen due = show(0);
    EXPECT_EQ(QSet<int>(due.vouchers.begin(), due.vouchers.end()), (QSet<int>{invoice(), instalment(1)}));
    EXPECT_EQ(due.heading, u" Comprobantes Vencidos al "_qs + date);
    EXPECT_TRUE(due.surchargeShown);
    EXPECT_FALSE(due.discountShown);
    EXPECT_TRUE(due.printable);
    // The page header puts the client in brackets before the heading; the heading brings its own
    // leading space, hence the two spaces.
    EXPECT_EQ(due.printing.PageHeaderCenter, u"[001 - Socio]  Comprobantes Vencidos al "_qs + date);
    EXPECT_EQ(due.printing.PageFooterCenter, u"Pág. [Page # of Pages #]"_qs);
    EXPECT_FALSE(due.printing.ShowFooters);
    EXPECT_FALSE(due.printing.ShowGroupFooters);

    const Seen later = show(1);
    EXPECT_EQ(QSet<int>(later.vouchers.begin(), later.vouchers.end()), (QSet<int>{instalment(2), instalment(3)}));
    EXPECT_EQ(later.heading, u" Comprobantes con Vencimiento posterior al "_qs + date);
    EXPECT_FALSE(later.surchargeShown);
    EXPECT_TRUE(later.discountShown);

    // A mode other than 0 and 1 does not split the balances: all four are listed.
    EXPECT_EQ(show(7).vouchers.size(), 4);
}

// Mode 1 hides two of the four rows, so a filter left behind would show up as a shorter list.
// Lists are compared here rather than sets, which checks the order as well.
TEST_F(CbteSaldosVencFixture, ClosingLeavesTheListAsTheCallerHadIt)
{
    QList<int> before;
    TClientDataSet& rows = *mdc->tbCbteSaldos;
    for (rows.First(); !rows.Eof(); rows.Next())
        before.append(rows.FieldByName(u"CBTE_ID"_qs)->AsInteger());
    show(1);
    ASSERT_TRUE(rows.Active());
    EXPECT_FALSE(rows.Filtered());
    QList<int> after;
    for (rows.First(); !rows.Eof(); rows.Next())
        after.append(rows.FieldByName(u"CBTE_ID"_qs)->AsInteger());
    EXPECT_EQ(after, before);
}

TEST_F(CbteSaldosVencFixture, NothingToPrintWithoutBalances)
{
    // An ID far above the client's stands for one without balances; the query has to run again to
    // empty the table before the dialog opens.
    saldos->ID = client + 100000;
    saldos->Execute();
    EXPECT_FALSE(show(0).printable);
}

} // namespace CbteSaldosVencTest
