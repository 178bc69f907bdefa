/*
 * Drives the provider's voucher dialog as a clerk would and checks the data behind it. Most tests
 * open it through run, change it through its controls or through the datasets of the shared module
 * MDC(), and then compare the header in tbCbte, the lines in tbCbteDet and the footer in
 * tbCbtePie, or query what was saved. Dialogs opened on top go through DriveModal, which takes the
 * call that opens the window, a test that recognises it and the steps to run inside; those steps
 * have to close the window or the opening call does not return. Message boxes are answered from
 * boxes.answers and recorded in boxes.boxes, so an answer is set before the step that asks.
 */
#include "ProvFacturaFixture.h"

#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/purchases/ProvCbtePie.h"
#include "qntrcli/purchases/uProvImpto.h"
#include "qntrcli/purchases/uProvImptos.h"
#include "qntrcli/stock/uFrameImpuesto.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "midas/Params.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace ProvFacturaTests {

TEST(NextImptoGlobOrden, FillsTheFirstGapAfterTheLowestNumber)
{
    // Numbers below 100 do not count, so {1, -100, 0} gives 100 as an empty list does. The search
    // starts at the lowest number present, not at 100: {102} gives 103, while {100, 101, 103}
    // gives the gap at 102.
    const QList<std::pair<QList<int>, int>> cases{
        {{100, 101, 103}, 102}, {{100}, 101}, {{}, 100}, {{102}, 103}, {{1, -100, 0}, 100}, {{100, 101, 102}, 103},
    };
    for (const auto& [orders, next] : cases)
        EXPECT_EQ(NextImptoGlobOrden(orders), next);
}

TEST(ProvImporteTotal, TheLinesAmountsAndTheTypedRows)
{
    // One mate at 100 plus 21% less 10% (108.90) and a typed perception of 3.
    EXPECT_EQ(ProvImporteTotal(Currency::parse(u"108.90"), Currency::parse(u"3"), Currency()), Currency::parse(u"111.90"));
}

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
class ProvFacturaTest : public ProvFacturaFixture
{
};

TEST_F(ProvFacturaTest, TheMenuOpensOneDialogForEachProcess)
{
    RegisterPurchasesWindowClasses();
    ASSERT_NE(FindWindowClass(u"TdlgProvFactura"_qs), nullptr);
    for (int prcID : {16, 98, 99}) {
        // Starts at a value that is not the expected result, so the check after the loop body also
        // proves that NewCbte returned one.
        int modal = -1;
        DriveModal([&] { modal = TdlgProvFactura::NewCbte(prcID); },
                   [](QWidget* window) { return qobject_cast<TdlgProvFactura*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& shown = *qobject_cast<TdlgProvFactura*>(window);
                       EXPECT_EQ(shown.PrcID, prcID);
                       // isVisibleTo asks whether the control would show within the dialog,
                       // whatever the state of the window on screen. The taxes button belongs to
                       // process 16 alone, the CAE number to 16 and 98, and its due date to all
                       // three.
                       EXPECT_EQ(shown.btnImptosPerceps->isVisibleTo(&shown), prcID == 16);
                       EXPECT_EQ(shown.edNroCae->isVisibleTo(&shown), prcID != 99);
                       EXPECT_TRUE(shown.edVencCae->isVisibleTo(&shown));
                       // On a laptop the lines keep rows enough to work on beside the footer.
                       EXPECT_GE(lineRowsInSight(shown), 5) << prcID;
                       // Closing from inside ends the modal call, which then yields mrCancel.
                       shown.acClose()->Execute();
                   });
        EXPECT_EQ(modal, mrCancel);
    }
}

