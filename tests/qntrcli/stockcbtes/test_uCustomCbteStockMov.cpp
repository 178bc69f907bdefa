/*
 * Drives the stock adjustment voucher through its own dialogs, by key presses and actions, and
 * checks the movements, totals and saved rows that result. The fixture opens one voucher at a
 * time, and addLine enters a line through the modal line dialog and, for serial goods, through a
 * second dialog on top of it. Lines and movements are read from the datasets of MDC() while the
 * voucher is being edited, and from the database once it is saved. A refusal is recognised by the
 * text of the recorded message box, so tests compare the number of boxes before and after a step.
 */
#include "StockVoucherFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/stockcbtes/StockVoucherWindows.h"
#include "qntrcli/stockcbtes/uCbteStkDet.h"
#include "qntrcli/stockcbtes/uCbteStockAjuste.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QLineEdit>

namespace CustomCbteStockMovTests {

using namespace DemoArticles;
constexpr int AdjustmentProcess = 42;

class CustomCbteStockMovTest : public StockVoucherFixture
{
protected:
    // The voucher is finished and released while the base fixture still stands. The check is
    // needed because some tests never open a voucher.
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        StockVoucherFixture::TearDown();
    }

    // Starts a new voucher in insert mode. Tests that open several in a row finish and reset the
    // earlier one first, since there is a single dialog pointer.
    void open()
    {
        dialog = CreateUnownedForm<OpenDialog<TdlgCbteStockAjuste>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 1, AdjustmentProcess}));
    }

    // A line as the clerk enters it: the article, the quantity typed and
    // Enter; the serial numbers, when asked, typed into the serial dialog.
    // The refusal shown, empty when the line was taken.
    QString addLine(int artID, const QString& cant, const QStringList& serials = {}, const QString& cost = {})
    {
        QString refusal;
        // A disabled action ignores trigger(), so the action states are brought up to date before
        // the line is asked for.
        dialog->UpdateActions();
        // The first function brings up the dialog, the second recognises its window and the third
        // acts on it while it is open.
        DriveModal([&] { dialog->acInsArt->trigger(); },
                   [](QWidget* w) { return qobject_cast<TdlgCbteStkDet*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& line = *qobject_cast<TdlgCbteStkDet*>(w);
                       line.frmArticulo().SetArtID(artID);
                       // The cost goes in before the quantity, because Enter in the quantity box
                       // is what takes the line.
                       if (!cost.isEmpty())
                           typeQuantity(line.edCosto, cost);
                       typeQuantity(line.edCant, cant);
                       // Counted before Enter, so that a message left by an earlier step is not
                       // taken for this line's refusal.
                       const qsizetype before = boxes.boxes.size();
                       // Kept as a function because with serials the same Enter opens another
                       // modal dialog, and must then be run by a nested DriveModal.
                       const auto enter = [&] { QTest::keyClick(line.edCant, Qt::Key_Return); };
                       if (serials.isEmpty())
                           enter();
                       else
                           DriveModal(enter, [](QWidget* s) { return qobject_cast<TdlgCbteSeriales*>(s) != nullptr; },
                                      [&](QWidget* s) {
                                          // The serial dialog works on the voucher's movement
                                          // rows, one per unit. The serials fill them from the
                                          // first row on; with fewer serials than units, the
                                          // remaining rows stay without a number.
                                          TClientDataSet& rows = *MDC().tbStockMov;
                                          rows.First();
                                          for (const QString& serial : serials) {
                                              rows.Edit();
                                              rows.FieldByName(u"NRO_SERIE"_qs)->SetAsString(serial);
                                              rows.Post();
                                              rows.Next();
                                          }
                                          qobject_cast<TdlgCbteSeriales*>(s)->acOk()->Execute();
                                      });
                       // A line dialog still on screen means the line was not taken. If no new box
                       // appeared, the result is "(refused)", so a silent refusal cannot pass for
                       // success. The cancel asks for confirmation, which is answered Yes
                       // beforehand, and closing the line lets the modal call return.
                       if (line.isVisible()) {
                           refusal = boxes.boxes.size() > before ? boxes.boxes.last().text : u"(refused)"_qs;
                           boxes.answers = {mrYes};
                           line.acCancel()->Execute();
                       }
                   });
        return refusal;
    }

    // Null until open() is called, and again after a test resets it.
    OpenDialogPtr<TdlgCbteStockAjuste> dialog;
};

