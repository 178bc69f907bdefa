/*
 * Tests the selling price lists from the bare arithmetic up to the stored rows. One test checks
 * how margin and net price follow from the cost, and the others drive the browser window and the
 * list dialog, from which a second dialog adds an article. The dialogs and the tests work on the
 * same dataset of the shared data module, so a test can write a field as if a clerk had and read
 * what was recomputed. Message boxes pile up in one list, which is why tests empty it before they
 * compare. The end state is read back from the database.
 */
#include "qntrcli/stock/uArtLstPrecios.h"

#include "ArticlesFixture.h"
#include "common/CliError.h"
#include "midas/Field.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/stock/LstPrArtPrices.h"
#include "qntrcli/stock/StockMenuActions.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "qntrcli/stock/uLstPrecio.h"
#include "qntrcli/stock/uLstPrecioArt.h"
#include "server/articles/ArticlesDemo.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QTabWidget>
#include <QTest>

namespace ArtLstPreciosTest {

using namespace DemoArticles;

// Key of the list the tests may change. It starts with one article, the mate, and the counts below
// rest on that; list 1 is the base list, which refuses such changes.
constexpr int Wholesale = 2;

class ArtLstPrecios : public ArticlesFixture
{
protected:
    // T has to be written out at each call, because it can't be deduced from a lambda. The
    // predicate picks the window by type, so the cast that hands it to drive can't give null for
    // the window picked.
    template <class T>
    static void driveModal(const std::function<void()>& run, const std::function<void(T&)>& drive)
    {
        DriveModal(run, [](QWidget* window) { return qobject_cast<T*>(window) != nullptr; },
                   [&](QWidget* window) { drive(*qobject_cast<T*>(window)); });
    }

    // Comparing the whole list, and not just its last text, makes an unexpected extra box fail the
    // test too.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.boxes)
            texts.append(box.text);
        return texts;
    }

    // The article dialog edits its row in this dataset, so writing a field here sets off the same
    // recalculation as typing in the box.
    TFBClientDataSet& listArticles() const { return *mda->tbLstPrecioArt; }
    Currency amount(const char* name) const { return listArticles().FieldByName(QString::fromLatin1(name))->AsCurrency(); }

    // Focus comes first so that Return reaches the box as a clerk's key press would. The tests
    // read the cost and the prices right after this call.
    static void typeArticle(TdlgLstPrecioArt& dialog, const QString& code)
    {
        dialog.frmArt->edCodArt->setFocus();
        dialog.frmArt->edCodArt->setText(code);
        QTest::keyClick(dialog.frmArt->edCodArt, Qt::Key_Return);
    }
};

// Net is cost plus margin: 80 + 25 % = 100, and back, (90 - 80) / 80 = 12.5 %. A negative margin
// gives the bare cost, so -5 % still yields 80. With a cost of 0 there is nothing to divide by and
// the margin is 0. 1 / 3 shows the four decimals of the result, 33.3333.
TEST(LstPrArtPrices, MarginAndNetFollowEachOtherOverTheCost)
{
    using namespace LstPrArtPrices;
    EXPECT_EQ(NetFromMargin(80_cur, 25_cur), 100_cur);
    EXPECT_EQ(MarginFromNet(80_cur, 90_cur), 12.5_cur);
    EXPECT_EQ(NetFromMargin(80_cur, -5_cur), 80_cur);
    EXPECT_EQ(MarginFromNet(0_cur, 90_cur), 0_cur);
    EXPECT_EQ(MarginFromNet(3_cur, 4_cur), 33.3333_cur);
}

