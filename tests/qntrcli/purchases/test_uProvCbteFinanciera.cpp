/*
 * Drives the providers' financial debit and credit notes through their dialogs and checks both
 * what the clerk sees and what is stored. A test opens one note with runDebitNote() or
 * runCreditNote(), fills it through the fixture's helpers and the data sets of MDC(), and acts
 * with keys, actions or pressOk(). The saved rows are then read back by SQL after the run. Credit
 * note tests first store pending vouchers, since these are what the note is imputed to. The issue
 * date has to be set before the pending page is used, because it decides which vouchers that page
 * shows.
 */
#include "ProvFacturaFixture.h"

#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/purchases/uProvCbteNCFinanciera.h"
#include "qntrcli/purchases/uProvCbteNDFinanciera.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QPushButton>
#include <QTest>
#include "vcl/ComboBoxes.h"

#include <gtest/gtest.h>

namespace ProvCbteFinancieraTests {

using OpenNDFinanciera = OpenProvCbte<TdlgProvCbteNDFinanciera>;
using OpenNCFinanciera = OpenProvCbte<TdlgProvCbteNCFinanciera>;

// Holds one form of each note for a test, and the helpers that fill them. The forms are created
// closed: a test opens the one it needs through its run method.
class ProvCbteFinancieraTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        debitNote = CreateUnownedForm<OpenNDFinanciera>();
        creditNote = CreateUnownedForm<OpenNCFinanciera>();
    }
    // The forms were built on what the fixture's SetUp() prepared, so they go first, in reverse
    // order of creation, and the fixture comes down last.
    void TearDown() override
    {
        creditNote.reset();
        debitNote.reset();
        ProvFacturaFixture::TearDown();
    }

    // A failed ASSERT inside act leaves only the lambda, so finish() still runs and so does the
    // rest of the test after this call. That is why the tests check the saved id again before
    // reading by it.
    void runDebitNote(const std::function<void(OpenNDFinanciera&)>& act)
    {
        debitNote->open(61);
        act(*debitNote);
        debitNote->finish();
    }
    // The provider, the account condition and the provider's number.
    static void header(TdlgProvFactura& shown, int number)
    {
        shown.frmProveedor->SetProvID(Distribuidora);
        // Condition 2 is on account and 1 is cash. Here it goes straight into the field, without
        // the combo box and its handler that creditNoteOf100() uses.
        field(MDC().tbCbte, "COND_VTA_ID")->SetAsInteger(2);
        field(MDC().tbCbte, "REGISTRO_FISCAL")->SetAsString(u"N"_qs);
        field(MDC().tbCbte, "CBTE_PTOVTA")->SetAsInteger(8);
        field(MDC().tbCbte, "CBTE_NRO")->SetAsInteger(number);
    }
    void runCreditNote(const std::function<void(OpenNCFinanciera&)>& act)
    {
        creditNote->open(60);
        act(*creditNote);
        creditNote->finish();
    }
    // A voucher Don Tito is owed on, one line, with its balance whole.
    int pendingInvoice(int number, const char* amount, const char* venc)
    {
        // An account of Don Tito's own is looked up, the lowest if there are several, so that the
        // voucher hangs from a real account and not from a fixed id.
        const QVariant account = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?"_qs, {donTito});
        // The amount is bound twice, as IMPORTE and as SALDO, so nothing of the voucher is paid
        // yet. It travels as text, which keeps its decimals exact. The issue date is fixed at
        // 1/4/2024, before the note's, and only the due date varies between tests.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, "
             "FEC_VENC, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, DISCRIMINA_IVA, USR_ID, PRC_ID) "
             "VALUES (116, 1, 1, ?, ?, '2024-04-01', '2024-04-01', ?, 1, ?, 'C', ?, ?, 2, 'N', "
             "(SELECT MIN(USR_ID) FROM USUARIOS), 16)"_qs,
             {account, donTito, QString::fromLatin1(venc), number, QString::fromLatin1(amount),
              QString::fromLatin1(amount)});
        // The highest id is the voucher just inserted, as long as ids grow and nothing else
        // inserts in between.
        const int cbte = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        // The single line carries the same amount as its header in price, balance and total, with
        // quantity 1, so header and lines agree on what is owed. Code, description and class are
        // copied from the article.
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, IMPORTE, "
             "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, '1', ?, ?, ?, ?, ART_CLASIF_ID FROM ARTICULOS "
             "WHERE ART_ID = ?"_qs,
             {cbte, QString::fromLatin1(amount), QString::fromLatin1(amount), QString::fromLatin1(amount),
              QString::fromLatin1(amount), Yerba});
        return cbte;
    }
    // Don Tito on account, with the CAI of its paper, one concept of 100.
    void creditNoteOf100(OpenNCFinanciera& shown, int number)
    {
        shown.frmProveedor->SetProvID(donTito);
        // The handler is called explicitly after the value, so the note reacts to the condition
        // whether or not setting it from code raises the event.
        shown.cbCondVta->SetEditValue(2);
        shown.cbCondVtaPropertiesEditValueChanged();
        TFBClientDataSet& cbte = *MDC().tbCbte;
        field(&cbte, "REGISTRO_FISCAL")->SetAsString(u"N"_qs);
        field(&cbte, "CBTE_PTOVTA")->SetAsInteger(4);
        field(&cbte, "CBTE_NRO")->SetAsInteger(number);
        // This date splits the tests' vouchers: those due on 30/4 or 5/5 are within the due date
        // filter, those due on 30/6 are beyond it until ctrlF() lifts it.
        field(&cbte, "FEC_EMISION")->SetAsDateTime(TDateTime::encodeDate(2024, 5, 10));
        field(&cbte, "CAE")->SetAsString(u"61234567890123"_qs);
        field(&cbte, "CAE_FEC_VENC")->SetAsDateTime(TDateTime::encodeDate(2027, 1, 31));
        addLine(shown, Yerba, "100");
    }
    // Focuses the pending voucher of the number and presses the key on the grid.
    static void pressOn(OpenNCFinanciera& shown, int number, Qt::Key key)
    {
        // Locate makes the voucher the current record, which is the one the key acts on. If it
        // isn't found, the ASSERT leaves only this helper and the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_NRO"_qs, number));
        QTest::keyClick(shown.tvCbtes, key);
    }
    // A shortcut reaches its action only in an active window and while the action is enabled, so
    // the window is activated and the actions refreshed before the key is sent.
    static void ctrlF(OpenNCFinanciera& shown)
    {
        shown.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        shown.UpdateActions();
        QTest::keyClick(shown.tvCbtes, Qt::Key_F, Qt::ControlModifier);
    }
    // Answers -1 when the voucher isn't in the data set, so that a missing one can't pass for one
    // with 0 imputed. Like pressOn(), it moves the current record.
    static double imputed(int number)
    {
        return MDC().tbCbteSaldos->Locate(u"CBTE_NRO"_qs, number)
                   ? field(MDC().tbCbteSaldos, "MONTO_IMPUT")->AsCurrency().toDouble()
                   : -1;
    }
    static QStringList offeredConditions(TdlgProvFactura& shown)
    {
        QStringList offered;
        for (int i = 0; i < shown.cbCondVta->count(); ++i)
            offered << shown.cbCondVta->itemText(i);
        return offered;
    }

    TFormPtr<OpenNDFinanciera> debitNote;
    TFormPtr<OpenNCFinanciera> creditNote;
};

