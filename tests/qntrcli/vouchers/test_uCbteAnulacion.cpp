/*
 * Drives the annulment and the reversal of vouchers through the client's browser window and
 * dialogs, with the engine fixture's database behind them. A test adds vouchers or picks
 * authorised ones from the demo data, opens the browser on a date range, puts the list's cursor on
 * a voucher and then runs the action. The outcome is judged from the voucher's state in the
 * database, the list and the message boxes recorded, whose texts are compared in order. The list
 * must be opened before a voucher can be selected, and opened again for vouchers added later.
 * Modal dialogs are worked by a callback while the call that opened them is still running.
 */
#include "qntrcli/vouchers/uCbteAnulacion.h"

#include "VoucherEngineFixture.h"
#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uCbteAnulExcept.h"
#include "qntrcli/vouchers/uCliCbtes.h"
#include "qntrcli/vouchers/uFCEAnul.h"
#include "server/CoreSchema.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/CheckBoxes.h"
#include "vcl/Memos.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFont>
#include <QTest>

#include <functional>

namespace CbteAnulacionTests {

// Compared word for word in two tests: a delivery note that carries a code, and a bank deposit
// held in a dataset of its own.
const QString NotRevertible = u"Por el momento, esta opción solo permite revertir facturas de crédito electrónicas, "
                              "notas de débito, recibos y facturas fiscales."_qs;

// The client voucher browser over vouchers of March 2026, with the session's
// user in the annulment group on both sides.
class CbteAnulacionTest : public VoucherEngineFixture
{
protected:
    // The order matters: the groups are stored before the login, the modules are created after it,
    // and SetSessionOnModules comes last, when both the session id and the modules exist.
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the login would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 8})});
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        ::UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
        // The server side reads the groups stored in USUARIOS, the client side this bit. They are
        // separate copies, which is what lets AReversalRefusedForTheRightTellsWhy drop group 8 on
        // the server while the client still offers the action.
        ActivateBit(8, ::UserSession().Grupos);
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdn.reset(CreateDataModule<TMDN>(nullptr));
        md->SetSessionOnModules();
        client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    }
    void TearDown() override
    {
        // Released in the reverse order of creation: the window before the data modules, and both
        // before the base fixture is taken down.
        window.reset();
        mdn.reset();
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    // Adds a voucher of the common client and returns its id, taken as the highest CBTE_ID, so
    // nothing else may insert in between. Point of sale 5, letter A and the date are fixed:
    // insert(1, 901) is the voucher shown as "Factura 5-901-A", and 10 March falls within the
    // default range of consult(). A null cae is stored as NULL, a voucher without code. TAL_ID is
    // left unset.
    int insert(int definition, int number, const QVariant& cae = QVariant(), int state = 1)
    {
        // The definition is bound twice, once as the column's value and once to look up its
        // voucher type in CBTE_DEF, so the two columns agree.
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, CAE, USR_ID) VALUES (?, (SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?), "
             "?, ?, '2026-03-10', 5, ?, 'A', 100, 100, ?, ?)"_qs,
             {definition, definition, state, client, number, cae, ::UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    // Builds a new window each time and drops the previous one, so pointers taken from the old
    // window or its dataset do not outlive a second call. Dates are typed as day/month/year, as a
    // user would.
    void consult(const QString& from = u"01/03/2026"_qs, const QString& to = u"31/03/2026"_qs)
    {
        window = CreateUnownedForm<TwndCliCbtes>();
        window->edDesde->setText(from);
        window->edHasta->setText(to);
        window->Consultar();
    }

    // The demo's authorised vouchers of client 000003: an electronic invoice
    // (definition 8) of the 25th of November 2026 and a MiPyME credit invoice
    // (definition 107) of the 23rd.
    int demoAuthorised(int definition)
    {
        // With no match MIN gives NULL, which becomes 0; callers check for an id above 0 before
        // going on.
        return scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND CAE IS NOT NULL"_qs, {definition}).toInt();
    }
    // The newest note by id. It is read after a reversal to find the note issued, and once more
    // after a refused one to show that no second note was made.
    int lastCreditNote() { return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTETIPO_ID = 3"_qs).toInt(); }

    // The actions are refreshed by hand because a test reads their Enabled state at once, without
    // waiting for the event loop. A failed assertion here leaves this helper but not the test that
    // called it.
    void select(int cbteId)
    {
        ASSERT_TRUE(window->tbCbtes()->Locate(u"CBTE_ID"_qs, cbteId));
        window->UpdateActions();
    }

    // Moves the list's cursor to the voucher when it is found, so a field read right after a
    // successful call belongs to that voucher.
    bool listed(int cbteId) { return window->tbCbtes()->Locate(u"CBTE_ID"_qs, cbteId); }
    // Read from the database, not from the list, so it shows what the server stored. The tests
    // expect 1 for an untouched voucher, 0 once annulled, 14 once reverted and 15 for an annulled
    // credit invoice.
    int state(int cbteId) { return scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt(); }

    // Returns the text of a client-side refusal, or an empty string when nothing is thrown, which
    // then fails the comparison with the expected text. Other kinds of exception pass through and
    // fail the test.
    static QString errorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const ECliError& e) {
            return e.message();
        }
        return {};
    }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDN> mdn;
    TFormPtr<TwndCliCbtes> window;
    RecordingMessageBoxes boxes;
    int client = 0;
};

// No leaves the voucher alone; Yes annuls it and the list, read again in
// place, no longer shows it.
TEST_F(CbteAnulacionTest, AnAnnulmentAsksThenRefreshesTheList)
{
    const int invoice = insert(1, 901);
    consult();
    select(invoice);
    ASSERT_TRUE(window->acCbteAnular->Enabled());

    // One answer is queued and the first question uses it up. The later AnularCbte call has none
    // queued and still annuls, so a question without a queued answer counts as Yes.
    boxes.answers = {mrNo};
    window->acCbteAnular->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"¿ Anula el comprobante: Factura 5-901-A ?"_qs);
    EXPECT_EQ(state(invoice), 1);
    EXPECT_TRUE(listed(invoice));

    EXPECT_TRUE(AnularCbte(invoice, u"¿ Anula?"_qs, *window->tbCbtes(), true));
    EXPECT_EQ(state(invoice), 0);
    EXPECT_FALSE(listed(invoice));
}

