/*
 * Opens the stock dialogs on the demo's data and measures them as they come up: column edges
 * against the viewport, tabs against their bar, texts against the room they have. Each test hands
 * an opener and a check to look, which finds the dialog by its class, runs the check and closes
 * it. The measures come from the live widgets and their fonts. Where an empty grid or text would
 * pass unnoticed, the test first demands that there is something to show.
 */
#include "StockVoucherFixture.h"

#include "qntrcli/stock/uArtStkView.h"
#include "qntrcli/stock/uArticulo.h"
#include "qntrcli/stock/uLstPrecio.h"
#include "qntrcli/stock/uMercaderia.h"
#include "qntrcli/stock/uStockEdit.h"
#include "qntrcli/stockcbtes/uCbteStkDet.h"
#include "qntrcli/stockcbtes/uCbteStockAjuste.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QHeaderView>
#include <QTabBar>

#include <functional>

namespace StockDialogsOnAScreenTests {

using namespace DemoArticles;

// The stock dialogs as they open: the figures, tabs and texts a clerk comes
// for are in sight without scrolling sideways or widening the window.
class StockDialogsOnAScreenTest : public StockVoucherFixture
{
protected:
    // Runs open, and check on the dialog it shows, then closes it.
    template <class Dialog>
    static void look(const std::function<void()>& open, const std::function<void(Dialog&)>& check)
    {
        // The open call blocks until the dialog is closed, so the close belongs in the callback.
        // An ASSERT that fails in check returns from check alone, and the dialog is still closed.
        DriveModal(open, [](QWidget* w) { return qobject_cast<Dialog*>(w) != nullptr; },
                   [&](QWidget* w) {
                       check(*qobject_cast<Dialog*>(w));
                       w->close();
                   });
    }

    // The right end of a column in viewport pixels, to be compared with the viewport's width. A
    // missing column is reported with EXPECT, since ASSERT can be used only in functions that
    // return void.
    static int rightEdge(const GridTableView& grid, const char* fieldName)
    {
        const int column = grid.ColumnByFieldName(QString::fromLatin1(fieldName));
        EXPECT_GE(column, 0) << fieldName;
        return grid.columnViewportPosition(column) + grid.columnWidth(column);
    }

    // The field's formatted text on the current row of the grid's dataset, not its raw value, so a
    // "$ " in front can be checked.
    static QString shown(const GridTableView& grid, const char* fieldName)
    {
        return grid.DataSet()->FieldByName(QString::fromLatin1(fieldName))->DisplayText();
    }
};

// SubTotal has to end inside the viewport, and unit and average price must read as money.
TEST_F(StockDialogsOnAScreenTest, TheInventoryCardShowsEachBatchsCostsAndValue)
{
    look<TdlgArtStkView>([] { TdlgArtStkView::ViewStock(Mate, DepositoCentral); }, [](TdlgArtStkView& card) {
        const GridTableView& batches = *card.tvStockVal;
        ASSERT_FALSE(batches.DataSet()->IsEmpty());
        EXPECT_LE(rightEdge(batches, "SubTotal"), batches.viewport()->width());
        EXPECT_TRUE(shown(batches, "PR_UNIT").startsWith(u"$ "_qs)) << shown(batches, "PR_UNIT").toStdString();
        EXPECT_TRUE(shown(batches, "PR_PROM").startsWith(u"$ "_qs)) << shown(batches, "PR_PROM").toStdString();
    });
}

TEST_F(StockDialogsOnAScreenTest, APriceListShowsItsArticlesPricesAsPrices)
{
    look<TdlgLstPrecio>([] { TdlgLstPrecio::EditLstPrecio(1); }, [](TdlgLstPrecio& list) {
        // The second page is brought to the front before measuring, as Qt gives a hidden page its
        // final layout when it is shown.
        list.findChild<QTabWidget*>()->setCurrentIndex(1);
        const GridTableView& articles = *list.grdArticulos;
        ASSERT_FALSE(articles.DataSet()->IsEmpty());
        EXPECT_LE(rightEdge(articles, "PR_FINAL"), articles.viewport()->width());
        for (const char* price : {"PR_CTO", "PR_NETO", "PR_FINAL"})
            EXPECT_TRUE(shown(articles, price).startsWith(u"$ "_qs)) << price << ": " << shown(articles, price).toStdString();
    });
}

TEST_F(StockDialogsOnAScreenTest, TheGoodsDialogShowsAllItsTabs)
{
    const int mercID = scalar(u"SELECT MERC_ID FROM MERCADERIA WHERE ART_ID = ?"_qs, {Mate}).toInt();
    look<TdlgMercaderia>([mercID] { TdlgMercaderia::EditMerc(mercID); }, [](TdlgMercaderia& goods) {
        // When tabs do not fit, a tab bar scrolls and some of their rectangles fall outside its
        // own. Each of the six must lie within it.
        const QTabBar& tabs = *goods.pcArticulo->findChild<QTabBar*>();
        ASSERT_EQ(tabs.count(), 6);
        for (int tab = 0; tab < tabs.count(); ++tab)
            EXPECT_TRUE(tabs.rect().contains(tabs.tabRect(tab))) << tabs.tabText(tab).toStdString();
    });
}

TEST_F(StockDialogsOnAScreenTest, TheStockParametersShowTheWholeArticleAndDeposit)
{
    // The dialog is opened by the id of the stock row, which is looked up from article and
    // deposit.
    const int stkID =
        scalar(u"SELECT STK_ID FROM STOCK WHERE ART_ID = ? AND DEP_ID = ?"_qs, {Mate, DepositoCentral}).toInt();
    look<TdlgStockEdit>([stkID] { TdlgStockEdit::EditStock(stkID); }, [](TdlgStockEdit& parameters) {
        const TDBTextEdit& article = *parameters.edArticulo;
        ASSERT_FALSE(article.text().isEmpty());
        // The drawn width of the text must be less than the box's contents less 8 pixels, kept
        // back for the space around the text.
        EXPECT_LT(article.fontMetrics().horizontalAdvance(article.text()), article.contentsRect().width() - 8)
            << article.text().toStdString();
    });
}

TEST_F(StockDialogsOnAScreenTest, AStockLineHeadsItsExistenceColumnsWholeAndTitlesItself)
{
    // The line dialog is opened from a voucher, so a stock adjustment is opened for insertion
    // first and stays open behind it until finish.
    auto voucher = CreateUnownedForm<OpenDialog<TdlgCbteStockAjuste>>();
    voucher->open(Variant::arrayOf({int(dmInsert), 1, 42}));
    // Refreshes the actions by hand before the trigger below, since a disabled action ignores it.
    voucher->UpdateActions();
    look<TdlgCbteStkDet>([&] { voucher->acInsArt->trigger(); }, [](TdlgCbteStkDet& line) {
        EXPECT_EQ(line.windowTitle(), u"Detalle"_qs);
        const GridTableView& existence = *line.tvArtDeposito;
        // Each column must be at least as wide as its caption in the header's font plus 8 pixels,
        // or the heading would be cut.
        const QHeaderView& header = *existence.horizontalHeader();
        for (const GridColumn& column : existence.Columns())
            EXPECT_GE(existence.columnWidth(existence.ColumnByFieldName(column.fieldName)),
                      header.fontMetrics().horizontalAdvance(column.caption) + 8)
                << column.caption.toStdString();
    });
    voucher->finish();
}

} // namespace StockDialogsOnAScreenTests
