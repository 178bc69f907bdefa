/*
 * Drives the goods dialog through its static openers on the demo's data and checks both what it
 * shows and what reaches the database. A test opens the dialog modally, and a callback then edits
 * the datasets of the shared articles module, calls the dialog's recalculation methods and runs
 * its Ok or Cancel action. The dialog and the test see the same open rows, so a value written to a
 * field counts as typed once the matching "Edited" method has run. Queries made after the dialog
 * closes tell what was really saved.
 */
#include "qntrcli/stock/uMercaderia.h"

#include "ArticlesFixture.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace MercaderiaTests {

using MercaderiaTest = ArticlesFixture;

// Picks the goods dialog out of the widgets offered, so that a message box or another window is
// not taken for it; qobject_cast gives null for any other class.
bool isGoodsDialog(QWidget* widget) { return qobject_cast<TdlgMercaderia*>(widget) != nullptr; }

// Amounts are written as decimal text, so an expected value such as 169.48 is not first rounded to
// a binary double.
Currency cur(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

Currency amountOf(TFBClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QString::fromLatin1(name))->AsCurrency();
}

// Leaves the dataset with exactly count rows, each filled between its Append and its Post. The
// fill gets no row number, so callers that need one keep their own counter and advance it in the
// lambda. A count of 0 just empties the dataset, and the fill is then not called.
void replaceRows(TFBClientDataSet& rows, const std::function<void(TFBClientDataSet&)>& fill, int count)
{
    while (!rows.IsEmpty())
        rows.Delete();
    for (int i = 0; i < count; ++i) {
        rows.Append();
        fill(rows);
        rows.Post();
    }
}