// On a screen of 1366 x 768 the notes open whole, their buttons in sight
// below the title bar, their concepts in rows enough to work on, with the
// taxes' button captioned as each note calls it; the debit note, whose values'
// page holds nothing, numbers its note's page 1.
TEST_F(ProvCbteFinancieraTest, TheNotesFitAScreenOf768RowsAndNameTheirTaxesButton)
{
    // 20 of the 768 rows are kept for the title bar, which leaves 748. The size hint compared with
    // it doesn't include the window's frame.
    constexpr int ScreenRowsBelowTheTitle = 768 - 20;
    runCreditNote([&](OpenNCFinanciera& shown) {
        EXPECT_LE(shown.minimumSizeHint().height(), ScreenRowsBelowTheTitle);
        EXPECT_GE(lineRowsInSight(shown), 5);
        EXPECT_EQ(shown.btnImptosPerceps->text(), u"Impuestos / Percepciones :"_qs);
    });
    runDebitNote([&](OpenNDFinanciera& shown) {
        EXPECT_LE(shown.minimumSizeHint().height(), ScreenRowsBelowTheTitle);
        EXPECT_GE(lineRowsInSight(shown), 5);
        EXPECT_EQ(shown.btnImptosPerceps->text(), u"Impuestos / Percepc. :"_qs);
        // Pages() also lists the pages whose tab is hidden, so these are skipped: what counts is
        // the numbering the clerk reads.
        QStringList tabs;
        for (TTabSheet* page : shown.pcCbteFooter()->Pages())
            if (page->TabVisible())
                tabs << page->Caption();
        EXPECT_EQ(tabs, QStringList{u"&1. Nota"_qs});
    });
}