// The provider's purchase price starts the line; a corrected tax moves the
// final price and the amount, rounded as every line amount.
TEST_F(ProvFacturaTest, ALineIsPricedFromThePurchasePriceAndFollowsACorrectedTax)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        // UpdateActions refreshes which actions are enabled after the provider has changed, so
        // that the insert runs as it would for a clerk. The other tests that execute an action do
        // the same.
        DriveModal([&] { shown.UpdateActions(); shown.acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgProvCbteDetNew*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgProvCbteDetNew*>(window);
                       EXPECT_EQ(line.frmArticulo().ArtID(), Mate) << "the provider's only article";
                       TFBClientDataSet& row = *MDC().tbCbteDet;
                       EXPECT_EQ(field(&row, "PR_NETO")->AsCurrency(), money("6840"));
                       // 6840 plus 21%, which is 1436.40 of tax. The article is already chosen on
                       // opening, so no step picks it.
                       EXPECT_EQ(field(&row, "PR_FINAL")->AsCurrency(), money("8276.40"));
                       TFBClientDataSet& taxes = *MDC().tbCbteDetImpto;
                       ASSERT_EQ(taxes.RecordCount(), 1);
                       // The tax is corrected in the dataset, and posting it is what moves the
                       // line: its fields are read right after the Post with no other call
                       // between. 6840 + 1500 gives the 8340 checked below, for one unit.
                       taxes.Edit();
                       field(&taxes, "MONTO_IMPTO")->SetAsCurrency(money("1500"));
                       taxes.Post();
                       EXPECT_EQ(field(&row, "TOT_IMPTOS")->AsCurrency(), money("1500"));
                       EXPECT_EQ(line.edTotImptos->text(), u"$ 1.500,0000"_qs) << "as the prices beside it";
                       // In sight in the taxes' grid, as money, whole.
                       GridTableView& grid = *line.tvImpuestosDet;
                       // Lets the pending layout and paint events run, since visualRect is
                       // meaningful only once the grid has placed its columns.
                       QApplication::processEvents();
                       const QModelIndex amount = grid.model()->index(0, 3);
                       EXPECT_EQ(amount.data().toString(), u"$ 1.500,0000"_qs);
                       // The whole cell has to lie inside the viewport; a cell cut off at the edge
                       // fails.
                       EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(amount)));
                       EXPECT_EQ(field(&row, "PR_FINAL")->AsCurrency(), money("8340"));
                       EXPECT_EQ(field(&row, "IMPORTE")->AsCurrency(), money("8340"));
                       line.acOk()->Execute();
                   });
        EXPECT_EQ(importe(), money("8340"));
    });
}

// F10 with the quantity still in its box prices what was typed there, and a
// quantity not above 0 is one unit: the line, its amount and the voucher's
// agree.
TEST_F(ProvFacturaTest, F10InTheQuantityBoxPricesTheTypedQuantity)
{
    // What is typed in the quantity box, and the units the line should end with.
    for (const auto& [typed, units] : {std::pair{"3", 3}, std::pair{"0", 1}}) {
        run(16, [&](OpenProvFactura& shown) {
            shown.frmProveedor->SetProvID(Distribuidora);
            DriveModal([&] { shown.UpdateActions(); shown.acInsert->Execute(); },
                       [](QWidget* window) { return qobject_cast<TdlgProvCbteDetNew*>(window) != nullptr; },
                       [&](QWidget* window) {
                           auto& line = *qobject_cast<TdlgProvCbteDetNew*>(window);
                           line.activateWindow();
                           // Focus and key presses depend on the window being active, so the test
                           // stops here if it does not become so.
                           ASSERT_TRUE(QTest::qWaitForWindowActive(&line));
                           line.edCant->setFocus();
                           line.edCant->selectAll();
                           // Empties the box first, so the typed digits replace the initial
                           // quantity instead of joining it.
                           QTest::keyClick(line.edCant, Qt::Key_Delete);
                           QTest::keyClicks(line.edCant, QString::fromLatin1(typed));
                           // The key is sent while the box still has the focus: nothing has left
                           // the box yet, so the dialog itself has to take the typed text before
                           // it posts.
                           QTest::keyClick(line.edCant, Qt::Key_F10);
                           // If the line was refused, the dialog is still open and would hold the
                           // modal call for good, so the failure is noted and the dialog
                           // cancelled.
                           if (line.isVisible()) {
                               ADD_FAILURE() << "F10 did not post the line";
                               line.acCancel()->Execute();
                           }
                       });
            TFBClientDataSet& row = *MDC().tbCbteDet;
            // One unit costs 8276.40, so three come to 24829.20, and the typed 0 gives the price
            // of one.
            const Currency expected = money("8276.40") * Currency::fromInt(units);
            EXPECT_EQ(field(&row, "CANT")->AsFloat(), units) << typed;
            EXPECT_EQ(field(&row, "IMPORTE")->AsCurrency(), expected) << typed;
            EXPECT_EQ(importe(), expected) << typed;
        });
    }
}

