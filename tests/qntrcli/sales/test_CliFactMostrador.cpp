/*
 * Plays a clerk at the counter sale dialog: quantity, article, payment, OK, and the next sale. The
 * sell helper puts the quantity in its box and chooses the article, which makes a line with its
 * stock movement in the shared MDC tables; the payment actions then add a row to the values table.
 * The price fixed in SetUp makes the totals predictable, and most sale tests count on it. After a
 * save the dialog stays open with an empty sale, so several tests look at that following state
 * too. Stock and saved lines are read back from the database.
 */
#include "qntrcli/sales/uCliFactMostrador.h"

#include "SalesVoucherFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/SalesWindowClasses.h"
#include "qntrcli/sales/uCliCbteDetArt.h"
#include "qntrcli/sales/uCliFactVuelto.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace CliFactMostradorTests {

using Mostrador = OpenVoucher<TdlgCliFactMostrador>;

// The counter sale of the demo's till; the mate sells at 873.50 without taxes.
class CliFactMostradorFixture : public SalesVoucherFixture
{
protected:
    // The base must be set up first because the statements below need its database. A fatal
    // assertion there leaves just the base's own function, so HasFatalFailure is what stops this
    // one.
    void SetUp() override
    {
        SalesVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        // With no tax rows left for the article, net and final price can both be 873.50 and the
        // expected totals are plain multiples of it.
        exec(u"DELETE FROM ART_IMPTO WHERE ART_ID = ?"_qs, {Mate});
        exec(u"UPDATE LST_PR_ART SET PR_NETO = 873.5, PR_FINAL = 873.5 WHERE ART_ID = ? AND LST_PR_ID = 1"_qs, {Mate});
    }

    // The clerk types the quantity and picks the article.
    static void sell(TdlgCliFactMostrador& shown, const char* cant, int artID)
    {
        // The box already holds a quantity, so it is selected for the typing to replace it;
        // otherwise 2 could turn into 12 or 21. Setting the article adds the line at once, so the
        // quantity has to be in place before it.
        shown.edCant->setFocus();
        shown.edCant->selectAll();
        QTest::keyClicks(shown.edCant, QString::fromLatin1(cant));
        shown.frmArticulo().SetArtID(artID);
    }

    // Reads the movements through a cloned cursor, which leaves the position of the dialog's own
    // table alone. The result belongs to the line that is current in tbCbteDet, so place that
    // table on the wanted line first.
    static QList<double> stockMoves()
    {
        QList<double> moved;
        TClientDataSet copy;
        copy.CloneCursor(MDC().tbStockMov, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            moved.append(copy.FieldByName(u"CANT_MOV"_qs)->AsFloat());
        return moved;
    }
};

TEST_F(CliFactMostradorFixture, TheMenuOpensTheCounterSaleAndTheDeliveryNote)
{
    RegisterSalesWindowClasses();
    for (const QString& name : {u"TdlgCliFactMostrador"_qs, u"TdlgCliRemito"_qs})
        EXPECT_NE(FindWindowClass(name), nullptr) << name.toStdString();
    // Starts at a value that is not mrCancel, so the final check holds only if NewCbte really
    // returned it.
    int modal = -1;
    DriveModal([&] { modal = TdlgCliFactMostrador::NewCbte(39); },
               [](QWidget* window) { return qobject_cast<TdlgCliFactMostrador*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& shown = *qobject_cast<TdlgCliFactMostrador*>(window);
                   EXPECT_EQ(shown.windowTitle(), u"Factura Mostrador"_qs);
                   EXPECT_EQ(shown.frmCliente->CliID(), ParamSys().CliGenID) << "the generic client";
                   EXPECT_FALSE(shown.cbCbteGrupo->isVisible());
                   // Closing an untouched sale needs no answer and ends the modal loop, which lets
                   // NewCbte return.
                   shown.acClose()->Execute();
               });
    EXPECT_EQ(modal, mrCancel);
}

// The generic client and the cash sale are the counter's own defaults: Esc
// on an untouched sale closes it, also on the sale that follows a saved one;
// a line sold asks first, and No keeps it.
TEST_F(CliFactMostradorFixture, EscAsksOnlyOnceTheClerkSold)
{
    // Counts over all the boxes recorded in the test, which are not cleared in between. The total
    // staying at 1 at the end therefore means that the second Esc asked nothing.
    const auto questions = [&] {
        return std::count_if(boxes.boxes.begin(), boxes.boxes.end(), [](const RecordingMessageBoxes::Box& box) {
            return box.text.contains(u"¿CANCELA LAS MODIFICACIONES?"_qs);
        });
    };
    // Esc where the clerk is typing, as a clerk presses it.
    const auto escape = [](TdlgCliFactMostrador& shown) {
        // The key goes to the focused widget only when it belongs to this dialog. With no focus,
        // or focus in another window, the dialog itself receives it.
        QWidget* typing = QApplication::focusWidget();
        QTest::keyClick(typing && typing->window() == &shown ? typing : &shown, Qt::Key_Escape);
    };
    int modal = -1;
    DriveModal([&] { modal = TdlgCliFactMostrador::NewCbte(39); },
               [](QWidget* window) { return qobject_cast<TdlgCliFactMostrador*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& shown = *qobject_cast<TdlgCliFactMostrador*>(window);
                   sell(shown, "2", Mate);
                   ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
                   boxes.answers = {mrNo};
                   escape(shown);
                   EXPECT_EQ(questions(), 1) << "a line sold";
                   ASSERT_TRUE(shown.isVisible()) << "No keeps the sale";
                   EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
                   shown.UpdateActions();
                   // Quick cash followed by OK saves the sale, and the same window then offers an
                   // empty one.
                   shown.acInsEfvoFast->Execute();
                   shown.acOk()->Execute();
                   ASSERT_TRUE(shown.isVisible()) << "the next sale";
                   ASSERT_TRUE(MDC().tbCbteDet->IsEmpty());
                   escape(shown);
               });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 1) << "the sale after a saved one";
}