// A voucher that a live receipt pays is refused with the receipt listed;
// annulling the receipt there enables the annulment of the voucher itself.
TEST_F(CbteAnulacionTest, ARefusalListsTheBlockingVoucherWhichCanBeAnnulledThere)
{
    const int invoice = insert(1, 902);
    const int receipt = insert(4, 903);
    // The receipt applies 100, the whole amount of the invoice: CBTE_CANCEL_ID is the voucher
    // paid, and the receipt stands in the other two voucher columns. This row is what makes the
    // receipt block the annulment.
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
         "VALUES (?, ?, ?, 100, 1, ?, '2026-03-11')"_qs,
         {receipt, invoice, receipt, client});
    consult();
    select(invoice);

    // The checks in the callback count for nothing if the dialog does not open, so this flag is
    // tested after the modal call returns.
    bool shown = false;
    // The call returns after the dialog closes, and its result is false even though the invoice
    // has been annulled from within the dialog by then: the result tells of the first attempt,
    // which was refused.
    DriveModal([&] { EXPECT_FALSE(AnularCbte(invoice, u"¿ Anula la factura ?"_qs, *window->tbCbtes(), true)); },
               [](QWidget* w) { return qobject_cast<TdlgCbteAnulExcept*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& dialog = *qobject_cast<TdlgCbteAnulExcept*>(w);
                   shown = true;
                   EXPECT_FALSE(dialog.meMsg->toPlainText().trimmed().isEmpty());
                   dialog.UpdateActions();
                   EXPECT_FALSE(dialog.acAnular->Enabled());
                   ASSERT_TRUE(dialog.tbCbteMsg->Locate(u"CBTE_ID"_qs, receipt));
                   EXPECT_EQ(dialog.tbCbteMsg->FieldByName(u"REG_TIPO_ID"_qs)->AsInteger(), 1);
                   // Reads the font of the first column in the grid's current row, so the receipt
                   // must be located before it is called.
                   const auto struck = [&] {
                       const int row = dialog.tvCbteMsg->currentIndex().row();
                       return dialog.tvCbteMsg->DataController()
                           ->index(row, 0)
                           .data(Qt::FontRole)
                           .value<QFont>()
                           .strikeOut();
                   };
                   EXPECT_FALSE(struck());
                   dialog.AnularRow();
                   EXPECT_EQ(state(receipt), 0);
                   // Located again after the annulment, so that the strike-out is read from the
                   // receipt's row wherever the cursor was left.
                   ASSERT_TRUE(dialog.tbCbteMsg->Locate(u"CBTE_ID"_qs, receipt));
                   EXPECT_TRUE(struck());
                   EXPECT_TRUE(dialog.AllAnnulled());
                   EXPECT_TRUE(dialog.acAnular->Enabled());
                   dialog.AnularRow(); // the receipt again: already annulled
                   dialog.acAnular->trigger();
                   EXPECT_EQ(state(invoice), 0);
                   EXPECT_FALSE(dialog.acAnular->Enabled());
                   dialog.acAceptar->trigger();
               });
    EXPECT_TRUE(shown);
    QStringList texts;
    for (const auto& box : boxes.boxes)
        texts.append(box.text);
    // The question about the invoice comes before the refusal, so it appears first, and again when
    // the dialog's own action retries it. The second AnularRow on the receipt adds the notice that
    // it is already annulled, without a question. That makes four boxes: invoice, receipt, notice,
    // invoice.
    EXPECT_EQ(texts, (QStringList{u"¿ Anula la factura ?"_qs, u"¿ Anula el comprobante: Recibo - Común (5-903-A) ?"_qs,
                                  u"El comprobante ya se encuentra Anulado."_qs, u"¿ Anula la factura ?"_qs}));
}