// With the keyboard alone: the article's code and Enter, the cost and Enter,
// the quantity and Enter take the line; the deposits' existence is only shown.
// The cost reads as a price in the box and in the voucher's lines.
TEST_F(CustomCbteStockMovTest, TheClerkTypesTheLineWithEnterAlone)
{
    open();
    dialog->UpdateActions();
    DriveModal([&] { dialog->acInsArt->trigger(); },
               [](QWidget* w) { return qobject_cast<TdlgCbteStkDet*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& line = *qobject_cast<TdlgCbteStkDet*>(w);
                   auto* code = line.frmArticulo().Widget()->findChild<QLineEdit*>(u"edCodArt"_qs);
                   ASSERT_NE(code, nullptr);
                   code->setFocus();
                   QTest::keyClicks(code, u"MATE01"_qs);
                   QTest::keyClick(code, Qt::Key_Return);
                   // No box is given the focus here. The loop types into whichever box has it, so
                   // Enter must have led from the code to the cost and from the cost to the
                   // quantity.
                   for (const QString& typed : {u"1500"_qs, u"12"_qs}) {
                       QWidget* box = QApplication::focusWidget();
                       ASSERT_TRUE(box == line.edCosto || box == line.edCant)
                           << (box ? box->objectName().toStdString() : std::string("nada"));
                       // Selecting everything makes the typed text replace what the box already
                       // shows.
                       QTest::keySequence(box, QKeySequence::SelectAll);
                       QTest::keyClicks(box, typed);
                       if (box == line.edCant) {
                           // Checked from the quantity box, once the cost has been left and the
                           // typed 1500 has been formatted.
                           EXPECT_EQ(line.edCosto->text(), u"$ 1.500,0000"_qs);
                       }
                       QTest::keyClick(box, Qt::Key_Return);
                   }
                   EXPECT_FALSE(line.isVisible()) << lastBoxText().toStdString();
                   // Closes a line that was not taken, so that the modal call can return and the
                   // test can report it.
                   if (line.isVisible())
                       line.acCancel()->Execute();
               });
    ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(MDC().tbCbteDet->FieldByName(u"PR_FINAL_DR"_qs)->AsCurrency(), Currency::fromInt(1500));
    EXPECT_EQ(MDC().tbCbteDet->FieldByName(u"CANT"_qs)->AsCurrency(), Currency::fromInt(12));
    const GridTableView& lines = *dialog->tvCbteDet;
    EXPECT_EQ(lines.model()->index(0, lines.ColumnByFieldName(u"PR_NETO"_qs)).data().toString(), u"$ 1.500,0000"_qs);
}

TEST_F(CustomCbteStockMovTest, TheMenuOpensTheStockVouchers)
{
    // Registration has to come before the lookups; a window that cannot be found by its name comes
    // back as null.
    RegisterStockVoucherWindows();
    for (const char* name : {"TdlgCbteStockInicial", "TdlgCbteStockAjuste", "TdlgCbteRemitoInt", "TwndArtStkCbtes"})
        EXPECT_NE(FindWindowClass(QString::fromLatin1(name)), nullptr) << name;
}