// The payment typed in the calculator: the change is what it leaves over the
// sale, and the cash taken is the sale or, when short, the payment.
TEST_F(CliFactMostradorFixture, TheChangeCalculatorGivesTheChangeAndTheCash)
{
    // 1000 against 873.50 leaves 126.50 of change and 873.50 in cash. 500 falls short, so there is
    // no change and the 500 go in as cash. Zero and negative payments are refused and have no
    // expected figures.
    const struct
    {
        const char* typed;
        const char* vuelto;
        const char* cash; // nullptr: refused
    } cases[] = {
        {"1000", "126.50", "873.50"},
        {"500", "0", "500"},
        {"0", nullptr, nullptr},
        {"-5", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied per case so that the last box read below cannot come from an earlier payment.
        boxes.boxes.clear();
        run<TdlgCliFactMostrador>(39, [&](Mostrador& shown) {
            sell(shown, "1", Mate);
            ASSERT_EQ(shown.GetImporte(), money("873.50"));
            shown.UpdateActions();
            ASSERT_TRUE(shown.acInsEfvoVuelto->Enabled());
            DriveModal([&] { shown.acInsEfvoVuelto->Execute(); },
                       [](QWidget* window) { return qobject_cast<TdlgCliFactVuelto*>(window) != nullptr; },
                       [&](QWidget* window) {
                           auto& calc = *qobject_cast<TdlgCliFactVuelto*>(window);
                           EXPECT_EQ(calc.Total, money("873.50"));
                           calc.edPago->setFocus();
                           QTest::keyClicks(calc.edPago, QString::fromLatin1(c.typed));
                           QTest::keyClick(calc.edPago, Qt::Key_Return);
                           // Enter on a refused payment shows the message, keeps the calculator
                           // open and leaves Pago at zero. Cancelling is then the way out, and the
                           // return leaves just this handler, not the test.
                           if (!c.cash) {
                               ASSERT_FALSE(boxes.boxes.isEmpty());
                               EXPECT_EQ(boxes.boxes.last().text, u"El importe ingresado no es correcto."_qs);
                               EXPECT_TRUE(calc.isVisible());
                               EXPECT_EQ(calc.Pago, Currency());
                               calc.acCancel()->Execute();
                               return;
                           }
                           EXPECT_EQ(calc.Vuelto, money(c.vuelto));
                           calc.acOk()->Execute();
                       });
            // Looked at after the calculator has closed: a refused payment must add no value row,
            // an accepted one exactly one.
            TClientDataSet& values = *MDC().tbFPValores;
            if (!c.cash) {
                EXPECT_TRUE(values.IsEmpty());
                return;
            }
            EXPECT_EQ(shown.FPago, money(c.typed));
            EXPECT_EQ(shown.FVuelto, money(c.vuelto));
            ASSERT_EQ(values.RecordCount(), 1);
            EXPECT_EQ(amount(&values, "IMPORTE"), money(c.cash));
            EXPECT_EQ(values.FieldByName(u"VAL_TIPO_ID"_qs)->AsInteger(), 1);
        });
    }
}

// A quick line takes the quantity typed (0 counts as 1) and moves it out of
// the deposit; the saved sale lowers the deposit's stock by it.
TEST_F(CliFactMostradorFixture, ACounterSaleLowersTheDepositsStock)
{
    // Taken before the sale so that the last check measures a difference and does not depend on
    // the demo's stock.
    const double before = stock(Mate, DepositoCentral);
    run<TdlgCliFactMostrador>(39, [&](Mostrador& shown) {
        ASSERT_EQ(shown.GetDepID(), DepositoCentral);
        // The typed 0 becomes a line of 1, so the two lines move 1 and 3 units, 4 in all.
        sell(shown, "0", Mate);
        sell(shown, "3", Mate);
        TClientDataSet& lines = *MDC().tbCbteDet;
        ASSERT_EQ(lines.RecordCount(), 2);
        EXPECT_EQ(shown.edCant->text(), u"1"_qs) << "back to one after each line";
        lines.First();
        EXPECT_EQ(lines.FieldByName(u"CANT"_qs)->AsFloat(), 1);
        // The movement carries the quantity with a minus sign because the goods leave the deposit.
        EXPECT_EQ(stockMoves(), QList<double>{-1});
        lines.Next();
        EXPECT_EQ(lines.FieldByName(u"CANT"_qs)->AsFloat(), 3);
        EXPECT_EQ(stockMoves(), QList<double>{-3});
        // 4 units x 873.50 = 3494.
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), money("3494"));

        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsEfvoFast->Enabled());
        shown.acInsEfvoFast->Execute();
        EXPECT_EQ(MDC().tbFPValores->RecordCount(), 1);
        const QString shownText = pressOk(shown);
        EXPECT_TRUE(shownText.isEmpty() || shownText == u"El módulo de datos TMDR no está disponible."_qs)
            << shownText.toStdString();
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty()) << "the next sale";
    });
    EXPECT_DOUBLE_EQ(stock(Mate, DepositoCentral), before - 4);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {lastCbteID()}).toInt(), 2);
}