// Only electronic vouchers with a code revert, each refusal before any
// question; a reversal the server does not make says so and passes its error on.
TEST_F(CbteAnulacionTest, AReversalChecksTheVoucherBeforeAsking)
{
    // Three vouchers that stop at different checks: one without a code, one with a code but of a
    // kind that does not revert, and a credit invoice moved to state 19 below, which is refused as
    // accepted. The fourth passes them and reaches the question.
    const int withoutCode = insert(8, 910);
    const int deliveryNote = insert(5, 911, u"70000000000001"_qs);
    const int accepted = insert(107, 912, u"70000000000002"_qs, 1);
    const int electronic = insert(8, 913, u"70000000000003"_qs);
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 19 WHERE CBTE_ID = ?"_qs, {accepted});
    consult();

    select(withoutCode);
    // The action's Enabled state follows the code, not the kind: the delivery note is offered and
    // refused later. RevertirCbte is called directly, so its own check is exercised even where the
    // action is disabled.
    EXPECT_FALSE(window->acFE_CbteAnular->Enabled());
    EXPECT_EQ(errorOf([&] { window->RevertirCbte(); }), u"Esta opción es válida solo para comprobantes con C.A.E."_qs);
    select(deliveryNote);
    EXPECT_TRUE(window->acFE_CbteAnular->Enabled());
    EXPECT_EQ(errorOf([&] { window->RevertirCbte(); }), NotRevertible);
    select(accepted);
    EXPECT_EQ(errorOf([&] { window->RevertirCbte(); }), u"La factura de crédito electrónica esta aceptada."_qs);
    EXPECT_TRUE(boxes.boxes.isEmpty());

    select(electronic);
    // Two boxes precede the exception, the question and the notice of failure, so the caller still
    // receives the server's error after the user has been told.
    EXPECT_THROW(window->RevertirCbte(), Exception);
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].text,
              u"¿ Revierte mediante NC/ND electrónica el comprobante con C.A.E.: Factura electrónica 5-913-A ?"_qs);
    EXPECT_EQ(boxes.boxes[1].text, u"No se pudo realizar la reversión del comprobante electrónico. Consulte el log."_qs);

    // A fiscal receipt of a definition of its own is one of the kinds the refusal names.
    exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
         "VALUES (9270, 1, 27, 1, 'Recibo fiscal electrónico', 104)"_qs);
    const int receipt = insert(9270, 914, u"70000000000005"_qs);
    // The receipt was inserted after the list was read, so the browser is opened again to find it.
    consult();
    select(receipt);
    boxes.boxes.clear();
    // The reversal fails here too, but the question appears, which shows that the check on the
    // kind let the receipt through.
    EXPECT_THROW(window->RevertirCbte(), Exception);
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].text,
              u"¿ Revierte mediante NC/ND electrónica el comprobante con C.A.E.: Recibo fiscal electrónico 5-914-A ?"_qs);
}

