/*
 * Tests the list of stock vouchers from the clerk's side: issuing, finding, viewing and annulling.
 * Both tests log in first, open the window and issue an initial stock through nested modal
 * dialogs, the voucher and inside it its line. They differ in the state of the list at that
 * moment. In the first it has been queried and must take in the new voucher by itself; in the
 * second it is still closed and is filled by Enter in the date box.
 */
#include "StockVoucherFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/stockcbtes/uArtStkCbtes.h"
#include "qntrcli/stockcbtes/uCbteStkDet.h"
#include "qntrcli/stockcbtes/uCbteStockInicial.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QScrollBar>

namespace ArtStkCbtesTests {

using namespace DemoArticles;

// Gives both tests a voucher of known content, issued through the window's own action.
class ArtStkCbtesTest : public StockVoucherFixture
{
protected:
    // An initial stock of 12 mates in the central deposit, as the browser's
    // launcher runs it.
    void issueInitialStock(TwndArtStkCbtes& window)
    {
        // Two modal loops, one inside the other. The outer callback has the voucher and triggers
        // the insertion of a line; that call returns once the inner callback has ended the line
        // with Enter. Only then is the voucher accepted.
        DriveModal([&] { window.acStkInicial->Execute(); },
                   [](QWidget* w) { return qobject_cast<TdlgCbteStockInicial*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& voucher = *qobject_cast<TdlgCbteStockInicial*>(w);
                       // Brings the actions up to date before the insertion is triggered, since a
                       // disabled action would open no line.
                       voucher.UpdateActions();
                       DriveModal([&] { voucher.acInsArt->trigger(); },
                                  [](QWidget* l) { return qobject_cast<TdlgCbteStkDet*>(l) != nullptr; },
                                  [&](QWidget* l) {
                                      auto& line = *qobject_cast<TdlgCbteStkDet*>(l);
                                      line.frmArticulo().SetArtID(Mate);
                                      typeQuantity(line.edCant, u"12"_qs);
                                      QTest::keyClick(line.edCant, Qt::Key_Return);
                                  });
                       voucher.acOk()->Execute();
                       // The next voucher follows; the clerk is done.
                       voucher.acClose()->Execute();
                   });
    }
};

// A stock voucher issued from the list shows in it; annulled, the deposit's
// stock is back as it was.
TEST_F(ArtStkCbtesTest, TheListLaunchesAndAnnulsTheStockVouchers)
{
    // The login comes before the window is created, and the stock is noted before any voucher, to
    // compare with after the annulment.
    loginWithGroups({1, 2, 8});
    const double stockBefore = stock(Mate, DepositoCentral);
    auto window = CreateUnownedForm<TwndArtStkCbtes>();
    window->show();
    window->Consultar();
    const int listed = window->tbCbtes->RecordCount();
    // The list is already open here. The count below must grow by one without another Consultar,
    // so the window refreshes itself after issuing.
    issueInitialStock(*window);
    EXPECT_EQ(stock(Mate, DepositoCentral), 12);
    ASSERT_EQ(window->tbCbtes->RecordCount(), listed + 1);
    ASSERT_TRUE(window->tbCbtes->Locate(u"CBTE_ID"_qs, lastCbte()));
    // The clerk reads the voucher and its amount with their captions.
    const GridTableView& grid = *window->grdBrowser();
    // Collects "caption=value" for each visible column of the voucher's row. RecNo counts from 1
    // and model rows from 0, hence the minus one.
    QStringList shown;
    for (int column = 0; column < grid.Columns().size(); ++column)
        if (grid.Columns()[column].visible && !grid.isColumnHidden(column))
            shown.append(grid.DataController()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() + u'='
                         + grid.DataController()->index(window->tbCbtes->RecNo() - 1, column).data().toString());
    EXPECT_TRUE(shown.contains(u"Comprobante=Stock Inicial"_qs)) << shown.join(u" | "_qs).toStdString();
    EXPECT_TRUE(shown.contains(u"Importe=0,00"_qs)) << shown.join(u" | "_qs).toStdString();
    // On a laptop's screen the amount is in sight without scrolling.
    window->resize(1190, 600);
    // Lets the resize and the layout it causes take effect; before that the scroll bar and the
    // cell's position could still be those of the old size.
    QApplication::processEvents();
    // A scroll range of 0 means the columns fit the width; the amount's cell is then checked
    // against the viewport itself.
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(grid.viewport()->rect().contains(
        grid.visualRect(grid.model()->index(window->tbCbtes->RecNo() - 1, grid.ColumnByFieldName(u"IMPORTE"_qs)))));
    // Viewed, it opens in the stock voucher viewer.
    int viewed = 0;
    RegisterCbteView(u"TdlgStockCbteView"_qs, [&viewed](int CbteId) { viewed = CbteId; });
    window->UpdateActions();
    window->acView()->Execute();
    UnregisterCbteView(u"TdlgStockCbteView"_qs);
    EXPECT_EQ(viewed, lastCbte());
    ASSERT_TRUE(window->acAnularCbte->Enabled());
    // The index of the next box to come. The annulment may show more than one, and the question
    // must be the first of them.
    const qsizetype before = boxes.boxes.size();
    window->acAnularCbte->Execute();
    ASSERT_GT(boxes.boxes.size(), before);
    EXPECT_TRUE(boxes.boxes[before].text.startsWith(u"¿ Anula el comprobante: Stock Inicial - "_qs))
        << boxes.boxes[before].text.toStdString();
    // An annulled voucher keeps its row with state 0, and its 12 mates no longer count in the
    // deposit's stock.
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {lastCbte()}).toInt(), 0);
    EXPECT_EQ(stock(Mate, DepositoCentral), stockBefore);
}