// Goes through NewCbte(), the way in from the menu, and not through the fixture's own form.
// DriveModal makes the call, recognises the dialog by its class and acts on it while the call is
// still waiting for its result.
TEST_F(ProvCbteFinancieraTest, TheMenuOpensTheDebitNoteWithoutDepositDiscountOrCash)
{
    RegisterPurchasesWindowClasses();
    ASSERT_NE(FindWindowClass(u"TdlgProvCbteNDFinanciera"_qs), nullptr);
    ASSERT_NE(FindWindowClass(u"TdlgProvCbteNCFinanciera"_qs), nullptr);
    // Starts at a value that is no modal result, so a dialog that never opened can't be taken for
    // a cancelled one.
    int modal = -1;
    DriveModal([&] { modal = TdlgProvCbteNDFinanciera::NewCbte(61); },
               [](QWidget* window) { return qobject_cast<TdlgProvCbteNDFinanciera*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& shown = *qobject_cast<TdlgProvCbteNDFinanciera*>(window);
                   EXPECT_EQ(shown.PrcID, 61);
                   EXPECT_FALSE(shown.cbDepositos->isVisibleTo(&shown));
                   EXPECT_FALSE(shown.pnlDtoRgo->isVisibleTo(&shown));
                   const QStringList offered = offeredConditions(shown);
                   // An empty list would also lack cash, so the list is first shown to hold
                   // something.
                   EXPECT_FALSE(offered.isEmpty());
                   EXPECT_FALSE(offered.join(u'|').contains(u"Contado"_qs)) << offered.join(u'|').toStdString();
                   shown.acClose()->Execute();
               });
    EXPECT_EQ(modal, mrCancel);
    // The ordinary invoice is the control: it does offer cash, so its absence above comes from the
    // note and not from the stored conditions.
    run(16, [&](OpenProvFactura& invoice) {
        EXPECT_TRUE(offeredConditions(invoice).join(u'|').contains(u"Contado"_qs)) << "the invoice still offers cash";
    });
}

// A hand-typed perception stays through a later line change, and the note
// is owed whole on the provider's account, moving no stock.
TEST_F(ProvCbteFinancieraTest, ADebitNoteKeepsItsTypedPerceptionAndIsOwedWhole)
{
    // The sum of movements is taken before the note and compared after it, so movements already
    // stored don't matter. COALESCE gives 0 for an article that has none.
    const double stock = scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ?"_qs, {Mate}).toDouble();
    runDebitNote([&](OpenNDFinanciera& shown) {
        header(shown, 501);
        addLine(shown, Mate, "100");
        // The third argument must be an id the server knows: the refusal test passes 9999 in its
        // place and gets "no existe". The last one is the amount.
        typedRow(shown, 1, 3, "3");
        addLine(shown, Mate, "50");
        EXPECT_TRUE(footerRows().join(u' ').contains(u"*1:"_qs)) << footerRows().join(u' ').toStdString();
        // The lines make 100 + 50 = 150, VAT at 21% adds 31.50 and the typed perception 3, which
        // gives 184.50. A perception lost on adding the second line would leave 181.50.
        EXPECT_EQ(importe(), money("184.50")) << "150 plus VAT and the perception";
        EXPECT_TRUE(pressOk(shown).startsWith(u"Confirma la emisión de: Nota de débito financiera"_qs));
    });
    // MAX gives null when there is no such note, and toInt() turns it into 0, which the next line
    // rejects. The number 501 then proves that the row is this test's note.
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 161"_qs).toInt();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 501);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 184.5);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 184.5);
    // One perception was typed, and exactly one footer row carries the mark.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND DEL = 'S'"_qs, {saved}).toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ?"_qs, {Mate}).toDouble(),
                     stock);
}