// The demo's bank deposit (definition 81) is no voucher a credit note takes
// back, whatever list shows it.
TEST_F(CbteAnulacionTest, ABankDepositIsNotOfferedForReversal)
{
    // An in-memory dataset with the three columns below and no CAE column, so the refusal has to
    // come from the voucher's kind without its code being read.
    TFBClientDataSet deposits;
    deposits.SetNegativeKeys(false);
    deposits.AddField(u"CBTE_ID"_qs, ftInteger);
    deposits.AddField(u"CBTEDEF_ID"_qs, ftInteger);
    deposits.AddField(u"CBTETIPO_ID"_qs, ftSmallint);
    deposits.CreateDataSet();
    deposits.Append();
    deposits.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(1);
    deposits.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(81);
    deposits.FieldByName(u"CBTETIPO_ID"_qs)->SetAsInteger(14);
    deposits.Post();
    EXPECT_EQ(errorOf([&] { RevertirCbteElectr(1, u"¿ Revierte ?"_qs, deposits, false); }), NotRevertible);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// Yes reverts the demo's authorised invoice by a credit note the server
// issues on the electronic book of its letter, and the list shows it
// reverted; asked again, the server refuses it.
TEST_F(CbteAnulacionTest, AnElectronicInvoiceIsRevertedOnceByACreditNote)
{
    const int invoice = demoAuthorised(8);
    ASSERT_GT(invoice, 0);
    // The demo's invoice lies outside the March range that consult() uses by default, so its own
    // day is given.
    consult(u"25/11/2026"_qs, u"25/11/2026"_qs);
    select(invoice);
    ASSERT_TRUE(window->acFE_CbteAnular->Enabled());

    window->acFE_CbteAnular->trigger();
    const int note = lastCreditNote();
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].text,
              u"¿ Revierte mediante NC/ND electrónica el comprobante con C.A.E.: Factura electrónica 8-40-A ?"_qs);
    // The book is reached through the note's TAL_ID. The invoice is 8-40-A, so its note must come
    // from the electronic book of letter A at point of sale 8.
    EXPECT_EQ(scalar(u"SELECT t.DESCRIPCION FROM CBTES c JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID "
                     "WHERE c.CBTE_ID = ?"_qs,
                     {note})
                  .toString(),
              u"Notas de Crédito A electrónicas - Punto de venta 8"_qs);
    EXPECT_EQ(boxes.boxes[1].text,
              u"La reversión del comprobante electrónico fue exitosa. Consulte el CID: %1"_qs.arg(note));
    EXPECT_EQ(state(invoice), 14);
    // This also puts the cursor on the invoice, so the state read next from the list is the
    // invoice's own.
    ASSERT_TRUE(listed(invoice));
    EXPECT_EQ(window->tbCbtes()->FieldByName(u"CBTE_EST_ID"_qs)->AsInteger(), 14);

    boxes.boxes.clear();
    // Called directly instead of through the action, so the exception reaches the test. The
    // question is asked again and the failure comes after it; the newest note is still the first
    // one.
    EXPECT_THROW(window->RevertirCbte(), Exception);
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[1].text, u"No se pudo realizar la reversión del comprobante electrónico. Consulte el log."_qs);
    EXPECT_EQ(lastCreditNote(), note);
}