// Enter from the condition reaches the tax agency's code; a code typed and
// Enter picks its type and goes on to the provider's point of sale.
TEST_F(ProvFacturaTest, EnterWalksTheTaxAgencyCodeBeforeTheNumberAndPastTheTaxesButtonWithoutLines)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        // Makes the dialog the active window, without which setFocus would not give its boxes the
        // keyboard focus that hasFocus reports.
        QApplication::setActiveWindow(&shown);
        shown.cbCondVta->setFocus();
        QTest::keyClick(shown.cbCondVta, Qt::Key_Return);
        // Fatal, because the keys that follow mean nothing if the focus went elsewhere. It leaves
        // only this lambda, so the dialog is still closed by the caller.
        ASSERT_TRUE(shown.edCodAfipCbteTipos->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
        shown.edCodAfipCbteTipos->clear();
        QTest::keyClicks(shown.edCodAfipCbteTipos, u"1"_qs);
        QTest::keyClick(shown.edCodAfipCbteTipos, Qt::Key_Return);
        EXPECT_EQ(field(MDC().tbCbte, "AFIP_CBTETIPO_ID")->AsInteger(), 1);
        EXPECT_TRUE(shown.edCbtePtoVta->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
        // Without lines the taxes' button is off, and Enter from the footer
        // reaches the authorisation code instead of stopping there.
        shown.UpdateActions();
        EXPECT_FALSE(shown.btnImptosPerceps->isEnabled());
        shown.tvCbtePie->setFocus();
        QTest::keyClick(shown.tvCbtePie, Qt::Key_Return);
        EXPECT_TRUE(shown.edNroCae->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
        // With one line in the voucher there is something to tax, and after the next UpdateActions
        // the button comes on.
        addLine(shown, Mate, "100");
        shown.UpdateActions();
        EXPECT_TRUE(shown.btnImptosPerceps->isEnabled());
    });
}

// Two global discounts of 10% on a net of 100 (121 with VAT) compound:
// -10/-12.10 and -9/-10.89, leaving 81/98.01.
TEST_F(ProvFacturaTest, GlobalDiscountsRebuildTheFooterAndTheAmount)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        addLine(shown, Mate, "100");
        EXPECT_EQ(importe(), money("121"));
        globalDiscounts(shown, {"-10", "-10"});
        // Each text is the row's order, then base, tax and amount. Row -100 is the subtotal before
        // discounts, -20 and -21 the two discounts, 0 what is left and 100 the VAT on it. The
        // second discount takes 10% of 90, not of 100, so it is 9 with 1.89 of tax. The 21% of 81
        // is the 17.01 in the last two rows.
        EXPECT_EQ(footerRows(), (QStringList{u"-100:100/21/121"_qs, u"-20:-10/-2.1/-12.1"_qs,
                                            u"-21:-9/-1.89/-10.89"_qs, u"0:81/17.01/98.01"_qs,
                                            u"100:81/17.01/17.01"_qs}));
        TClientDataSet& footer = *MDC().tbCbtePie;
        // Moves the dataset's cursor, and field reads from wherever the cursor is. It is fatal
        // because after a failed Locate the text would come from some other row.
        ASSERT_TRUE(footer.Locate(u"NRO_ORDEN"_qs, 0));
        EXPECT_EQ(field(&footer, "TEXTO")->AsString(), u"Subtotal c/ Bonif."_qs);
        ASSERT_TRUE(footer.Locate(u"NRO_ORDEN"_qs, -20));
        EXPECT_EQ(field(&footer, "TEXTO")->AsString(), u" Descuento 10%"_qs);
        EXPECT_EQ(importe(), money("98.01"));
        // Entered again, one set of discount rows.
        shown.DtoRgoChanged();
        EXPECT_EQ(footerRows().size(), 5);
        // Emptying the discounts does not touch the footer; the call after it rebuilds the rows,
        // and the three of a voucher without discounts remain.
        MDC().tbCbteDtoRgo->DeleteAll();
        shown.DtoRgoChanged();
        EXPECT_EQ(footerRows(), (QStringList{u"-100:100/21/121"_qs, u"0:100/21/121"_qs, u"100:100/21/21"_qs}));
    });
}

// The amount counts the lines after every discount and the typed rows.
TEST_F(ProvFacturaTest, TheAmountAddsTheTypedPerceptionToTheDiscountedLines)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        addLine(shown, Mate, "100");
        globalDiscounts(shown, {"-10"});
        typedRow(shown, 1, 3, "3");
        // The discounted line is 108.90 and the perception of 3 goes on top whole. Had the
        // discount reached it too, the total would be 111.60.
        EXPECT_EQ(importe(), money("111.90"));
    });
}