// Each line takes the deposit's existence out and puts its quantity in;
// serial goods move each number on its own; goods that keep no stock move
// nothing. A deleted line leaves the total.
TEST_F(CustomCbteStockMovTest, EachLineSetsTheExistenceOfItsDepositByItsMovements)
{
    // Turns the mates into goods that keep no stock, which is what the last case relies on when it
    // expects no movements.
    exec(u"UPDATE MERCADERIA SET STOCK = 'N' WHERE ART_ID = ?"_qs, {Mate});
    open();
    ASSERT_EQ(dialog->DepID(), DepositoCentral);
    EXPECT_TRUE(dialog->cbDepositos->Box()->isEnabled()) << "the branch is his too";
    const struct
    {
        // Yerba has 100 in the deposit, so stating 5 moves -100 and 5, while stating 0 moves only
        // -100, with no row for a zero quantity. The second Yerba line takes out 100 again,
        // because the first one is not saved yet. For the phones, the two serials held go out and
        // the three typed come in, five movements of one unit each.
        int article;
        const char* cant;
        QStringList serials;
        QStringList moved;
        QString cost;
    } cases[] = {
        {Yerba, "5", {}, {u"-100"_qs, u"5"_qs}, u"1,005"_qs},
        {Yerba, "0", {}, {u"-100"_qs}, {}},
        {Celular, "3", {u"N-1"_qs, u"N-2"_qs, u"N-3"_qs},
         {u"-1 A15-0001"_qs, u"-1 A15-0003"_qs, u"1 N-1"_qs, u"1 N-2"_qs, u"1 N-3"_qs},
         {}},
        {Mate, "2", {}, {}, {}},
    };
    for (const auto& c : cases) {
        // An empty refusal means the line was taken. The movements are read right after each line,
        // while it is the one just added.
        EXPECT_EQ(addLine(c.article, QString::fromLatin1(c.cant), c.serials, c.cost), QString());
        EXPECT_EQ(lineMovements(), c.moved) << c.article << " x " << c.cant;
    }
    // At 1.005 a kilo, 5 kilos are 5.03 (half away from zero).
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    // Yerba appears in two lines, so the quantity is needed to find the one with a cost.
    ASSERT_TRUE(lines.Locate(u"ART_ID;CANT"_qs, Variant::arrayOf({Yerba, 5})));
    EXPECT_EQ(lines.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"5.03"_qs));
    EXPECT_EQ(lines.FieldByName(u"DEP_ID"_qs)->AsInteger(), DepositoCentral);

    TClientDataSet& header = *MDC().tbCbte;
    const Currency total = header.FieldByName(u"IMPORTE"_qs)->AsCurrency();
    EXPECT_EQ(total, lines.SumField(u"IMPORTE"_qs));
    // Besides finding the amount, this makes the phones' line the current one, which is the line
    // the delete action removes below.
    ASSERT_TRUE(lines.Locate(u"ART_ID"_qs, Celular));
    const Currency phones = lines.FieldByName(u"IMPORTE"_qs)->AsCurrency();
    // With a zero amount the total would be the same before and after the deletion, and the check
    // would prove nothing.
    ASSERT_FALSE(phones.isZero());
    dialog->UpdateActions();
    dialog->acDelArt->trigger();
    EXPECT_EQ(header.FieldByName(u"IMPORTE"_qs)->AsCurrency(), total - phones);
    // The footer repeats the header's total in a single row, and must follow the deletion as well.
    TFBClientDataSet& pie = *MDC().tbCbtePie;
    ASSERT_EQ(pie.RecordCount(), 1);
    EXPECT_EQ(pie.FieldByName(u"TEXTO"_qs)->AsString(), u"Total"_qs);
    EXPECT_EQ(pie.FieldByName(u"IMPORTE"_qs)->AsCurrency(), total - phones);
}

// Saved, the deposit holds what each line says, serial goods by the numbers
// typed; the other deposit keeps its own.
TEST_F(CustomCbteStockMovTest, TheSavedAdjustmentLeavesTheDepositWithTheStatedQuantity)
{
    // Read before the voucher is saved, to compare the branch's stock afterwards.
    const double branch = stock(Mate, DepositoFilial);
    open();
    EXPECT_EQ(addLine(Mate, u"30"_qs), QString());
    EXPECT_EQ(addLine(Celular, u"1"_qs, {u"A15-7401"_qs}), QString());
    EXPECT_EQ(dialog->ok(), QString());
    // The quantity is stated, not added: the previous existence goes out and 30 comes in, so the
    // result does not depend on what was there.
    EXPECT_EQ(stock(Mate, DepositoCentral), 30);
    EXPECT_EQ(stock(Mate, DepositoFilial), branch);
    EXPECT_EQ(stock(Celular, DepositoCentral), 1);
    EXPECT_EQ(scalar(u"SELECT SUM(CANT_MOV) FROM STOCK_MOV WHERE NRO_SERIE = 'A15-7401'"_qs).toInt(), 1);
    const int cbte = lastCbte();
    // Two movements for the mates, the old existence out and 30 in, and three for the phones, two
    // held serials out and the new one in, make 5.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM STOCK_MOV m JOIN CBTE_DET d ON d.CBTEDET_ID = m.CBTEDET_ID "
                     "WHERE d.CBTE_ID = ? AND m.DEP_ID = ?"_qs,
                     {cbte, DepositoCentral})
                  .toInt(),
              5);
}

