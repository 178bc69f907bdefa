/*
 * Checks the running stock balance on a dataset built in memory, and the stock browser window
 * against the demo articles. The balance test needs no fixture, while the others share one that
 * adds the query and report modules before a browser is opened. Each browser test opens the window
 * and calls DoSearch(true) to fill tbStkArticulos. Locate by article and deposit then chooses the
 * row that the edit action and the movements page work from, so a test has to search first, locate
 * next and only then read.
 */
#include "qntrcli/stockcbtes/uArtStock.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/stock/ArticlesFixture.h"
#include "qntrcli/stock/StockRunningBalance.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QAbstractItemModel>
#include <QTest>

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace ArtStockTests {

// The articles fixture with the query and report modules the browser reads.
class ArtStockTest : public ArticlesFixture
{
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so without this
        // check the modules would be created on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        // Comes last because both new modules must exist by the time the sessions are handed out.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // The main form goes first, while the modules still exist, then the modules in reverse
        // order of creation, and the base fixture last.
        mainForm.reset();
        mdr.reset();
        mdq.reset();
        ArticlesFixture::TearDown();
    }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
};

// Each movement's balance is the one before plus what came in less what left.
TEST(RunningBalance, EachRowAddsItsMovementToThePreviousStock)
{
    const struct
    {
        // In the first case 10 plus 5 in gives 15, and 15 less 3 out gives 12. The third case
        // starts below zero, and its balance is not cut off at zero: -2 less 1 is -3, and 4 in
        // brings it to 1.
        double previous;
        QList<std::pair<double, double>> moves; // in, out
        QList<double> balances;
    } cases[] = {
        {10, {{5, 0}, {0, 3}}, {15, 12}},
        {0, {}, {}},
        {-2, {{0, 1}, {4, 0}}, {-3, 1}},
    };
    for (const auto& c : cases) {
        TClientDataSet moves;
        moves.AddField(QStringLiteral("Ingresos"), ftFloat);
        moves.AddField(QStringLiteral("Egresos"), ftFloat);
        moves.AddField(QStringLiteral("SALDO"), ftFloat);
        moves.CreateDataSet();
        for (const auto& [in, out] : c.moves) {
            moves.Append();
            moves.FieldByName(QStringLiteral("Ingresos"))->SetAsFloat(in);
            moves.FieldByName(QStringLiteral("Egresos"))->SetAsFloat(out);
            moves.Post();
        }
        // The appends leave the cursor on the last row, so it goes back to the first one before
        // the fill. An empty dataset has no record 1 to go to.
        if (!c.moves.isEmpty())
            moves.SetRecNo(1);
        const double last = FillRunningBalance(moves, c.previous);
        QList<double> balances;
        for (moves.First(); !moves.Eof(); moves.Next())
            balances.append(moves.FieldByName(QStringLiteral("SALDO"))->AsFloat());
        EXPECT_EQ(balances, c.balances);
        // The returned value is the closing balance. Without movements that is the previous stock
        // itself.
        EXPECT_EQ(last, c.balances.isEmpty() ? c.previous : c.balances.last());
    }
}

// The list shows each article's stock per deposit, with its base prices.
TEST_F(ArtStockTest, TheListShowsTheArticleItsDepositAndItsStock)
{
    TwndArtStock* browser = ShowMDIChild<TwndArtStock>();
    ASSERT_NE(browser, nullptr);
    browser->DoSearch(true);
    // Asserted rather than expected, because COD_ART is read from this current record further
    // down.
    ASSERT_TRUE(browser->tbStkArticulos->Locate(u"ART_ID;DEP_ID"_qs, Variant::arrayOf({1, 1})));
    const QAbstractItemModel& shown = *browser->grdBrowser()->model();
    QStringList captions;
    for (int column = 0; column < shown.columnCount(); ++column)
        captions.append(shown.headerData(column, Qt::Horizontal).toString());
    for (const QString& caption : {u"Código"_qs, u"Artículo"_qs, u"Depósito"_qs, u"Existencia"_qs, u"Pr. Final Base"_qs})
        EXPECT_TRUE(captions.contains(caption)) << captions.join(u'|').toStdString();
    ASSERT_GT(shown.rowCount(), 0);
    const int article = captions.indexOf(u"Código"_qs);
    QStringList codes;
    for (int row = 0; row < shown.rowCount(); ++row)
        codes.append(shown.index(row, article).data().toString());
    EXPECT_TRUE(codes.contains(browser->tbStkArticulos->FieldByName(u"COD_ART"_qs)->AsString()))
        << codes.join(u'|').toStdString();
    // On a laptop's screen the existence is in sight without scrolling.
    browser->resize(1190, 600);
    // The new size reaches the scroll bar and the cell rectangles only once the pending layout
    // events have run.
    QApplication::processEvents();
    const GridTableView& grid = *browser->grdBrowser();
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
    // The whole cell must lie inside the viewport, so a column cut off at the edge fails too. Row
    // 0 exists because the row count was asserted above.
    const QRect existence = grid.visualRect(shown.index(0, int(captions.indexOf(u"Existencia"_qs))));
    EXPECT_TRUE(grid.viewport()->rect().contains(existence));
}