TEST_F(ProvFacturaTest, TypedRowsSurviveEveryRecomputationUntilTheLastLineGoes)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        addLine(shown, Mate, "100");
        typedRow(shown, 1, 3, "3");
        // The VAT row already holds 100, so the next free order is 101. The first typed row, at 1,
        // lies below 100 and does not count.
        typedRow(shown, NextImptoGlobOrden(*MDC().tbCbtePie), 3, "5");
        // Keeps the rows marked with an asterisk, which are the typed ones, so the comparisons
        // ignore the computed rows that change at each step.
        const auto typed = [] {
            QStringList rows;
            for (const QString& row : footerRows())
                if (row.startsWith(u'*'))
                    rows.append(row);
            return rows;
        };
        // The rows come in text order, not by number, which is why 101 stands before 1. A typed
        // row has its amount in the tax place, with base and total at 0.
        const QStringList expected{u"*101:0/5/0"_qs, u"*1:0/3/0"_qs};
        EXPECT_EQ(typed(), expected);
        // 121 for the line plus 3 and 5. A second line makes it 242 + 8 = 250, and the 10%
        // discount takes 24.20 off the lines alone, leaving 217.80 + 8 = 225.80.
        EXPECT_EQ(importe(), money("129"));
        addLine(shown, Mate, "100");
        EXPECT_EQ(typed(), expected) << "a line added";
        EXPECT_EQ(importe(), money("250"));
        globalDiscounts(shown, {"-10"});
        EXPECT_EQ(typed(), expected) << "the discount";
        EXPECT_EQ(importe(), money("225.80"));
        // The delete acts on the current line, so the cursor is put on one first.
        MDC().tbCbteDet->First();
        // Answers the question the delete asks. It is set again before the second delete, as each
        // one asks anew.
        boxes.answers = {mrYes};
        shown.UpdateActions();
        shown.acDelete->Execute();
        EXPECT_EQ(typed(), expected) << "a line left";
        MDC().tbCbteDet->First();
        boxes.answers = {mrYes};
        shown.acDelete->Execute();
        EXPECT_TRUE(typed().isEmpty()) << "no line left";
        // With the last line gone nothing is left to pay, although the global discount was never
        // removed.
        EXPECT_EQ(importe(), Currency());
    });
}

// Cancel on a new voucher the clerk has not touched clears it without asking;
// once a provider is chosen it asks, and No keeps the voucher.
TEST_F(ProvFacturaTest, CancelAsksOnlyOnceTheClerkHasChosenAProvider)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.acCancel()->Execute();
        // The recorded text is printed on failure; value(0) gives an empty box when there is none,
        // so the message is harmless when the check passes.
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.value(0).text.toStdString();
        shown.frmProveedor->SetProvID(Distribuidora);
        boxes.answers = {mrNo};
        shown.acCancel()->Execute();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(boxes.boxes.first().text.contains(u"¿CANCELA LAS MODIFICACIONES?"_qs));
        // After No the provider has to be the one chosen above, which shows that the voucher was
        // not cleared.
        EXPECT_EQ(shown.frmProveedor->ProvID(), Distribuidora);
    });
}