// The date typed after the lines were added is the voucher's and the day its
// goods move, whether the clerk leaves the box or presses F10 in it; a date
// that is none is refused before the question, and the voucher stays whole.
TEST_F(CustomCbteStockMovTest, TheVouchersDateTypedAfterTheLinesIsTheDayItsGoodsMove)
{
    // An empty refusal marks a date that must be saved. With tab set, the box is left first;
    // otherwise F10 is pressed with the cursor still in it, so the date has to be taken up without
    // the box losing the focus.
    const struct
    {
        const char* typed;
        bool tab;
        const char16_t* refusal;
    } cases[] = {{"03/11/2026", true, u""},
                 {"04/11/2026", false, u""},
                 {"31/02/2026", false, u"Fecha: ingrese una fecha (dd/mm/aaaa)."},
                 {"18/12/2026-2", true, u"Fecha: ingrese una fecha (dd/mm/aaaa)."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        open();
        const int before = lastCbte();
        EXPECT_EQ(addLine(Yerba, u"5"_qs), QString());
        // Back from the line dialog, as the window manager gives it back.
        dialog->activateWindow();
        // Focus and key handling depend on the active window, so typing waits until the voucher
        // has it back from the line dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        typeQuantity(dialog->edFecEmision, typed);
        // Taken just before the key, so the boxes from this index on are the ones the key caused.
        const qsizetype shown = boxes.boxes.size();
        dialog->UpdateActions();
        QTest::keyClick(dialog->edFecEmision, c.tab ? Qt::Key_Tab : Qt::Key_F10);
        // Tab alone does not save. If leaving the box raised no message, F10 follows, sent to the
        // widget that now has the focus, or to the voucher itself when the focus is not inside it.
        // If Tab already brought a refusal, F10 is not pressed.
        if (c.tab && boxes.boxes.size() == shown) {
            QWidget* typing = QApplication::focusWidget();
            QTest::keyClick(typing && typing->window() == dialog.get() ? typing : dialog.get(), Qt::Key_F10);
        }
        const QString refusal = QString::fromUtf16(c.refusal);
        if (!refusal.isEmpty()) {
            EXPECT_EQ(lastBoxText(), refusal);
            // Looks only at the boxes shown since the key, and none of them may be the question
            // that confirms the issue.
            EXPECT_TRUE(std::none_of(boxes.boxes.begin() + shown, boxes.boxes.end(),
                                     [](const RecordingMessageBoxes::Box& box) {
                                         return box.text.startsWith(u"Confirma la emisión de: "_qs);
                                     }));
            // The refused text stays in the box as typed, the line is still there and no voucher
            // was stored.
            EXPECT_EQ(dialog->edFecEmision->text(), typed);
            EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
            EXPECT_EQ(lastCbte(), before);
        } else {
            ASSERT_GT(boxes.boxes.size(), shown);
            // The first box after the key is the question, and it must already show the newly
            // typed date.
            EXPECT_TRUE(boxes.boxes[shown].text.contains(u"Fecha: "_qs + typed)) << boxes.boxes[shown].text.toStdString();
            // Ends the dialog with mrOk before the new voucher is looked for.
            if (dialog->ModalResult() == mrOk)
                static_cast<QDialog*>(dialog.get())->done(mrOk);
            const int cbte = lastCbte();
            ASSERT_NE(cbte, before);
            // Turns 03/11/2026 into 2026-11-03, the form the stored date begins with; left(10)
            // drops anything after the day.
            const QString day = QDate::fromString(typed, u"dd/MM/yyyy"_qs).toString(Qt::ISODate);
            EXPECT_EQ(scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toString().left(10), day);
            // The days of its movements, first and last, and how many there are.
            EXPECT_EQ(scalar(u"SELECT MIN(substr(m.FEC_MOV, 1, 10)) || ' ' || MAX(substr(m.FEC_MOV, 1, 10)) || ' ' "
                             "|| COUNT(*) FROM STOCK_MOV m JOIN CBTE_DET d ON d.CBTEDET_ID = m.CBTEDET_ID "
                             "WHERE d.CBTE_ID = ?"_qs,
                             {cbte})
                          .toString(),
                      day + u' ' + day + u" 2"_qs);
        }
        dialog->finish();
        dialog.reset();
    }
}

// F10 on a voucher without articles is refused before the question, and
// no number is taken.
TEST_F(CustomCbteStockMovTest, AVoucherWithoutArticlesIsRefusedBeforeTheQuestion)
{
    open();
    const int before = lastCbte();
    const qsizetype shown = boxes.boxes.size();
    dialog->UpdateActions();
    QTest::keyClick(dialog.get(), Qt::Key_F10);
    // Exactly one box, the refusal, means that the question was not asked either before or after
    // it.
    ASSERT_EQ(boxes.boxes.size(), shown + 1);
    EXPECT_EQ(lastBoxText(), u"Debe cargar al menos un artículo para generar el comprobante."_qs);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(lastCbte(), before);
}

// What a line refuses keeps the line dialog open and adds nothing.
TEST_F(CustomCbteStockMovTest, BadQuantitiesStayInTheLine)
{
    open();
    // The fractional quantity is typed without serials, so its refusal has to come from the line
    // before the serial dialog opens. In the last case two units get one serial, which leaves the
    // second row blank and the line refused.
    const struct
    {
        int article;
        const char* cant;
        QStringList serials;
        const char16_t* refusal;
    } cases[] = {{Yerba, "-1", {}, u"No se admiten cantidades negativas."},
                 {Celular, "1,5", {}, u"La cantidad de un artículo con Nros. de Serie debe ser entera."},
                 {Celular, "2", {u"N-9"_qs}, u"Debe ingresar el número de serie del artículo."}};
    // All cases run on the same voucher: addLine cancels each refused line, so the next case
    // starts from a closed line dialog.
    for (const auto& c : cases)
        EXPECT_EQ(addLine(c.article, QString::fromLatin1(c.cant), c.serials), QString::fromUtf16(c.refusal)) << c.cant;
    EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 0);
}