// The branch's 20 mates are listed though nobody set their minimum there;
// they have no parameters to edit, unlike the central deposit's.
TEST_F(ArtStockTest, StockWithoutParametersIsListedButHasNoneToEdit)
{
    TwndArtStock* browser = ShowMDIChild<TwndArtStock>();
    ASSERT_NE(browser, nullptr);
    browser->DoSearch(true);
    TFBClientDataSet& stock = *browser->tbStkArticulos;
    ASSERT_TRUE(stock.Locate(u"ART_ID;DEP_ID"_qs, Variant::arrayOf({1, 2})));
    EXPECT_EQ(stock.FieldByName(u"CANT_STK"_qs)->AsFloat(), 20);
    // Null, not zero: a missing minimum is how a row without parameters shows in the list.
    EXPECT_TRUE(stock.FieldByName(u"CANT_MIN"_qs)->IsNull());
    // The enabled state belongs to the current row, so it is refreshed after each Locate before it
    // is read.
    browser->UpdateActions();
    EXPECT_FALSE(browser->acEdit()->Enabled());
    ASSERT_TRUE(stock.Locate(u"ART_ID;DEP_ID"_qs, Variant::arrayOf({1, 1})));
    browser->UpdateActions();
    EXPECT_TRUE(browser->acEdit()->Enabled());
}

// The demo's mates in the central deposit: 50 on 2 November, 5 sold on 1
// December and the adjustment of 6 December (45 out and 45 in).
TEST_F(ArtStockTest, TheMovementsPageRunsTheBalanceFromTheStockBeforeTheDates)
{
    TwndArtStock* browser = ShowMDIChild<TwndArtStock>();
    ASSERT_NE(browser, nullptr);
    browser->DoSearch(true);
    ASSERT_TRUE(browser->tbStkArticulos->Locate(u"ART_ID;DEP_ID"_qs, Variant::arrayOf({1, 1})));
    // Both dates are set before the page is shown; bringing the page to the front is then enough
    // to have the movements open.
    browser->edDesde->setText(u"01/12/2026"_qs);
    browser->edHasta->setText(u"31/12/2026"_qs);
    browser->pcData()->setCurrentWidget(browser->tsMovimientos);
    TClientDataSet& moves = *browser->tbStockMov;
    ASSERT_TRUE(moves.Active());
    QStringList balances;
    for (moves.First(); !moves.Eof(); moves.Next())
        balances.append(moves.FieldByName(u"SALDO"_qs)->AsString());
    // From 50, the sale of 5 leaves 45, the adjustment takes out 45 and leaves 0, then puts 45
    // back.
    EXPECT_EQ(balances, (QStringList{u"45"_qs, u"0"_qs, u"45"_qs}));
    EXPECT_EQ(browser->StockAnterior(), 50);
    EXPECT_EQ(browser->StockActual(), 45);

    // The serials of goods without them: none.
    browser->pcData()->setCurrentWidget(browser->tsSeriales);
    EXPECT_FALSE(browser->tbArtSeriales->Active());

    // A serial search with an empty text clears the list.
    browser->pcData()->setCurrentWidget(browser->tsBusqueda);
    // Only the tail of TB-0005 is typed, so the search has to match part of a serial.
    QTest::keyClicks(browser->edBuscarSerie, u"0005"_qs);
    QTest::keyClick(browser->edBuscarSerie, Qt::Key_Return);
    ASSERT_TRUE(browser->tbStockMovBySerial->Active());
    EXPECT_GE(browser->tbStockMovBySerial->RecordCount(), 3) << "TB-0005 and its transfers";
    browser->edBuscarSerie->clear();
    QTest::keyClick(browser->edBuscarSerie, Qt::Key_Return);
    EXPECT_FALSE(browser->tbStockMovBySerial->Active());
}

} // namespace ArtStockTests