// Esc on a new invoice the clerk has not touched closes it without asking,
// also with the generic provider its definition presets; a number, a date
// or a note typed asks, and No keeps the invoice with what was typed.
TEST_F(ProvFacturaTest, EscAsksOnlyOnceTheClerkTypedOnTheInvoice)
{
    // Both properties are switched on for definition 116, so that a new invoice opens with the
    // generic provider already in place, a change the clerk did not make.
    setProp(116, u"ENT_GEN_ENABLED"_qs, u"S"_qs);
    setProp(116, u"ENT_GEN_DEFAULT"_qs, u"S"_qs);
    const int savedGeneric = ParamSys().ProvGenID;
    // ParamSys outlives the test. The guard is set before the value changes and puts the old one
    // back even when an assertion leaves the test early.
    const auto restore = qScopeGuard([&] { ParamSys().ProvGenID = savedGeneric; });
    ParamSys().ProvGenID = scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'ProvGenID'"_qs).toInt();
    const auto isInvoice = [](QWidget* window) { return qobject_cast<TdlgProvFactura*>(window) != nullptr; };
    // Counts the cancel question alone, so any other box that appears does not disturb the
    // figures.
    const auto questions = [&] {
        return std::count_if(boxes.boxes.begin(), boxes.boxes.end(), [](const RecordingMessageBoxes::Box& box) {
            return box.text.contains(u"¿CANCELA LAS MODIFICACIONES?"_qs);
        });
    };
    // Esc where the clerk is typing, as a clerk presses it.
    const auto escape = [](TdlgProvFactura& shown) {
        // The key goes to the focused control when it belongs to this dialog. Otherwise, with no
        // focus or with the focus in another window, it goes to the dialog itself.
        QWidget* typing = QApplication::focusWidget();
        QTest::keyClick(typing && typing->window() == &shown ? typing : &shown, Qt::Key_Escape);
    };

    int modal = -1;
    DriveModal([&] { modal = TdlgProvFactura::NewCbte(16); }, isInvoice, [&](QWidget* window) {
        auto& shown = *qobject_cast<TdlgProvFactura*>(window);
        EXPECT_TRUE(shown.frmProveedor->IsGenerico());
        escape(shown);
    });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 0) << "an untouched invoice";

    // One way of touching the invoice: the box to type in, the keys, how to read the box back and
    // the text it should then hold. The box function may also prepare the box, as the date one
    // clears it.
    struct Typing
    {
        const char* what;
        std::function<QWidget*(TdlgProvFactura&)> box;
        QString keys;
        std::function<QString(TdlgProvFactura&)> shownText;
        QString kept;
    };
    const QList<Typing> typings{
        {"a number", [](TdlgProvFactura& d) -> QWidget* { return d.edCbteNro; }, u"1234"_qs,
         [](TdlgProvFactura& d) { return d.edCbteNro->text(); }, u"1234"_qs},
        {"a date", [](TdlgProvFactura& d) -> QWidget* { d.edFecEmision->clear(); return d.edFecEmision; },
         u"150324"_qs, [](TdlgProvFactura& d) { return d.edFecEmision->text(); }, u"15/03/2024"_qs},
        {"a note", [](TdlgProvFactura& d) -> QWidget* { return d.memNota(); }, u"Entregada con el remito"_qs,
         [](TdlgProvFactura& d) { return d.memNota()->toPlainText(); }, u"Entregada con el remito"_qs},
    };
    for (const Typing& typing : typings) {
        SCOPED_TRACE(typing.what);
        // The recorded boxes pile up over the cases, so each case is measured against the count at
        // its start.
        const auto before = questions();
        DriveModal([&] { modal = TdlgProvFactura::NewCbte(16); }, isInvoice, [&](QWidget* window) {
            auto& shown = *qobject_cast<TdlgProvFactura*>(window);
            QWidget* box = typing.box(shown);
            box->setFocus();
            QTest::keyClicks(box, typing.keys);
            boxes.answers = {mrNo};
            escape(shown);
            EXPECT_EQ(questions(), before + 1);
            EXPECT_TRUE(shown.isVisible()) << "No keeps the invoice";
            EXPECT_EQ(typing.shownText(shown), typing.kept) << "and what was typed";
            // The second Esc is answered Yes, which closes the invoice and lets the modal call
            // return. That makes two questions per case.
            boxes.answers = {mrYes};
            escape(shown);
        });
        EXPECT_EQ(modal, mrCancel);
        EXPECT_EQ(questions(), before + 2);
    }
}

// Cancel on the taxes list puts the footer and the totals back.
TEST_F(ProvFacturaTest, CancellingTheTaxesListRestoresTheFooter)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        addLine(shown, Mate, "100");
        typedRow(shown, 1, 3, "3");
        // Taken after the typed row is in, so the comparison at the end also proves that
        // cancelling the list does not drop rows that were there before it opened.
        const QStringList before = footerRows();
        const Currency amount = importe();
        DriveModal([&] { shown.UpdateActions(); shown.acInsertImptosPerceps->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgProvImptos*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& list = *qobject_cast<TdlgProvImptos*>(window);
                       // The taxable base is the net of the lines, 100, without the VAT or the
                       // typed perception.
                       EXPECT_EQ(list.BaseImponible, money("100"));
                       DriveModal([&] { list.acInsert->Execute(); },
                                  [](QWidget* w) { return qobject_cast<TdlgProvImpto*>(w) != nullptr; },
                                  [&](QWidget* w) {
                                      auto& tax = *qobject_cast<TdlgProvImpto*>(w);
                                      tax.FrmImpuesto->SetImptoID(2);
                                      // Order 100 is taken by the VAT row, so the new tax gets
                                      // 101.
                                      EXPECT_EQ(field(MDC().tbCbtePie, "NRO_ORDEN")->AsInteger(), 101);
                                      // Tax 2 comes to 10.50 on the base of 100, that is 10.5%. It
                                      // is computed as soon as the tax is chosen, before the
                                      // dialog is accepted.
                                      EXPECT_EQ(field(MDC().tbCbtePie, "MONTO_IMPTO")->AsCurrency(), money("10.50"));
                                      tax.acOk()->Execute();
                                  });
                       EXPECT_EQ(field(MDC().tbCbte, "TotImptoGlob")->AsCurrency(), money("10.50"));
                       // Every column of a tax, its rate and amount too, in sight as the list opens.
                       QApplication::processEvents();
                       // Row 0 is enough, since a column has the same width in all rows. The
                       // events were processed just before so that the positions are final.
                       GridTableView& grid = *list.tvImptos;
                       for (int column = 0; column < grid.model()->columnCount(); ++column)
                           if (!grid.isColumnHidden(column)) {
                               EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(grid.model()->index(0, column))))
                                   << grid.model()->headerData(column, Qt::Horizontal).toString().toStdString();
                           }
                       // The tax was accepted in its own dialog and already counted in
                       // TotImptoGlob; cancelling the list has to undo that too.
                       list.acCancel()->Execute();
                   });
        EXPECT_EQ(footerRows(), before);
        EXPECT_EQ(field(MDC().tbCbte, "TotImptoGlob")->AsCurrency(), Currency());
        // The perception total is kept apart from the global taxes: the first stays at 3 while the
        // second goes back to zero.
        EXPECT_EQ(field(MDC().tbCbte, "TotPercep")->AsCurrency(), money("3"));
        EXPECT_EQ(importe(), amount);
    });
}