// With the keyboard alone: Enter in a date of the query lists the day's
// vouchers; the search box searches the list's columns and finds stock
// vouchers only.
TEST_F(ArtStkCbtesTest, TheClerkQueriesAndSearchesFromTheKeyboard)
{
    loginWithGroups({1, 2, 8});
    auto window = CreateUnownedForm<TwndArtStkCbtes>();
    window->show();
    issueInitialStock(*window);
    const int voucher = lastCbte();
    // The window was not queried before the voucher was issued, and issuing must not open the
    // list; so the rows seen below come from the Enter key.
    ASSERT_FALSE(window->tbCbtes->Active());
    window->edHasta->setFocus();
    QTest::keyClick(window->edHasta, Qt::Key_Return);
    ASSERT_TRUE(window->tbCbtes->Active());
    EXPECT_TRUE(window->tbCbtes->Locate(u"CBTE_ID"_qs, voucher));

    // The captions offered by the search box are read into a list, both to check them and to find
    // the position of "Número" by name instead of by a fixed index.
    QStringList fields;
    for (int index = 0; index < window->cbSearch()->count(); ++index)
        fields << window->cbSearch()->itemText(index);
    for (const QString& column : {u"Número"_qs, u"Comprobante"_qs, u"Usuario"_qs})
        EXPECT_TRUE(fields.contains(column)) << fields.join(u" | "_qs).toStdString();
    window->cbSearch()->setCurrentIndex(int(fields.indexOf(u"Número"_qs)));
    // The search goes by the number the voucher was given, read back from the database.
    window->edSearch()->setText(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toString());
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    TFBClientDataSet& listed = *window->tbCbtes;
    EXPECT_TRUE(listed.Locate(u"CBTE_ID"_qs, voucher));
    // Each row found is looked up in the database by its id. The count is 1 when the voucher's
    // definition belongs to one of the three stock processes and 0 otherwise, so a voucher of
    // another kind with a matching number would fail here.
    for (listed.First(); !listed.Eof(); listed.Next())
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                         "WHERE C.CBTE_ID = ? AND D.PRC_ID IN (40, 42, 86)"_qs,
                         {listed.FieldByName(u"CBTE_ID"_qs)->AsInteger()})
                      .toInt(),
                  1)
            << listed.FieldByName(u"CBTE_ID"_qs)->AsInteger();
}

} // namespace ArtStkCbtesTests