// The price block as the clerk moves it, on the demo's mate.
TEST_F(MercaderiaTest, ThePriceBlockFollowsPurchasePriceCostsMarginNetPriceAndTaxes)
{
    const int mercID = stored(u"SELECT MERC_ID FROM MERCADERIA m JOIN ARTICULOS a ON a.ART_ID = m.ART_ID "
                              "WHERE a.COD_ART = 'MATE01'"_qs)
                           .toInt();
    DriveModal([&] { TdlgMercaderia::EditMerc(mercID); }, isGoodsDialog, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgMercaderia*>(widget);
        TFBClientDataSet& article = *mda->tbArticulo;
        TFBClientDataSet& base = *mda->tbArt_LstPrBase;
        // The first cost is 10 % of the purchase price and the second a fixed 5. On a purchase
        // price of 100 that makes 10 + 5 = 15 of costs and a cost price of 115, so one run covers
        // both kinds of cost.
        int costRow = 0;
        replaceRows(
            *mda->tbArt_Costos,
            [&costRow](TFBClientDataSet& cost) {
                cost.FieldByName(u"COSTO_ID"_qs)->SetAsInteger(costRow + 1);
                cost.FieldByName(u"PORC_CTO"_qs)->SetAsCurrency(costRow == 0 ? cur("10") : cur("0"));
                cost.FieldByName(u"IMP_CTO"_qs)->SetAsCurrency(costRow == 0 ? cur("0") : cur("5"));
                ++costRow;
            },
            2);
        int taxRow = 0;
        const struct
        {
            int profile;
            const char* rate;
            const char* fixed;
        } taxes[] = {{3, "21", "0"}, {1, "0", "2.5"}, {2, "10.5", "0"}};
        // Three taxes, one per profile: 21 % under profile 3, a fixed 2.5 under profile 1 and 10.5
        // % under profile 2. The final price counts the first two and leaves out the third, so a
        // mix-up of profiles shows up as a wrong total.
        replaceRows(
            *mda->tbArt_Imp,
            [&](TFBClientDataSet& tax) {
                tax.FieldByName(u"IMPTO_ID"_qs)->SetAsInteger(taxRow + 1);
                tax.FieldByName(u"PERFIL_ID"_qs)->SetAsInteger(taxes[taxRow].profile);
                tax.FieldByName(u"ALICUOTA"_qs)->SetAsCurrency(cur(taxes[taxRow].rate));
                tax.FieldByName(u"MONTO_IMPTO"_qs)->SetAsCurrency(cur(taxes[taxRow].fixed));
                ++taxRow;
            },
            3);

        article.FieldByName(u"PR_CPRA"_qs)->SetAsCurrency(cur("100"));
        base.FieldByName(u"PORC_MARGEN"_qs)->SetAsCurrency(cur("20"));
        // The fields were set from code, so the recalculation is asked for here. It runs down the
        // whole chain: costs 15, cost price 100 + 15 = 115, net price 115 * 1.20 = 138, then the
        // taxes, 138 + 28.98 + 2.50 = 169.48.
        dialog.PrCpraEdited();
        EXPECT_EQ(dialog.edCostos->text(), FormatCurr(u"0.0000"_qs, cur("15")));
        EXPECT_EQ(amountOf(article, "PR_CTO"), cur("115"));
        EXPECT_EQ(amountOf(base, "PR_NETO"), cur("138"));
        EXPECT_EQ(amountOf(base, "PORC_MARGEN"), cur("20"));
        // 21 % of 138 and 2.50 fixed; the purchase-only tax does not count.
        EXPECT_EQ(amountOf(base, "PR_FINAL"), cur("169.48"));
        // The block's boxes read alike, and a price the clerk edits in place
        // is taken back as it shows.
        EXPECT_EQ((QStringList{dialog.edPrCpra->text(), dialog.edPrCto->text(), dialog.edPrNeto->text(),
                               dialog.edPrFinal->text()}),
                  (QStringList{u"100,0000"_qs, u"115,0000"_qs, u"138,0000"_qs, u"169,4800"_qs}));
        // The box shows four decimals, so End, Backspace and 5 turn 100,0000 into 100,0005. Return
        // commits the text, and the field must hold the last decimal unrounded.
        dialog.edPrCpra->setFocus();
        QTest::keyClick(dialog.edPrCpra, Qt::Key_End);
        QTest::keyClick(dialog.edPrCpra, Qt::Key_Backspace);
        QTest::keyClicks(dialog.edPrCpra, u"5"_qs);
        QTest::keyClick(dialog.edPrCpra, Qt::Key_Return);
        EXPECT_EQ(amountOf(article, "PR_CPRA"), cur("100.0005"));
        // Back to 100 and recalculated, because the checks below count on a cost price of 115 and
        // a final price of 169.48.
        article.FieldByName(u"PR_CPRA"_qs)->SetAsCurrency(cur("100"));
        dialog.PrCpraEdited();

        // A net price below cost moves nothing else.
        base.FieldByName(u"PR_NETO"_qs)->SetAsCurrency(cur("100"));
        // 100 is under the cost price of 115, so the margin of 20 and the final price of 169.48
        // must stay as the last calculation left them.
        dialog.PrNetoEdited();
        EXPECT_EQ(amountOf(base, "PORC_MARGEN"), cur("20"));
        EXPECT_EQ(amountOf(base, "PR_FINAL"), cur("169.48"));
        // At or above cost the sum runs backwards, from price to margin: 172.5 / 115 = 1.5, which
        // is a margin of 50 %.
        base.FieldByName(u"PR_NETO"_qs)->SetAsCurrency(cur("172.5"));
        dialog.PrNetoEdited();
        EXPECT_EQ(amountOf(base, "PORC_MARGEN"), cur("50"));

        // Without costs the cost price is the purchase price; a negative
        // margin survives through the prices and the save is refused.
        replaceRows(*mda->tbArt_Costos, [](TFBClientDataSet&) {}, 0);
        // With the cost rows gone the cost price falls to 100, and a margin of -10 gives 100 *
        // 0.90 = 90. Recalculating must not reset the margin; the refusal comes at Ok.
        base.FieldByName(u"PORC_MARGEN"_qs)->SetAsCurrency(cur("-10"));
        dialog.PrCpraEdited();
        EXPECT_EQ(amountOf(article, "PR_CTO"), cur("100"));
        EXPECT_EQ(amountOf(base, "PR_NETO"), cur("90"));
        EXPECT_EQ(amountOf(base, "PORC_MARGEN"), cur("-10"));
        // Counting the boxes first proves that this Ok raised exactly one, and that the text
        // checked below is not left over from an earlier box.
        const qsizetype shown = boxes.boxes.size();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.boxes.size(), shown + 1);
        EXPECT_EQ(boxes.boxes.last().text, u"El precio neto no puede ser inferior al precio de costo."_qs);
        EXPECT_EQ(boxes.boxes.last().caption, u"Advertencia"_qs);

        // No cost price: the margin typed stays and the net price is 0.
        article.FieldByName(u"PR_CPRA"_qs)->SetAsCurrency(cur("0"));
        // A cost price of 0 leaves no base to work a margin out from, so 35 must survive as typed
        // instead of being derived again from the net price of 0.
        base.FieldByName(u"PORC_MARGEN"_qs)->SetAsCurrency(cur("35"));
        dialog.PrCpraEdited();
        EXPECT_EQ(amountOf(base, "PR_NETO"), cur("0"));
        EXPECT_EQ(amountOf(base, "PORC_MARGEN"), cur("35"));

        // The edits are to be dropped, and the answer has to be queued before Cancel runs because
        // the question is put while Execute is still running.
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
    // Closes the edited rows and then asks the database: the article must still have the purchase
    // price it had before all these edits.
    mda->tbArticulo->Close();
    EXPECT_EQ(stored(u"SELECT PR_CPRA FROM ARTICULOS WHERE COD_ART = 'MATE01'"_qs).toDouble(), 6840.0);
}