// A clerk outside the annulment group is told the failure and, after it,
// the server's reason: the right that is missing.
TEST_F(CbteAnulacionTest, AReversalRefusedForTheRightTellsWhy)
{
    const int invoice = demoAuthorised(8);
    ASSERT_GT(invoice, 0);
    // Group 8 is dropped from the stored set alone, and a new login follows so that the server
    // works with the reduced groups. The client's own bit stays set, which keeps the action usable
    // and leaves the refusal to the server.
    exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2})});
    const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
    ::UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
    // The modules still hold the session set in SetUp; they need the new one before the browser is
    // opened.
    md->SetSessionOnModules();
    consult(u"25/11/2026"_qs, u"25/11/2026"_qs);
    select(invoice);
    // Triggered as an action, the reversal does not throw into the test: the exception ends up as
    // a third box, after the question and the notice of failure.
    window->acFE_CbteAnular->trigger();
    QStringList shown;
    for (const auto& box : boxes.boxes)
        shown.append(box.text);
    ASSERT_EQ(shown.size(), 3) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown[1], u"No se pudo realizar la reversión del comprobante electrónico. Consulte el log."_qs);
    EXPECT_TRUE(shown[2].contains(u"grupo de anulaciones"_qs)) << shown[2].toStdString();
    EXPECT_EQ(state(invoice), 1);
}

// An invoice of a definition of its own, as the demo's rent invoice, is
// reverted as any electronic invoice.
TEST_F(CbteAnulacionTest, ARentInvoiceIsRevertedByACreditNote)
{
    const int invoice = insert(8400, 920, u"70000000000004"_qs);
    // insert() leaves the voucher without a book, so one is assigned: the lowest TAL_ID linked to
    // definition 8400 whose letter is A, the letter insert() writes.
    exec(u"UPDATE CBTES SET TAL_ID = (SELECT MIN(t.TAL_ID) FROM TALONARIOS t JOIN TALONARIO_CBTEDEF d "
         "ON d.TAL_ID = t.TAL_ID WHERE d.CBTEDEF_ID = 8400 AND t.LETRA_CBTE = 'A') WHERE CBTE_ID = ?"_qs,
         {invoice});
    consult();
    select(invoice);
    ASSERT_TRUE(window->acFE_CbteAnular->Enabled());

    window->acFE_CbteAnular->trigger();
    const int note = lastCreditNote();
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[1].text,
              u"La reversión del comprobante electrónico fue exitosa. Consulte el CID: %1"_qs.arg(note));
    EXPECT_EQ(state(invoice), 14);
}