// A note without concepts is refused before anything is sent; one the
// server refuses keeps the clerk's note whole.
TEST_F(ProvCbteFinancieraTest, ARefusedDebitNoteKeepsTheDialogAndItsData)
{
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    runDebitNote([&](OpenNDFinanciera& shown) {
        header(shown, 502);
        EXPECT_EQ(pressOk(shown), u"Debe cargar al menos un concepto para generar el comprobante."_qs);
        EXPECT_TRUE(shown.isVisible());
        addLine(shown, Mate, "100");
        // The id 9999 passes the dialog's own checks and is refused on saving, which takes the
        // test to the second kind of refusal.
        typedRow(shown, 1, 9999, "3");
        // The footer is copied before OK is pressed, so the comparison below shows that the
        // refusal neither dropped nor recomputed a row.
        const QStringList footer = footerRows();
        const QString refusal = pressOk(shown);
        EXPECT_TRUE(refusal.contains(u"no existe"_qs)) << refusal.toStdString();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        EXPECT_EQ(footerRows(), footer);
        EXPECT_EQ(field(MDC().tbCbte, "CBTE_NRO")->AsInteger(), 502);
        EXPECT_EQ(shown.frmProveedor->ProvID(), Distribuidora);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before);
}

// "+" lays what is left of the note over the focused voucher; once the note
// is wholly imputed it lays nothing. The save lowers both balances.
TEST_F(ProvCbteFinancieraTest, ACreditNoteImputedWithPlusLowersThePendingBalances)
{
    // The amounts are chosen around the note's total, which must be above 60 and below 60 + 70 =
    // 130. The first voucher is then covered whole and the second in part. With a total of 121,
    // for example, they would take 60 and 61, leaving 9 pending on the second.
    const int first = pendingInvoice(9001, "60.00", "2024-04-30");
    const int second = pendingInvoice(9002, "70.00", "2024-05-05");
    const int later = pendingInvoice(9003, "10.00", "2024-06-30");
    double total = 0;
    runCreditNote([&](OpenNCFinanciera& shown) {
        creditNoteOf100(shown, 601);
        total = importe().toDouble();
        ASSERT_GT(total, 60);
        ASSERT_LT(total, 130);
        shown.pcDetalle->SetActivePage(shown.tsCbtes);
        ASSERT_TRUE(MDC().tbCbteSaldos->Active());
        EXPECT_EQ(visibleHeaders(*shown.tvCbtes),
                  (QStringList{u"Comprobante"_qs, u"Fec. Emisión"_qs, u"Fec. Imput."_qs, u"Fec. Venc."_qs,
                               u"Importe"_qs, u"Saldo Neto"_qs, u"Recargo"_qs, u"Descuento"_qs, u"Saldo Final"_qs,
                               u"Monto Imput."_qs}));
        expectWholeTexts(*shown.tvCbtes, "CbteDscr");
        // The order matters: 9001 takes its whole balance of 60 first, and 9002 gets only what the
        // note has left, total - 60.
        pressOn(shown, 9001, Qt::Key_Plus);
        pressOn(shown, 9002, Qt::Key_Plus);
        expectWholeTexts(*shown.tvCbtes, "CbteDscr");
        EXPECT_DOUBLE_EQ(imputed(9001), 60);
        EXPECT_DOUBLE_EQ(imputed(9002), total - 60);
        EXPECT_EQ(shown.edSaldo->text().remove(u'$').trimmed(), u"0,00"_qs);
        // 9003 is due on 30/6, after the note's issue date, so the filter has to be lifted before
        // the key can be pressed on it.
        ctrlF(shown);
        pressOn(shown, 9003, Qt::Key_Plus);
        EXPECT_DOUBLE_EQ(imputed(9003), 0) << "nothing is left to lay";
        // Minus gives the voucher's part back to the note, and the next plus lays the same amount
        // again, so the note is saved wholly imputed.
        pressOn(shown, 9002, Qt::Key_Minus);
        EXPECT_DOUBLE_EQ(imputed(9002), 0);
        pressOn(shown, 9002, Qt::Key_Plus);
        const QString asked = pressOk(shown);
        EXPECT_TRUE(asked.startsWith(u"Confirma la emisión de: Nota de crédito financiera"_qs)) << asked.toStdString();
    });
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 160"_qs).toInt();
    ASSERT_GT(saved, 0);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 0);
    // Plus was pressed on three vouchers, but 9003 got 0 and leaves no row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 2);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {first}).toDouble(), 0);
    // What is left of the second voucher is 70 - (total - 60), that is 130 - total. The tolerance
    // covers the subtraction in floating point.
    EXPECT_NEAR(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {second}).toDouble(), 130 - total, 0.001);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {later}).toDouble(), 10);
}

