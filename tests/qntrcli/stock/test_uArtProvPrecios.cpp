/*
 * Tests the purchase prices of a provider's articles. The first test checks how a cascade of
 * discount and surcharge steps combines into one percentage and prices a purchase. The second
 * nests three modal dialogs: the window finds the article, a dialog edits its list price and
 * steps, and a third edits a single step. They share two datasets of the data module, so a change
 * of step or list price shows at once in the purchase price. The changes are read from the
 * database once the outer window has been accepted.
 */
#include "qntrcli/stock/uArtProvPrecios.h"

#include "ArticlesFixture.h"
#include "midas/Field.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/stock/ArtProvCascade.h"
#include "qntrcli/stock/StockMenuActions.h"
#include "qntrcli/stock/uArtProvPrecio.h"
#include "qntrcli/stock/uArtProvPrecioDtoRgo.h"
#include "server/articles/ArticlesDemo.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

namespace ArtProvPreciosTest {

using namespace DemoArticles;

// Steps multiply, they don't add: 0.90 * 0.95 = 0.855, which is -14.5 % and not -15 %, and 1.10 *
// 0.90 = 0.99 gives -1 %. No steps give 0 %, and -100 % brings the price down to 0. A list price
// of 200 at -14.5 % costs 171.
TEST(ArtProvCascade, StepsCombineInOrderAndPriceThePurchase)
{
    using namespace ArtProvCascade;
    struct Case
    {
        QList<Currency> steps;
        Currency combined;
    };
    const QList<Case> cases{
        {{-10_cur, -5_cur}, Currency::fromDouble(-14.5)},
        {{10_cur, -10_cur}, -1_cur},
        {{}, 0_cur},
        {{-100_cur}, -100_cur},
    };
    // The number of steps is printed to tell which case failed.
    for (const Case& test : cases)
        EXPECT_EQ(CombinedPercent(test.steps), test.combined) << test.steps.size();
    EXPECT_EQ(PurchasePrice(200_cur, Currency::fromDouble(-14.5)), 171_cur);
    EXPECT_EQ(PurchasePrice(100_cur, -100_cur), 0_cur);
    EXPECT_EQ(PurchasePrice(100_cur, 0_cur), 100_cur);
}

class ArtProvPrecios : public ArticlesFixture
{
protected:
    // The type given at the call selects the dialog, so nested calls can each name the level they
    // wait for.
    template <class T>
    static void driveModal(const std::function<void()>& run, const std::function<void(T&)>& drive)
    {
        DriveModal(run, [](QWidget* window) { return qobject_cast<T*>(window) != nullptr; },
                   [&](QWidget* window) { drive(*qobject_cast<T*>(window)); });
    }
};

// Provider 1 sells the mate as "CAL-100" at 8000 less 10 % and 5 %: a prefix
// in any case finds it, the exact mode does not; a step below -100 is
// refused (a new step comes third); dropping the 10 % and
// raising the list price to 10000 gives 9500, saved with the cascade when
// the window is accepted.
TEST_F(ArtProvPrecios, ACascadeChangeRepricesAndIsSavedWithTheWindow)
{
    RegisterStockMenuActions();
    ASSERT_NE(FindWindowClass(u"TdlgArtProvPrecios"_qs), nullptr);
    // These datasets belong to the data module and not to the dialogs, so the references can still
    // be used after the windows have closed.
    TFBClientDataSet& artProv = *mda->tbArtProv;
    TFBClientDataSet& steps = *mda->tbArtProvDtoRgo;
    driveModal<TdlgArtProvPrecios>([] { Execute<TdlgArtProvPrecios>({0, 0}); }, [&](TdlgArtProvPrecios& window) {
        EXPECT_EQ(window.windowTitle(), u"Admin. precios compra"_qs);
        // Nothing has been edited yet, so there is nothing to accept. The same check near the end,
        // after an edit, expects the opposite.
        window.acOk()->Update();
        EXPECT_FALSE(window.acOk()->isEnabled());
        // Choosing the provider is what opens its articles; before that there is nothing to
        // search.
        window.frmProveedor->SetProvID(1);
        ASSERT_TRUE(artProv.Active());
        window.edBuscar->setText(u"cal-1"_qs);
        EXPECT_TRUE(window.Search());
        EXPECT_EQ(window.lbEncontrado->text(), u"SI"_qs);
        // The text is still "cal-1", which begins the code "CAL-100" but doesn't equal it.
        window.acModoExacto->setChecked(true);
        EXPECT_FALSE(window.Search());
        EXPECT_EQ(window.lbEncontrado->text(), u"NO"_qs);
        window.acModoComienza->setChecked(true);
        // Searched again so that the found article is the current row, which the edit below opens.
        ASSERT_TRUE(window.Search());
        // Prices read as prices and the cascade as percentages.
        EXPECT_EQ(artProv.FieldByName(u"PR_LISTA"_qs)->DisplayText(), u"$ 8.000,0000"_qs);
        EXPECT_EQ(artProv.FieldByName(u"PORC_DTO_RGO"_qs)->DisplayText(), u"-14,5000 %"_qs);
        driveModal<TdlgArtProvPrecio>([&] { window.acEdit->Execute(); }, [&](TdlgArtProvPrecio& prices) {
            ASSERT_TRUE(steps.Locate(u"NRO_ORDEN"_qs, Variant(1)));
            EXPECT_EQ(steps.FieldByName(u"PORC_DTORGO"_qs)->DisplayText(), u"-10,0000 %"_qs);
            // The list price edited in place in its box is taken back as it shows.
            prices.edPrLista->setFocus();
            // The last decimal is deleted and typed again, so the price stays 8000 and the
            // purchase price is 8000 * 0.855 = 6840. What is tested is that the box accepts its
            // own formatted text.
            QTest::keyClick(prices.edPrLista, Qt::Key_End);
            QTest::keyClick(prices.edPrLista, Qt::Key_Backspace);
            QTest::keyClicks(prices.edPrLista, u"0"_qs);
            QTest::keyClick(prices.edPrLista, Qt::Key_Return);
            // The message after << is evaluated on failure alone, when there is a first box to
            // read.
            EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.first().text.toStdString();
            EXPECT_EQ(artProv.FieldByName(u"PR_CPRA"_qs)->AsCurrency(), 6840_cur);
            driveModal<TdlgArtProvPrecioDtoRgo>([&] { prices.acInsert->Execute(); }, [&](TdlgArtProvPrecioDtoRgo& step) {
                EXPECT_EQ(steps.FieldByName(u"NRO_ORDEN"_qs)->AsInteger(), 3);
                // Just past the limit; the row has two steps already, hence number 3 for the new
                // one.
                steps.FieldByName(u"PORC_DTORGO"_qs)->SetAsCurrency(Currency::fromDouble(-100.01));
                step.acOk()->Execute();
                EXPECT_TRUE(step.isVisible());
                ASSERT_EQ(boxes.boxes.size(), 1);
                EXPECT_EQ(boxes.boxes[0].text, u"El porcentaje no puede ser menor a -100."_qs);
                // Cancelling drops the appended step, so two remain below.
                step.acCancel()->Execute();
            });
            EXPECT_EQ(steps.RecordCount(), 2);
            // The insert moved the current row, and Delete works on the current one. Without the
            // -10 % step, 8000 * 0.95 = 7600.
            ASSERT_TRUE(steps.Locate(u"NRO_ORDEN"_qs, Variant(1)));
            prices.acDelete->Execute();
            EXPECT_EQ(artProv.FieldByName(u"PORC_DTO_RGO"_qs)->AsCurrency(), -5_cur);
            EXPECT_EQ(artProv.FieldByName(u"PR_CPRA"_qs)->AsCurrency(), 7600_cur);
            // The new list price passes through the remaining step: 10000 * 0.95 = 9500.
            artProv.FieldByName(u"PR_LISTA"_qs)->SetAsCurrency(10000_cur);
            EXPECT_EQ(artProv.FieldByName(u"PR_CPRA"_qs)->AsCurrency(), 9500_cur);
            prices.acOk()->Execute();
            EXPECT_FALSE(prices.isVisible());
        });
        window.acOk()->Update();
        EXPECT_TRUE(window.acOk()->isEnabled());
        window.acOk()->Execute();
        EXPECT_FALSE(window.isVisible());
    });
    // The window closes the dataset when it goes, so the checks below read the database and not
    // rows left in memory.
    EXPECT_FALSE(artProv.Active());
    EXPECT_EQ(stored(u"SELECT PR_CPRA FROM ART_PROV WHERE COD_ART_PROV = 'CAL-100'"_qs).toDouble(), 9500.0);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV_DTO_RGO d JOIN ART_PROV p ON p.ART_PROV_ID = d.ART_PROV_ID "
                     "WHERE p.COD_ART_PROV = 'CAL-100'"_qs)
                  .toInt(),
              1);
}

} // namespace ArtProvPreciosTest