// Fewer serial numbers than units open the serial dialog, and the line is
// refused until they match.
TEST_F(ProvFacturaTest, ASerialLineIsRefusedUntilItsSerialsMatchItsQuantity)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(cooperativa);
        DriveModal([&] { shown.UpdateActions(); shown.acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgProvCbteDetNew*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgProvCbteDetNew*>(window);
                       line.frmArticulo().SetArtID(Tableta);
                       field(MDC().tbCbteDet, "CANT")->SetAsFloat(2);
                       // The quantity was written straight to the field, so the box never lost the
                       // focus; its exit handler is called by hand to make the line take the new
                       // quantity.
                       line.edCantExit();
                       DriveModal([&] { line.acOk()->Execute(); },
                                  [](QWidget* w) { return qobject_cast<TdlgCbteSeriales*>(w) != nullptr; },
                                  [&](QWidget* w) {
                                      TFBClientDataSet& moves = *MDC().tbStockMov;
                                      // Leaves at most one serial row, whatever number the dialog
                                      // opened with, deleting from the end. With a quantity of 2
                                      // that is one too few.
                                      while (moves.RecordCount() > 1) {
                                          moves.Last();
                                          moves.Delete();
                                      }
                                      moves.First();
                                      if (!moves.IsEmpty()) {
                                          moves.Edit();
                                          field(&moves, "NRO_SERIE")->SetAsString(u"TB-9001"_qs);
                                          moves.Post();
                                      }
                                      // Leaves the serial dialog with a single number entered, and
                                      // control goes back to the OK of the line, which then
                                      // compares the count with the quantity.
                                      qobject_cast<TdlgCbteSeriales*>(w)->acCancel()->Execute();
                                  });
                       EXPECT_TRUE(line.isVisible());
                       ASSERT_FALSE(boxes.boxes.isEmpty());
                       EXPECT_EQ(boxes.boxes.last().text, u"Debe seleccionar un total de 2 Nros. de Serie."_qs);
                       // The refused line is still open, so it has to be cancelled for the outer
                       // modal call to return. Cancelling also takes the line out of the voucher.
                       line.acCancel()->Execute();
                   });
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
    });
}

// Bought in cash, the invoice's amount goes out of the cashier's box with
// Ctrl+Shift+Ins and the invoice is saved owing nothing.
TEST_F(ProvFacturaTest, AnInvoiceBoughtInCashIsPaidFromTheCashBox)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        // "Contado" chosen in the combo, as the clerk picks it.
        shown.cbCondVta->SetEditValue(1);
        // Setting the value from code does not emit activated, which Qt reserves for a choice made
        // by the user, so the signal is sent by hand for the dialog to react.
        emit shown.cbCondVta->activated(shown.cbCondVta->currentIndex());
        TFBClientDataSet& cbte = *MDC().tbCbte;
        EXPECT_EQ(field(&cbte, "COND_VTA_ID")->AsInteger(), 1);
        field(&cbte, "CBTE_PTOVTA")->SetAsInteger(5);
        field(&cbte, "CBTE_NRO")->SetAsInteger(78);
        addLine(shown, Mate, "100");
        QApplication::setActiveWindow(&shown);
        // Brings the actions up to date now that there is a cash condition and a line with an
        // amount, before the cash action is checked and its shortcut pressed.
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsertEfvo->Enabled()) << "cash is offered";
        shown.tvCbteDet->setFocus();
        QTest::keyClick(shown.tvCbteDet, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
        // The key takes the voucher's full amount without any figure being typed: 100 plus 21%.
        EXPECT_EQ(shown.frmValores->GetTotalValores(), money("121"));
        EXPECT_TRUE(pressOk(shown).startsWith(u"Confirma la emisión de: Factura de proveedor"_qs));
    });
    // Read after the dialog is gone, so the checks rest on what reached the database. The highest
    // id of definition 116 is the invoice just saved, and its number 78 confirms it.
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 116"_qs).toInt();
    EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 78);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 0);
    // Adds up the movements of this voucher on accounts of type 101 with operation 2. Together
    // with the SALDO of 0 it shows that the whole 121 was paid and left that account.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(IMPORTE) FROM CTASMOV m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID "
                            "WHERE m.CBTE_ID = ? AND c.CTA_TIPO_ID = 101 AND m.CTAMOV_OPER_ID = 2"_qs,
                            {saved})
                         .toDouble(),
                     121)
        << "out of the cash box";
}