// Only vouchers due by the issue date show until Ctrl+F lifts the filter;
// cash asked of an imputed note and refused keeps the account and its
// imputations; nothing imputed leaves the whole note as its balance.
TEST_F(ProvCbteFinancieraTest, TheDueDateFilterTheConditionQuestionAndAnUnimputedNote)
{
    pendingInvoice(9011, "60.00", "2024-04-30");
    pendingInvoice(9012, "10.00", "2024-06-30");
    double total = 0;
    runCreditNote([&](OpenNCFinanciera& shown) {
        creditNoteOf100(shown, 602);
        total = importe().toDouble();
        shown.pcDetalle->SetActivePage(shown.tsCbtes);
        // Counts the rows of the grid's model, which is what the clerk sees. The test compares two
        // counts and not a fixed number, so other pending vouchers of the provider don't upset it.
        const auto shownRows = [&] { return shown.tvCbtes->model()->rowCount(); };
        const int dueOnly = shownRows();
        ctrlF(shown);
        EXPECT_EQ(shownRows(), dueOnly + 1) << "the voucher due after the issue date";
        pressOn(shown, 9011, Qt::Key_Plus);
        // The answer is queued before the change, because the question is asked while the handler
        // runs.
        boxes.answers << mrNo;
        shown.cbCondVta->SetEditValue(1);
        shown.cbCondVtaPropertiesEditValueChanged();
        EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"El comprobante no acepta imputaciones"_qs));
        // Both the field and the combo box must be back at 2: if only one returned, the screen and
        // the data to be saved would disagree.
        EXPECT_EQ(field(MDC().tbCbte, "COND_VTA_ID")->AsInteger(), 2);
        EXPECT_EQ(shown.cbCondVta->EditValue().toInt(), 2);
        EXPECT_DOUBLE_EQ(imputed(9011), 60);
        // The imputation is taken back so that the note is saved with none, the case the queries
        // below check.
        pressOn(shown, 9011, Qt::Key_Minus);
        EXPECT_TRUE(pressOk(shown).startsWith(u"Confirma la emisión de: Nota de crédito financiera"_qs));
    });
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 160"_qs).toInt();
    EXPECT_NEAR(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), total, 0.001);
    // The lines' balances add up to the note's whole total, taxes included, and not just to the
    // net 100.
    EXPECT_NEAR(scalar(u"SELECT SUM(SALDO) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), total, 0.001);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 0);
}

// A concept deleted after imputing leaves the imputations above the note:
// OK refuses it and keeps the note, its lines and imputations for correction.
TEST_F(ProvCbteFinancieraTest, ACreditNoteImputedAboveItsConceptsIsRefusedAndKept)
{
    // 500 is well above the note's total, so this one voucher takes all of it and the imputed
    // amount equals the total.
    pendingInvoice(9021, "500.00", "2024-04-30");
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    runCreditNote([&](OpenNCFinanciera& shown) {
        creditNoteOf100(shown, 603);
        addLine(shown, Yerba, "50");
        const double total = importe().toDouble();
        shown.pcDetalle->SetActivePage(shown.tsCbtes);
        pressOn(shown, 9021, Qt::Key_Plus);
        EXPECT_DOUBLE_EQ(imputed(9021), total);
        shown.pcDetalle->SetActivePage(shown.tsConceptos);
        shown.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        shown.UpdateActions();
        // The note goes from two lines to one while the imputation stays at the total of both,
        // which is what makes it exceed the concepts. The window is activated and its actions
        // refreshed first so that the shortcut is heard.
        QTest::keyClick(shown.tvCbteDet, Qt::Key_Delete, Qt::ShiftModifier);
        ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        EXPECT_EQ(pressOk(shown),
                  u"El total de imputaciones no puede ser mayor que la suma de los conceptos cargados."_qs);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_DOUBLE_EQ(imputed(9021), total);
        EXPECT_EQ(field(MDC().tbCbte, "CBTE_NRO")->AsInteger(), 603);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before);
}

// In cash the note is settled with values: the pending amount in cash
// makes its total, and it is saved owing nothing.
TEST_F(ProvCbteFinancieraTest, ACreditNoteInCashIsSettledWithItsValues)
{
    double total = 0;
    runCreditNote([&](OpenNCFinanciera& shown) {
        creditNoteOf100(shown, 604);
        // Nothing is imputed yet, so the change to cash goes through without the question that the
        // imputed note gets.
        shown.cbCondVta->SetEditValue(1);
        shown.cbCondVtaPropertiesEditValueChanged();
        ASSERT_NE(shown.frmValores, nullptr);
        ASSERT_FALSE(shown.frmValores->ReadOnly()) << "cash takes values";
        total = importe().toDouble();
        // No value has been loaded yet, so their sum is 0 and can't match the note's total.
        EXPECT_EQ(pressOk(shown), u"El importe de la Nota de Crédito no coincide con la suma de los valores cargados."_qs);
        EXPECT_TRUE(shown.isVisible());
        // The action's enabled state is refreshed by hand, as the test doesn't wait for the
        // application to be idle.
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsertEfvo->Enabled());
        shown.acInsertEfvo->Execute();
        EXPECT_NEAR(shown.frmValores->GetTotalValores().toDouble(), total, 0.001);
        const QString asked = pressOk(shown);
        EXPECT_TRUE(asked.startsWith(u"Confirma la emisión de: Nota de crédito financiera"_qs)) << asked.toStdString();
    });
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 160"_qs).toInt();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(scalar(u"SELECT COND_VTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 0);
    EXPECT_NEAR(scalar(u"SELECT SUM(IMPORTE) FROM CTASMOV WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), total, 0.001);
}

// An imputation above what the server holds as the voucher's balance (it
// was lowered meanwhile) refuses the whole save: no note, no balance moved,
// the clerk's imputations kept.
TEST_F(ProvCbteFinancieraTest, AnImputationAboveTheStoredBalanceRefusesTheWholeSave)
{
    const int pending = pendingInvoice(9031, "60.00", "2024-04-30");
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    runCreditNote([&](OpenNCFinanciera& shown) {
        creditNoteOf100(shown, 605);
        shown.pcDetalle->SetActivePage(shown.tsCbtes);
        pressOn(shown, 9031, Qt::Key_Plus);
        EXPECT_DOUBLE_EQ(imputed(9031), 60);
        // Another clerk's receipt paid 30 of it meanwhile.
        exec(u"UPDATE CBTES SET SALDO = '30.00' WHERE CBTE_ID = ?"_qs, {pending});
        // The line's balance is lowered along with the header's, so that the stored voucher still
        // agrees with itself and only the dialog's copy is out of date.
        exec(u"UPDATE CBTE_DET SET SALDO = '30.00' WHERE CBTE_ID = ?"_qs, {pending});
        const QString refusal = pressOk(shown);
        // Only the confirmation is ruled out: the wording of the refusal isn't fixed here.
        EXPECT_FALSE(refusal.startsWith(u"Confirma"_qs)) << refusal.toStdString();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_DOUBLE_EQ(imputed(9031), 60) << "the imputation stays for correction";
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before);
    // 30 is what the other receipt left. Had the imputation of 60 been applied, the balance would
    // be -30.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {pending}).toDouble(), 30);
}

} // namespace ProvCbteFinancieraTests
