/*
 * Runs the three voucher pickers on the same small set of vouchers and checks which ones each
 * lists and what it hands back. SetUp creates vouchers that differ from the first in one respect
 * each: book, balance, state, definition or client, so a missing row tells which condition removed
 * it. The run helper opens a picker modally, reads its list, then chooses a row with Enter or
 * closes it. Two further tests drive the picker by hand, for a typed search and for keys alone.
 */
#include "qntrcli/vouchers/uSelectCbte.h"
#include "qntrcli/vouchers/uSelectCbteCanc.h"
#include "qntrcli/vouchers/uSelectCbtes.h"

#include "VoucherEngineFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace SelectCbteTests {

// Doubles as the definition of nearly all the vouchers and as the third parameter of two of the
// pickers.
constexpr int Invoice = 1;
constexpr int OtherDefinition = 4;
// A process number with lists written only by SetUp; the next number up has none and stands for a
// process that allows nothing.
constexpr int PickingProcess = 9144;

// Vouchers of two clients: on a book of the session's user and on one
// nobody here has, of two definitions, with and without a balance left.
class SelectCbteTest : public VoucherEngineFixture
{
protected:
    // Reads the clients and a book of the session's user from the data already there, then adds
    // what that data lacks.
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The lowest and the highest id are two different clients only if the data holds at least
        // two.
        client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        otherClient = scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt();
        userBook = scalar(u"SELECT MIN(TAL_ID) FROM PC_USR_TAL WHERE USR_ID = ?"_qs, {::UserSession().UsrID}).toInt();
        // The new book gets no row in PC_USR_TAL, so it belongs to no user and its vouchers are
        // not the session user's.
        exec(u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, NRO_CBTE, LETRA_CBTE, CBTETIPO_ID) VALUES ('Ajeno', 77, 1, 'B', 1)"_qs);
        strangerBook = scalar(u"SELECT MAX(TAL_ID) FROM TALONARIOS"_qs).toInt();
        // Gives the process two lists: definition 1 under kind 14, and state 1 under kind 10.
        exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, 14, ?), (?, 10, 1)"_qs,
             {PickingProcess, Invoice, PickingProcess});
        // Has to be the first voucher inserted, because listed() takes its id as the lower bound
        // for the test's own vouchers.
        mine = insert(client, Invoice, userBook, 9001);
        stranger = insert(client, Invoice, strangerBook, 9002);
        settled = insert(client, Invoice, userBook, 9003, 1, 0);
        annulled = insert(client, Invoice, userBook, 9004, 0);
        otherDef = insert(client, OtherDefinition, userBook, 9005);
        otherClients = insert(otherClient, Invoice, userBook, 9006);
        pending = insert(client, Invoice, userBook, 9007, 2);
    }

    // By default the voucher is in state 1 with 100 still owed. The type is copied from the
    // definition so the two agree, and the amount is always 121.5, which the chosen result must
    // bring back.
    int insert(int cli, int definition, int book, int number, int state = 1, int balance = 100)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, TAL_ID, IMPORTE, SALDO, USR_ID) VALUES (?, (SELECT CBTETIPO_ID FROM CBTE_DEF WHERE "
             "CBTEDEF_ID = ?), ?, ?, '2026-12-01', 3, ?, 'B', ?, 121.5, ?, ?)"_qs,
             {definition, definition, state, cli, number, book, balance, ::UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    // The ones this test made (the demo's own vouchers may show too).
    QList<int> listed(TCustomSelectCbte& picker) const
    {
        // Walks the picker's own dataset, which leaves its cursor at the end; callers have to
        // place it again before choosing a row.
        QList<int> keys;
        for (picker.tbCbtes->First(); !picker.tbCbtes->Eof(); picker.tbCbtes->Next())
            if (const int key = picker.tbCbtes->FieldByName(u"CBTE_ID"_qs)->AsInteger(); key >= mine)
                keys.append(key);
        // Sorted so that the expected lists, written in order of insertion, do not depend on how
        // the picker sorts.
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // What the picker lists when run with params; chooses choose (when
    // listed) with Enter and returns the result.
    template <class Picker>
    QList<int> run(const VariantArray& params, int choose, Variant& result, QString* caption = nullptr)
    {
        // Created before the modal loop and owned here, so the loop can recognise it by pointer
        // and its caption and rows can be read.
        auto picker = CreateUnownedForm<Picker>();
        QList<int> keys;
        DriveModal([&] { picker->ShowWithParams(params, result); },
                   [&](QWidget* widget) { return widget == picker.get(); },
                   [&](QWidget*) {
                       if (caption)
                           *caption = picker->windowTitle();
                       keys = listed(*picker);
                       // With 0, or an id that is not listed, the picker is simply closed.
                       // Otherwise the row is located first and the grid given the focus, because
                       // Enter takes the current row of the focused grid.
                       if (choose > 0 && picker->tbCbtes->Locate(u"CBTE_ID"_qs, choose)) {
                           picker->grdBrowser()->setFocus();
                           QTest::keyClick(picker->grdBrowser(), Qt::Key_Return);
                       } else {
                           picker->close();
                       }
                   });
        return keys;
    }

    int client = 0, otherClient = 0, userBook = 0, strangerBook = 0;
    int mine = 0, stranger = 0, settled = 0, annulled = 0, otherDef = 0, otherClients = 0, pending = 0;
};

// Each picker pins the counterparty, its definition or process and, when
// asked, the session user's books; the chosen voucher comes back as
// [CBTE_ID, CBTE_DSCR, IMPORTE].
TEST_F(SelectCbteTest, EachPickerListsItsVouchersAndHandsBackTheChosenOne)
{
    Variant result;
    QString caption;
    // Neither state nor balance matters to this picker: annulled, pending and settled vouchers are
    // listed. The others drop out by book, definition or client.
    EXPECT_EQ(run<TdlgSelectCbte>(VariantArray{1, client, Invoice}, mine, result, &caption),
              (QList<int>{mine, settled, annulled, pending}));
    EXPECT_EQ(caption, u"Selección de Comprobantes"_qs);
    ASSERT_TRUE(result.isArray());
    EXPECT_EQ(result[0].toInt(), mine);
    EXPECT_EQ(result[1].toString(), scalar(u"SELECT CBTE_DSCR FROM CBTE_DEF WHERE CBTEDEF_ID = 1"_qs).toString());
    EXPECT_EQ(result[2].toCurrency(), Currency::parse(u"121.5"));

    // The fourth parameter turns off the restriction to the user's books, which applies when it is
    // left out; the voucher on the other book then appears.
    EXPECT_EQ(run<TdlgSelectCbte>(VariantArray{1, client, Invoice, false}, stranger, result),
              (QList<int>{mine, stranger, settled, annulled, pending}));
    EXPECT_EQ(result[0].toInt(), stranger);

    // Without parameters nothing is asked for.
    EXPECT_TRUE(run<TdlgSelectCbte>(VariantArray{}, 0, result).isEmpty());

    // The cancellation picker looks at no book, but leaves out what cannot be cancelled further:
    // the voucher with balance 0 and the annulled one.
    EXPECT_EQ(run<TdlgSelectCbteCanc>(VariantArray{1, client, Invoice}, pending, result, &caption),
              (QList<int>{mine, stranger, pending}));
    EXPECT_EQ(caption, u"Selección de Comprobantes de Cancelación"_qs);
    EXPECT_EQ(result[0].toInt(), pending);

    // The process allows the invoices in state 1.
    EXPECT_EQ(run<TdlgSelectCbtes>(VariantArray{1, client, PickingProcess}, settled, result),
              (QList<int>{mine, settled}));
    EXPECT_EQ(result[0].toInt(), settled);
    // A process that allows no definition lists nothing.
    EXPECT_TRUE(run<TdlgSelectCbtes>(VariantArray{1, client, PickingProcess + 1}, 0, result).isEmpty());
}

// A search typed in the box narrows the list and keeps what the picker pins.
TEST_F(SelectCbteTest, ASearchKeepsTheFixedConditions)
{
    auto picker = CreateUnownedForm<TdlgSelectCbte>();
    Variant result;
    DriveModal([&] { picker->ShowWithParams(VariantArray{1, client, Invoice}, result); },
               [&](QWidget* widget) { return widget == picker.get(); },
               [&](QWidget*) {
                   const int number = picker->cbSearch()->findText(u"Número"_qs);
                   ASSERT_GE(number, 0);
                   picker->cbSearch()->setCurrentIndex(number);
                   // A part of the number is enough: 900 fits all seven vouchers of the fixture,
                   // yet only the four that the picker pins may come back.
                   picker->edSearch()->setText(u"900"_qs);
                   picker->DoSearch(false);
                   EXPECT_EQ(listed(*picker), (QList<int>{mine, settled, annulled, pending}));
                   // The second search replaces the first instead of adding to it, and the full
                   // number leaves one voucher.
                   picker->edSearch()->setText(u"9001"_qs);
                   picker->DoSearch(false);
                   EXPECT_EQ(listed(*picker), QList<int>{mine});
                   picker->close();
               });
}

} // namespace SelectCbteTests

namespace SelectCbteTests {

// The picker opens on the counterparty's vouchers: arrows pick one and Enter
// takes it, with no search typed first.
TEST_F(SelectCbteTest, EnterTakesTheRowTheArrowsPicked)
{
    auto picker = CreateUnownedForm<TdlgSelectCbte>();
    Variant result;
    QList<int> keys;
    DriveModal([&] { picker->ShowWithParams(VariantArray{1, client, Invoice}, result); },
               [&](QWidget* widget) { return widget == picker.get(); },
               [&](QWidget*) {
                   keys = listed(*picker);
                   // Asks for whatever widget has the focus instead of setting it, since the test
                   // is about where the picker puts it on opening.
                   QWidget* focused = QApplication::focusWidget();
                   ASSERT_NE(focused, nullptr);
                   picker->tbCbtes->First();
                   QTest::keyClick(focused, Qt::Key_Down);
                   // The focus is looked up again in case the arrow moved it from the search box
                   // to the grid.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
               });
    ASSERT_TRUE(result.isArray()) << "Enter left the picker open";
    EXPECT_GE(keys.size(), 2);
    // The picker outlives its modal run, so its dataset still stands on the row that was taken.
    EXPECT_EQ(result[0].toInt(), picker->tbCbtes->FieldByName(u"CBTE_ID"_qs)->AsInteger());
    EXPECT_NE(picker->tbCbtes->RecNo(), 1) << "the arrow moved off the first voucher";
}

} // namespace SelectCbteTests