// The cost change reaches the article, its base price row and, with the
// margin of each, the article's rows of the other sale lists.
TEST_F(MercaderiaTest, ACostChangeIsSavedWithTheBasePriceAndMovesTheOtherLists)
{
    const int mate = articleId(u"MATE01"_qs);
    const int mercID = stored(u"SELECT MERC_ID FROM MERCADERIA WHERE ART_ID = ?"_qs, {mate}).toInt();
    // EditMerc returns when the dialog closes, so its result is checked inside the opener, after
    // the callback below has run.
    DriveModal([&] { EXPECT_EQ(TdlgMercaderia::EditMerc(mercID), mrOk); }, isGoodsDialog, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgMercaderia*>(widget);
        mda->tbArticulo->FieldByName(u"PR_CPRA"_qs)->SetAsCurrency(cur("8000"));
        dialog.PrCpraEdited();
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    // 8000 plus the 5 % freight, the base margin 18.35 kept.
    EXPECT_EQ(stored(u"SELECT PR_CTO FROM ARTICULOS WHERE ART_ID = ?"_qs, {mate}).toDouble(), 8400.0);
    // 8400 * 1.1835 = 9941.40 for the base list and 8400 * 1.086 = 9122.40 for the other one. Each
    // list applies its own margin to the new cost price.
    EXPECT_EQ(stored(u"SELECT PR_NETO FROM LST_PR_ART WHERE ART_ID = ? AND LST_PR_ID = 1"_qs, {mate}).toDouble(),
              9941.4);
    // The wholesale list keeps its 8.60 % over the new cost.
    EXPECT_EQ(stored(u"SELECT PR_NETO FROM LST_PR_ART WHERE ART_ID = ? AND LST_PR_ID <> 1"_qs, {mate}).toDouble(),
              9122.4);
}

// Two kinds of refusal are tried on new goods: a rule of the dialog, serials without stock, and a
// failure in the database while the picture is stored. Both must leave the dialog open with the
// typed data, and after Cancel neither the article nor its goods row may remain.
TEST_F(MercaderiaTest, RefusedSavesKeepTheDialogAndLeaveNothingHalfSaved)
{
    // The server logs the refusal it reports.
    WidgetTestSupport::toleratedWarnings().append(u"imagen rechazada"_qs);
    // Takes the tolerated text off again on every way out of the test, a failed ASSERT included,
    // so that later tests still notice such warnings.
    const auto tolerated = qScopeGuard([] { WidgetTestSupport::toleratedWarnings().removeLast(); });
    // The trigger makes the insert of the picture fail, which puts the error inside a save that
    // also writes the article and its goods row.
    exec(u"CREATE TRIGGER refuse_pictures BEFORE INSERT ON IMAGES BEGIN SELECT RAISE(ABORT, 'imagen rechazada'); END"_qs);
    QByteArray png;
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const int articlesBefore = stored(u"SELECT COUNT(*) FROM ARTICULOS"_qs).toInt();
    Variant result;
    DriveModal([&] { TdlgMercaderia::NewMerc(result); }, isGoodsDialog, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgMercaderia*>(widget);
        TFBClientDataSet& article = *mda->tbArticulo;
        TFBClientDataSet& goods = *mda->tbMercaderia;
        article.FieldByName(u"COD_ART"_qs)->SetAsString(u"MERC99"_qs);
        article.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Termo de acero"_qs);
        goods.FieldByName(u"STOCK"_qs)->SetAsString(u"N"_qs);
        goods.FieldByName(u"SERIAL"_qs)->SetAsString(u"S"_qs);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.boxes.last().text, u"Si el Artículo gestiona Seriales es obligatorio que lleve Stock."_qs);
        goods.FieldByName(u"STOCK"_qs)->SetAsString(u"S"_qs);

        dialog.imgImagen->LoadPicture(png);
        const qsizetype shown = boxes.boxes.size();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_GT(boxes.boxes.size(), shown);
        EXPECT_TRUE(boxes.boxes.last().text.contains(u"No se pudo guardar el registro en IMAGES."_qs)) << boxes.boxes.last().text.toStdString();
        EXPECT_EQ(article.FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Termo de acero"_qs);
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
    // The article count is unchanged and no goods row points to a missing article, so the failed
    // save left neither half behind.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ARTICULOS"_qs).toInt(), articlesBefore);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM MERCADERIA m LEFT JOIN ARTICULOS a ON a.ART_ID = m.ART_ID "
                     "WHERE a.ART_ID IS NULL"_qs)
                  .toInt(),
              0);

    // Without the refusal the same goods go whole, picture included.
    exec(u"DROP TRIGGER refuse_pictures"_qs);
    // The failed attempt was cancelled, so code, description and picture are entered again in a
    // fresh dialog. On success the first element of result is the new article's id.
    DriveModal([&] { EXPECT_EQ(TdlgMercaderia::NewMerc(result), mrOk); }, isGoodsDialog, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgMercaderia*>(widget);
        mda->tbArticulo->FieldByName(u"COD_ART"_qs)->SetAsString(u"MERC99"_qs);
        mda->tbArticulo->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Termo de acero"_qs);
        dialog.imgImagen->LoadPicture(png);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << (boxes.boxes.isEmpty() ? "" : boxes.boxes.last().text.toStdString());
    });
    const int saved = articleId(u"MERC99"_qs);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(result[0].toInt(), saved);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM MERCADERIA WHERE ART_ID = ?"_qs, {saved}).toInt(), 1);
    // The picture is filed under the id of the article, which exists only once the article has
    // been saved.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM IMAGES WHERE BZO_ID = 3 AND ID = ?"_qs, {saved}).toInt(), 1);
    EXPECT_EQ(stored(u"SELECT LST_PR_ID FROM LST_PR_ART WHERE ART_ID = ?"_qs, {saved}).toInt(), 1);
    EXPECT_EQ(stored(u"SELECT AFIP_ART_TIPO_ID FROM ARTICULOS WHERE ART_ID = ?"_qs, {saved}).toInt(), 1);
}

} // namespace MercaderiaTests