// Saved on the provider's current account with its typed perception, the
// goods in the deposit; reopened, the voucher holds all of it.
TEST_F(ProvFacturaTest, AnInvoiceSavesWholeOnTheProvidersAccount)
{
    // The stock before the purchase, so the check can be on the difference. COALESCE turns the
    // null sum of an article with no movements into 0.
    const double stock = scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs,
                                {Mate, DepositoCentral})
                             .toDouble();
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        shown.cbCondVta->SetEditValue(2);
        // Calls the handler directly after the value is set, in place of the signal the cash test
        // emits.
        shown.cbCondVtaPropertiesEditValueChanged();
        TFBClientDataSet& cbte = *MDC().tbCbte;
        EXPECT_EQ(field(&cbte, "CAE")->AsString(), u"71234567890123"_qs) << "the provider's last CAI";
        field(&cbte, "COND_VTA_ID")->SetAsInteger(2);
        field(&cbte, "CBTE_PTOVTA")->SetAsInteger(5);
        field(&cbte, "CBTE_NRO")->SetAsInteger(77);
        field(&cbte, "FEC_EMISION")->SetAsDateTime(TDateTime::encodeDate(2024, 5, 10));
        addLine(shown, Mate, "100");
        typedRow(shown, 1, 3, "3");
        EXPECT_TRUE(pressOk(shown).startsWith(u"Confirma la emisión de: Factura de proveedor"_qs)) << "and nothing after";
    });
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 116"_qs).toInt();
    EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 77);
    // 121 for the line plus the perception of 3. SALDO is the same, as nothing has been paid yet.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 124);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 124);
    // The voucher hangs from an account of type 401, not from the cash account of the test above.
    EXPECT_EQ(scalar(u"SELECT t.CTA_TIPO_ID FROM CBTES c JOIN CUENTAS t ON t.CTA_ID = c.CTA_ID WHERE c.CBTE_ID = ?"_qs,
                     {saved})
                  .toInt(),
              401);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(CANT_MOV) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs,
                            {Mate, DepositoCentral})
                         .toDouble(),
                     stock + 1);
    // The typed row is stored with DEL = 'S' and keeps its order 1, which is how it can be told
    // from the computed rows when the voucher is read back.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND DEL = 'S' AND NRO_ORDEN = 1"_qs, {saved})
                  .toInt(),
              1);
    TFBClientDataSet& cbte = *MDC().tbCbte;
    // Reopens the voucher by its id, so that lines and footer come from the database and not from
    // what the dialog left in memory. The dataset is closed first because the parameter takes
    // effect on opening.
    cbte.Close();
    cbte.Params().ParamByName(u"CBTE_ID"_qs).SetValue(saved);
    cbte.Open();
    EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(field(MDC().tbCbte, "CAE")->AsString(), u"71234567890123"_qs);
    EXPECT_TRUE(MDC().tbCbtePie->Locate(u"NRO_ORDEN"_qs, 1));
    EXPECT_EQ(field(MDC().tbCbtePie, "DEL")->AsString(), u"S"_qs);
    // The module is shared with the dialogs, so the voucher is not left open in it.
    cbte.Close();
}