// The demo's credit invoice asks for the annulment code and the note, not a
// yes or no; left unticked, it is annulled (not rejected) by a MiPyME credit
// note that carries the text typed.
TEST_F(CbteAnulacionTest, ACreditInvoiceIsRevertedWithTheAnnulmentCodeAndNoteTyped)
{
    const int invoice = demoAuthorised(107);
    ASSERT_GT(invoice, 0);
    consult(u"23/11/2026"_qs, u"23/11/2026"_qs);
    select(invoice);

    bool shown = false;
    DriveModal([&] { window->acFE_CbteAnular->trigger(); },
               [](QWidget* w) { return qobject_cast<TdlgFCEAnul*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& dialog = *qobject_cast<TdlgFCEAnul*>(w);
                   shown = true;
                   EXPECT_TRUE(dialog.chkCbteAnul->isChecked());
                   // The box starts ticked, so a single press of the space bar unticks it.
                   QTest::keyClick(dialog.chkCbteAnul, Qt::Key_Space);
                   EXPECT_FALSE(dialog.chkCbteAnul->isChecked());
                   QTest::keyClicks(dialog.meNota, u"Precio mal facturado"_qs);
                   QTest::mouseClick(dialog.btnOk(), Qt::LeftButton);
               });
    // Fatal, because without the dialog the newest credit note would be some earlier one and the
    // checks below would say nothing about this reversal.
    ASSERT_TRUE(shown);
    const int note = lastCreditNote();
    // 15, where an ordinary electronic invoice ends in 14.
    EXPECT_EQ(state(invoice), 15);
    EXPECT_EQ(scalar(u"SELECT NOTA FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toString(), u"Precio mal facturado"_qs);
    EXPECT_EQ(scalar(u"SELECT CBTEDEF_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toInt(), 10);
    // The dialog takes the place of the question, so the success message is the one box recorded.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text,
              u"La reversión del comprobante electrónico fue exitosa. Consulte el CID: %1"_qs.arg(note));
}

} // namespace CbteAnulacionTests

namespace CbteAnulacionTests {

// The refusal is worked from the keyboard: the list has the focus, F4 on a
// row's button annuls its voucher, Tab reaches "Anular comprobante", which
// Enter presses, and Esc closes; Enter on the list closes it too.
TEST_F(CbteAnulacionTest, ARefusalIsWorkedFromTheKeyboard)
{
    const int invoice = insert(1, 902);
    const int receipt = insert(4, 903);
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
         "VALUES (?, ?, ?, 100, 1, ?, '2026-03-11')"_qs,
         {receipt, invoice, receipt, client});
    consult();
    select(invoice);
    bool closed = false;
    DriveModal([&] { AnularCbte(invoice, u"¿ Anula la factura ?"_qs, *window->tbCbtes(), true); },
               [](QWidget* w) { return qobject_cast<TdlgCbteAnulExcept*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& dialog = *qobject_cast<TdlgCbteAnulExcept*>(w);
                   // A fatal assertion in this callback leaves the callback alone; closed then
                   // stays false and the check after DriveModal fails as well.
                   ASSERT_EQ(QApplication::focusWidget(), dialog.tvCbteMsg);
                   GridTableView& grid = *dialog.tvCbteMsg;
                   ASSERT_TRUE(dialog.tbCbteMsg->Locate(u"CBTE_ID"_qs, receipt));
                   const int anular = grid.ColumnByFieldName(u"ANULAR"_qs);
                   // Sends one Right key per column between the current one and ANULAR: from
                   // column 2 to column 5 that is three presses. The loop counts by itself without
                   // looking at the grid, so the assertion after it confirms where the cursor
                   // landed.
                   for (int column = grid.currentIndex().column(); column < anular; ++column)
                       QTest::keyClick(&grid, Qt::Key_Right);
                   ASSERT_EQ(grid.currentIndex().column(), anular);
                   QTest::keyClick(&grid, Qt::Key_F4);
                   EXPECT_EQ(state(receipt), 0);
                   // The annulled receipt is what enables the button, and Qt's Tab order skips
                   // disabled widgets, so the actions are refreshed before Tab is pressed.
                   dialog.UpdateActions();
                   QTest::keyClick(&grid, Qt::Key_Tab);
                   QWidget* button = QApplication::focusWidget();
                   ASSERT_NE(button, nullptr);
                   EXPECT_EQ(button->objectName(), u"btnAnular"_qs);
                   QTest::keyClick(button, Qt::Key_Return);
                   EXPECT_EQ(state(invoice), 0);
                   // Sent to whichever widget has the focus after the annulment, since it need not
                   // still be the button.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                   closed = !dialog.isVisible();
               });
    EXPECT_TRUE(closed);

    // A second pair is needed because the first invoice and its receipt are already annulled and
    // would no longer bring up the refusal.
    const int other = insert(1, 904);
    const int paying = insert(4, 905);
    exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) "
         "VALUES (?, ?, ?, 100, 1, ?, '2026-03-11')"_qs,
         {paying, other, paying, client});
    consult();
    select(other);
    closed = false;
    DriveModal([&] { AnularCbte(other, u"¿ Anula la factura ?"_qs, *window->tbCbtes(), true); },
               [](QWidget* w) { return qobject_cast<TdlgCbteAnulExcept*>(w) != nullptr; },
               [&](QWidget* w) {
                   // The focus is on the list when the dialog opens, as asserted in the first
                   // half, so Enter goes to the list and not to a button.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                   closed = !w->isVisible();
               });
    EXPECT_TRUE(closed);
    // Closing with Enter must not annul anything: the invoice keeps the state it was inserted
    // with.
    EXPECT_EQ(state(other), 1);
}

} // namespace CbteAnulacionTests