// The lines grid heads the unit total and the subtotal as the counter reads
// them, and sums only discounts and subtotals, never unit prices.
TEST_F(CliFactMostradorFixture, TheLinesGridSumsOnlyWhatAddsUp)
{
    run<TdlgCliFactMostrador>(39, [&](Mostrador& shown) {
        sell(shown, "2", Mate);
        sell(shown, "1", Mate);
        GridTableView& grid = *shown.tvCbteDet;
        QStringList headers;
        QStringList summed;
        for (int column = 0; column < grid.model()->columnCount(); ++column) {
            // Hidden columns are skipped, so the expected headings are the visible ones in the
            // order of the model.
            if (grid.isColumnHidden(column))
                continue;
            const QString header = grid.model()->headerData(column, Qt::Horizontal).toString();
            headers.append(header);
            // A column without a footer sum returns an empty value, which tells the summed columns
            // from the others.
            if (!grid.FooterSummaryValue(column).isEmptyOrNull())
                summed.append(header);
        }
        EXPECT_EQ(headers, (QStringList{u"Cód."_qs, u"Descripción"_qs, u"Cant."_qs, u"Precio Neto"_qs,
                                        u"Precio Final"_qs, u"Porc. Dto/Rgo"_qs, u"Imp. Dto/Rgo"_qs,
                                        u"Precio Unit. Neto"_qs, u"Precio Unit. Total"_qs, u"SubTotal"_qs}));
        EXPECT_EQ(summed, (QStringList{u"Imp. Dto/Rgo"_qs, u"SubTotal"_qs}));
        // 2 x 873.50 plus 1 x 873.50 is 2620.50.
        EXPECT_EQ(grid.FooterSummaryValue(grid.ColumnByFieldName(u"IMPORTE"_qs)).toCurrency(), money("2620.5"));
    });
}

// At the counter the clerk types code after code, each with Enter: every
// code becomes a line and the cursor waits on the code box for the next.
TEST_F(CliFactMostradorFixture, EnterOnACodeAddsTheLineAndWaitsForTheNextCode)
{
    run<TdlgCliFactMostrador>(39, [&](Mostrador& shown) {
        shown.activateWindow();
        // QApplication::focusWidget is null while no window of the program is active, and the keys
        // below are sent to whatever it returns.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        auto* code = shown.frmArticulo().Widget()->findChild<QWidget*>(u"edCodArt"_qs);
        ASSERT_NE(code, nullptr);
        code->setFocus();
        // The second code goes wherever the first Enter left the focus, so a cursor that wandered
        // off would lose it and the line count would fall short.
        for (const QString& typed : {u"MATE01"_qs, u"YERBA1"_qs}) {
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), code) << typed.toStdString();
        }
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 2);
    });
}

// A serial article is chosen in the line dialog; cancelling it leaves no line.
TEST_F(CliFactMostradorFixture, ASerialArticleOpensTheLineDialogAndCancelLeavesNoLine)
{
    run<TdlgCliFactMostrador>(39, [&](Mostrador& shown) {
        // Proves that the line dialog did appear; without the flag a sale that quietly ignored the
        // article would also end with no lines.
        bool opened = false;
        // Setting the article opens the modal line dialog from inside the call, so SetArtID itself
        // is the action being driven.
        DriveModal([&] { shown.frmArticulo().SetArtID(Celular); },
                   [](QWidget* window) { return qobject_cast<TdlgCliCbteDetArt*>(window) != nullptr; },
                   [&](QWidget* window) {
                       opened = true;
                       qobject_cast<TdlgCliCbteDetArt*>(window)->acCancel()->Execute();
                   });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
        EXPECT_LT(shown.frmArticulo().ArtID(), 1) << "ready for the next article";
    });
}

} // namespace CliFactMostradorTests