// One deposit at the computer is chosen and fixed; none refuses the lines
// before any is entered, so no line moves stock nowhere.
TEST_F(CustomCbteStockMovTest, TheDepositComesFromTheUsersDepositsAtTheComputer)
{
    // Leaves the administrator only the central deposit, before the voucher opens and works out
    // which deposits to offer.
    exec(u"DELETE FROM PC_USR_DEP WHERE DEP_ID = ? AND USR_ID = (SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin')"_qs,
         {DepositoFilial});
    open();
    EXPECT_EQ(dialog->DepID(), DepositoCentral);
    EXPECT_FALSE(dialog->cbDepositos->Box()->isEnabled());
    dialog->finish();
    dialog.reset();

    // With the first voucher closed, the remaining deposits are removed and a new voucher is
    // opened to meet the change.
    exec(u"DELETE FROM PC_USR_DEP WHERE USR_ID = (SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin')"_qs);
    open();
    // -1 stands for no deposit chosen.
    EXPECT_EQ(dialog->DepID(), -1);
    dialog->UpdateActions();
    dialog->acInsArt->trigger();
    EXPECT_EQ(lastBoxText(), u"Debe seleccionar un depósito."_qs);
    // Passes both when the lines dataset was never opened and when it is open without rows;
    // IsEmpty is asked only of an open one.
    EXPECT_FALSE(MDC().tbCbteDet->Active() && !MDC().tbCbteDet->IsEmpty());
}

} // namespace CustomCbteStockMovTests