// A voucher on a book prints with the book's templates once saved; without
// the printing module the clerk is told and the voucher stays saved.
TEST_F(ProvFacturaTest, AVoucherOnABookIsPrintedAfterItsSave)
{
    // Makes the vouchers of definition 199 take their number from a book.
    exec(u"UPDATE BZO_PROP_DEF SET VALOR = 'S' WHERE ID = 199 AND BZOPROP_ID = (SELECT BZOPROP_ID FROM BZO_PROPS "
         "WHERE PROP_NAME = 'USA_TALONARIO')"_qs);
    // The book numbers by itself, with NRO_AUTOMATICO at 'S', which is why the number box is
    // disabled further down.
    exec(u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
         "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Recibos X de proveedores', 9, 'X', 14, 'S', 1, 0, 2, 1)"_qs);
    // Joins machine PC with all the users, so the book is the default one whoever the session's
    // user is. MAX(TAL_ID) is the book inserted just above.
    exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
         "(SELECT MAX(TAL_ID) FROM TALONARIOS), 199, 'S' FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE = 'PC'"_qs);
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    run(99, [&](OpenProvFactura& shown) {
        EXPECT_FALSE(shown.edCbteNro->isEnabled()) << "the book numbers it";
        shown.frmProveedor->SetProvID(Distribuidora);
        field(MDC().tbCbte, "COND_VTA_ID")->SetAsInteger(2);
        field(MDC().tbCbte, "REGISTRO_FISCAL")->SetAsString(u"N"_qs);
        addLine(shown, Mate, "100");
        // This test creates no TMDR, so printing fails with this message. It comes after the save,
        // as the count at the end shows.
        EXPECT_EQ(pressOk(shown), u"El módulo de datos TMDR no está disponible."_qs);
        EXPECT_EQ(boxes.boxes.last().caption, u"Error"_qs);
        // The dialog has already moved on to an empty voucher, which means the printing error was
        // not taken for a failed save.
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty()) << "the next voucher";
    });
    // One voucher more, and not two: the error neither undid the save nor led to a second one.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before + 1);
}

// A save the server refuses keeps the clerk's voucher whole.
TEST_F(ProvFacturaTest, ARefusedSaveKeepsTheHeaderLinesAndTypedRows)
{
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        field(MDC().tbCbte, "COND_VTA_ID")->SetAsInteger(2);
        field(MDC().tbCbte, "REGISTRO_FISCAL")->SetAsString(u"N"_qs);
        field(MDC().tbCbte, "CBTE_PTOVTA")->SetAsInteger(5);
        field(MDC().tbCbte, "CBTE_NRO")->SetAsInteger(78);
        addLine(shown, Mate, "100");
        // Tax 9999 is not in the database. The dialog accepts the row and the refusal comes on
        // saving, once header, line and footer are all in place.
        typedRow(shown, 1, 9999, "3");
        // Taken before OK so that the footer can be compared whole, the typed row included, after
        // the refusal.
        const QStringList footer = footerRows();
        const QString refusal = pressOk(shown);
        EXPECT_TRUE(refusal.contains(u"no existe"_qs)) << refusal.toStdString();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        EXPECT_EQ(footerRows(), footer);
        EXPECT_EQ(field(MDC().tbCbte, "CBTE_NRO")->AsInteger(), 78);
        EXPECT_EQ(shown.frmProveedor->ProvID(), Distribuidora);
    });
}

// The due date a refused OK filled in from the issue date follows the issue
// date the clerk types next; one the clerk typed stays.
TEST_F(ProvFacturaTest, ADueDateFilledInByARefusedSaveFollowsTheIssueDate)
{
    // Replaces the text of a box and presses Enter, which commits the date and lets the dialog
    // react to it as to a clerk's own entry.
    const auto type = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    const auto date = [](int year, int month, int day) { return TDateTime::encodeDate(year, month, day); };
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        field(MDC().tbCbte, "COND_VTA_ID")->SetAsInteger(2);
        field(MDC().tbCbte, "REGISTRO_FISCAL")->SetAsString(u"N"_qs);
        field(MDC().tbCbte, "CBTE_PTOVTA")->SetAsInteger(5);
        field(MDC().tbCbte, "CBTE_NRO")->SetAsInteger(79);
        addLine(shown, Mate, "100");
        // The same unknown tax as in the test above, here to make OK fail after it has filled in
        // the due date.
        typedRow(shown, 1, 9999, "3");
        shown.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        type(shown.edFecEmision, u"14/12/2026"_qs);
        ASSERT_FALSE(pressOk(shown).isEmpty());
        // No due date was typed, so the one found here was put in by OK and equals the issue date.
        // Fatal, because the rest of the test starts from that filled-in date.
        ASSERT_EQ(field(MDC().tbCbte, "FEC_VENC")->AsDateTime(), date(2026, 12, 14));
        type(shown.edFecEmision, u"15/01/2019"_qs);
        // The issue date moves back by years and the due date goes with it, since the clerk never
        // entered one.
        EXPECT_EQ(field(MDC().tbCbte, "FEC_VENC")->AsDateTime(), date(2019, 1, 15));
        // From here the due date is the clerk's own: the issue date then changes to 16/01 and the
        // due date has to stay at 31/01.
        type(shown.edFecVenc, u"31/01/2019"_qs);
        type(shown.edFecEmision, u"16/01/2019"_qs);
        EXPECT_EQ(field(MDC().tbCbte, "FEC_VENC")->AsDateTime(), date(2019, 1, 31)) << "typed by the clerk";
    });
}

} // namespace ProvFacturaTests