// The bulk change checks, in order, the option, a percentage that is not 0
// and not below -100, the selected articles and a positive percentage for the
// purchase price; -100 itself goes to the server.
TEST_F(ArtLstPrecios, TheBulkPercentageChangeChecksItsInputInOrder)
{
    // The window class is looked up by name straight after this registration; the menu needs it to
    // be found.
    RegisterStockMenuActions();
    ASSERT_NE(FindWindowClass(u"TwndArtLstPrecios"_qs), nullptr);
    auto* window = ShowMDIChild<TwndArtLstPrecios>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Listas de precios"_qs);
    window->DoSearch(true);
    // The articles tab shows the rows of the list that is current here, so the single row expected
    // below is the mate of the wholesale list.
    ASSERT_TRUE(window->tbLstPrecios->Locate(u"LST_PR_ID"_qs, Variant(Wholesale)));
    window->pcData()->setCurrentWidget(window->tsArticulos);
    ASSERT_EQ(window->tbLstPrArticulos->RecordCount(), 1);
    // The enabled state is refreshed by Update, so it is called before the state is read. On the
    // articles tab there is nothing for Edit to open.
    window->acEdit()->Update();
    EXPECT_FALSE(window->acEdit()->isEnabled());

    // A missing option is thrown as an exception, while the refusals in the loop below come as
    // message boxes. This has to run before the loop, which checks an option and leaves it
    // checked.
    try {
        window->ApplyPercentage();
        ADD_FAILURE() << "no option was refused";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"Debe seleccionar una opción a modificar."_qs);
    }
    // An index into the option buttons, the percentage as typed with a decimal comma, whether the
    // articles are selected, and the box expected. An empty warning means that the change goes
    // through with no box at all.
    struct Case
    {
        int option;
        const char* percent;
        bool select;
        QString warning;
    };
    // Each refused case passes the checks that come before its own, so it proves that one check.
    // -100,01 lies just past the limit and -100 right on it. With -5 the general limits are met,
    // and it is the purchase price option that turns it down.
    const QList<Case> cases{
        {0, "0", true, u"El porcentaje debe ser distinto de 0."_qs},
        {0, "-100,01", true, u"El porcentaje no puede ser menor a -100."_qs},
        {0, "10", false, u"Debe seleccionar al menos un artículo para realizar esta acción."_qs},
        {2, "-5", true, u"Para modificar el Precio de Compra debe ingresar un porcentaje positivo."_qs},
        {0, "-100", true, QString()},
    };
    for (const Case& test : cases) {
        // Without this, the warnings of earlier cases would still be in the list compared below.
        boxes.boxes.clear();
        window->rbOpcion[test.option]->setChecked(true);
        window->edPorcentaje->setText(QString::fromLatin1(test.percent));
        // The selection outlives a case: the previous one selected all rows, and the case without
        // articles needs none.
        window->grdArticulos->clearSelection();
        if (test.select)
            window->grdArticulos->selectAll();
        window->ApplyPercentage();
        EXPECT_EQ(boxTexts(), test.warning.isEmpty() ? QStringList() : QStringList{test.warning}) << test.percent;
    }
    // Of the five cases only the last gets past the checks, so the stored margin is read after a
    // change of -100 %.
    EXPECT_EQ(stored(u"SELECT PORC_MARGEN FROM LST_PR_ART WHERE LST_PR_ID = ? AND ART_ID = ?"_qs, {Wholesale, Mate})
                  .toDouble(),
              0.0);
    window->close();
}

