#include "qntrcli/stock/uArtStkView.h"

#include "ArticlesFixture.h"
#include "common/Currency.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace CustomArtInventarioTests {

// Methods 1 and 2 value a batch at its unit cost, any other at its average.
TEST(ArtInventario, TheMethodChoosesTheCostABatchIsValuedAt)
{
    const Currency unit = Currency::parse(u"10");
    const Currency average = Currency::parse(u"7.5");
    const struct
    {
        int method;
        const char16_t* value;
    } cases[] = {{1, u"20.00"}, {2, u"20.00"}, {3, u"15.00"}, {0, u"15.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TdlgCustomArtInventario::BatchValue(c.method, 2, unit, average), Currency::parse(c.value))
            << c.method;
}

using ArtStkViewTest = ArticlesFixture;

// The demo's mates in the central deposit: the first 50 went out (5 sold and
// 45 by the adjustment), which brought 45 back at the purchase price.
TEST_F(ArtStkViewTest, TheCardListsTheBatchesWithStockLeftAndTheirValue)
{
    const int mate = articleId(u"MATE01"_qs);
    DriveModal([&] { TdlgArtStkView::ViewStock(mate, 1); },
               [](QWidget* w) { return qobject_cast<TdlgArtStkView*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& card = *qobject_cast<TdlgArtStkView*>(w);
                   EXPECT_EQ(card.windowTitle(), u"Ficha de Inventario"_qs);
                   EXPECT_EQ(card.lbCodArt->text(), u"MATE01"_qs);
                   ASSERT_EQ(card.tbStockVal->RecordCount(), 1);
                   EXPECT_EQ(card.tbStockVal->FieldByName(u"SALDO"_qs)->AsFloat(), 45);
                   const Currency cost =
                       Currency::parse(stored(u"SELECT PR_CPRA FROM ARTICULOS WHERE ART_ID = ?"_qs, {mate}).toString());
                   EXPECT_EQ(card.StockValorizado(), cost * qint64(45));
                   EXPECT_TRUE(card.lbStockValorizado->text().startsWith(u"Stock Valorizado : $ "_qs));
                   card.acCancel()->Execute();
               });
}

} // namespace CustomArtInventarioTests