// In the wholesale list: the yerba (cost 80) takes margin 25 and net 100,
// then a typed net of 90 gives margin 12.5 and its final price with VAT
// 10.5 %; the mate, already listed, is refused on insert; the tablet without
// cost gets net and final 0 with the net box disabled, and an empty margin is
// refused. The list saves with its new articles in one apply.
TEST_F(ArtLstPrecios, TheListArticleDialogRecomputesAndRefusesARepeatedArticle)
{
    // The costs are set in the database before the dialog opens, so the expected amounts don't
    // hang on the demo prices.
    exec(u"UPDATE ARTICULOS SET PR_CTO = 80 WHERE ART_ID = ?"_qs, {Yerba});
    exec(u"UPDATE ARTICULOS SET PR_CTO = 0 WHERE ART_ID = ?"_qs, {Tableta});
    const auto code = [this](int artId) {
        return stored(u"SELECT COD_ART FROM ARTICULOS WHERE ART_ID = ?"_qs, {artId}).toString();
    };
    // Filled with the dialog's result inside the driven call and compared once the dialog has
    // closed.
    int modal = 0;
    driveModal<TdlgLstPrecio>([&] { modal = TdlgLstPrecio::EditLstPrecio(Wholesale); }, [&](TdlgLstPrecio& list) {
        EXPECT_EQ(list.windowTitle(), u"Lista de Precio"_qs);
        list.pcLista->setCurrentWidget(list.tsArticulos);
        list.acInsert->Update();
        EXPECT_TRUE(list.acInsert->isEnabled());
        driveModal<TdlgLstPrecioArt>([&] { list.acInsert->Execute(); }, [&](TdlgLstPrecioArt& row) {
            typeArticle(row, code(Yerba));
            EXPECT_EQ(row.Cost(), 80_cur);
            // 80 + 25 % = 100: writing the margin recomputes the net.
            listArticles().FieldByName(u"PORC_MARGEN"_qs)->SetAsCurrency(25_cur);
            EXPECT_EQ(amount("PR_NETO"), 100_cur);
            // The clerk edits the net price in its box: it takes back what it shows.
            EXPECT_EQ(row.edNeto->text(), u"100,00"_qs);
            row.edNeto->setFocus();
            // The text goes from 100,00 to 100,0 and then to 100,05, and Return commits it. The
            // box must be able to read its own format with the decimal comma; if it can't, the
            // failure prints the boxes shown.
            QTest::keyClick(row.edNeto, Qt::Key_End);
            QTest::keyClick(row.edNeto, Qt::Key_Backspace);
            QTest::keyClicks(row.edNeto, u"5"_qs);
            QTest::keyClick(row.edNeto, Qt::Key_Return);
            EXPECT_EQ(amount("PR_NETO"), 100.05_cur) << boxTexts().join(u'\n').toStdString();
            // The reverse way: (90 - 80) / 80 gives a margin of 12.5 %, and 90 * 1.105 gives the
            // final 99.45.
            listArticles().FieldByName(u"PR_NETO"_qs)->SetAsCurrency(90_cur);
            EXPECT_EQ(amount("PORC_MARGEN"), 12.5_cur);
            EXPECT_EQ(amount("PR_FINAL"), 99.45_cur);
            row.acOk()->Execute();
            EXPECT_FALSE(row.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        driveModal<TdlgLstPrecioArt>([&] { list.acInsert->Execute(); }, [&](TdlgLstPrecioArt& row) {
            // Emptied so that the one box expected below can be no other than the refusal.
            boxes.boxes.clear();
            typeArticle(row, code(Mate));
            row.acOk()->Execute();
            EXPECT_TRUE(row.isVisible());
            ASSERT_EQ(boxTexts().size(), 1);
            EXPECT_TRUE(boxTexts()[0].endsWith(u"] ya fue asignado a la Lista de Precios."_qs)) << boxTexts()[0].toStdString();
            // The refused row has to be cancelled, both to end the modal dialog and to keep a
            // second mate out of the list.
            row.acCancel()->Execute();
        });
        driveModal<TdlgLstPrecioArt>([&] { list.acInsert->Execute(); }, [&](TdlgLstPrecioArt& row) {
            typeArticle(row, code(Tableta));
            // With a cost of 0 no margin can produce a price, so net and final stay at 0.
            EXPECT_EQ(amount("PR_NETO"), 0_cur);
            EXPECT_EQ(amount("PR_FINAL"), 0_cur);
            EXPECT_FALSE(row.edNeto->isEnabled());
            // Clear leaves the field null, not 0. A margin of 0 would be accepted, but a missing
            // one gets the same refusal as a negative one.
            listArticles().FieldByName(u"PORC_MARGEN"_qs)->Clear();
            boxes.boxes.clear();
            row.acOk()->Execute();
            EXPECT_EQ(boxTexts(), QStringList{u"El Porc. de margen debe ser mayor o igual a 0"_qs});
            EXPECT_TRUE(row.isVisible());
            row.acCancel()->Execute();
        });
        list.acOk()->Execute();
    });
    EXPECT_EQ(modal, mrOk) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(stored(u"SELECT PR_NETO FROM LST_PR_ART WHERE LST_PR_ID = ? AND ART_ID = ?"_qs, {Wholesale, Yerba})
                  .toDouble(),
              90.0);
    // The mate and the yerba: the two cancelled rows left nothing behind.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM LST_PR_ART WHERE LST_PR_ID = ?"_qs, {Wholesale}).toInt(), 2);
}

// The bulk load appends each goods article not yet listed once (the mate is
// already there); loading again appends none.
TEST_F(ArtLstPrecios, TheBulkLoadCountsOnlyTheArticlesItAppends)
{
    // Goods are the articles of group 2. The mate is left out because the list holds it already,
    // and more than one must remain for the test to say anything about a bulk load.
    const int goods = stored(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_GRP_ID = 2 AND ART_ID <> ?"_qs, {Mate}).toInt();
    ASSERT_GT(goods, 1);
    driveModal<TdlgLstPrecio>([&] { TdlgLstPrecio::EditLstPrecio(Wholesale); }, [&](TdlgLstPrecio& list) {
        // An empty Variant narrows nothing, so the first call takes in the goods still missing.
        // The second finds them all listed and returns 0, which shows that the result counts rows
        // appended and not rows looked at.
        EXPECT_EQ(list.LoadArticles(Variant()), goods);
        EXPECT_EQ(list.LoadArticles(Variant()), 0);
        EXPECT_EQ(listArticles().RecordCount(), goods + 1);
        // The grid, left alone while the rows were appended, shows them all.
        EXPECT_EQ(list.grdArticulos->model()->rowCount(), goods + 1);
        // Accepting the dialog saves the appended rows; the count below is read from the database.
        list.acOk()->Execute();
    });
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM LST_PR_ART WHERE LST_PR_ID = ?"_qs, {Wholesale}).toInt(), goods + 1);
}

// The base list refuses deletion in the browser, and insert and bulk load in its dialog.
TEST_F(ArtLstPrecios, TheBaseListKeepsItsArticles)
{
    auto* window = ShowMDIChild<TwndArtLstPrecios>();
    window->DoSearch(true);
    ASSERT_TRUE(window->tbLstPrecios->Locate(u"LST_PR_ID"_qs, Variant(1)));
    // Delete is open to the clerk here and refused with a message, unlike the dialog's actions
    // below, which are disabled.
    window->acDelete()->Execute();
    EXPECT_EQ(boxTexts(), QStringList{u"La Lista Base no se puede eliminar."_qs});
    driveModal<TdlgLstPrecio>([&] { TdlgLstPrecio::EditLstPrecio(1); }, [&](TdlgLstPrecio& list) {
        for (TAction* action : {list.acInsert, list.acDelete, list.acCargaMasiva}) {
            action->Update();
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        }
        list.acCancel()->Execute();
    });
    // The list must still be in the database after the refused deletion and the cancelled dialog.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM LST_PRECIOS WHERE LST_PR_ID = 1"_qs).toInt(), 1);
    window->close();
}

} // namespace ArtLstPreciosTest
