/*
 * Checks how a book of voucher numbers is picked, first through the dialog alone and then through
 * TTalonario, which opens the same dialog. The fixture gives the yearly book a last number of 41
 * for 2026, and the tests date their vouchers in March 2026, so 42 is the next number wherever it
 * is shown or computed. Candidates come from the voucher service and are passed to the dialog; the
 * choice comes back as an array or as the reloaded fields of TTalonario. In the dialog the current
 * record of tbTalonarios is what gets chosen, so the tests place the cursor before they accept.
 */
#include "VoucherEngineFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/vouchers/uSelectPcUsrTal.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace SelectPcUsrTalTest {

// The demo's credit invoices have two books of letter A: point of sale 5,
// proposed and never restarting, and point of sale 6, numbered per year,
// which has given 41 numbers in 2026.
class SelectPcUsrTalFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        // The book is found by its description: if the demo data renamed it, the SELECT would give
        // no row, nothing would be inserted and the checks for 42 would fail.
        exec(u"INSERT INTO TALONARIO_NROS (TAL_ID, PERIODO, ULT_NRO) SELECT TAL_ID, 2026, 41 FROM TALONARIOS "
             "WHERE DESCRIPCION = 'Facturas MiPyME A - Punto de venta 6'"_qs);
    }

    // The text the grid shows in the column captioned caption, by point of sale.
    static QMap<int, QString> columnByPointOfSale(TdlgSelectPcUsrTal& picker, const QString& caption)
    {
        // Reads the grid's model rather than the dataset, so formatted and calculated texts are
        // checked as the user sees them. The column is looked up by its caption; with an unknown
        // caption it stays at -1, which is no valid column.
        QAbstractItemModel* model = picker.grdBrowser()->model();
        int column = -1;
        for (int i = 0; i < model->columnCount(); ++i)
            if (model->headerData(i, Qt::Horizontal).toString() == caption)
                column = i;
        QMap<int, QString> shown;
        TFBClientDataSet& books = *picker.tbTalonarios;
        for (int row = 0; row < model->rowCount(); ++row) {
            // Model rows count from 0 and RecNo from 1. Moving the dataset along with the row
            // gives the point of sale for the key, and it leaves the cursor on the last book, so
            // callers must locate their own record afterwards.
            books.SetRecNo(row + 1);
            shown.insert(books.FieldByName(u"PTO_VTA"_qs)->AsInteger(),
                         model->index(row, column).data(Qt::DisplayRole).toString());
        }
        return shown;
    }
};

// Opens the dialog with both candidates, compares the grid's texts and the dataset's numbering
// text for the two books, then accepts point of sale 6.
TEST_F(SelectPcUsrTalFixture, EachBookShowsItsNumberingAndTheNumberItsNextVoucherTakes)
{
    const Variant candidates = GetCbteService().GetPcUsrTalIds(107, u"A"_qs);
    ASSERT_EQ(candidates.count(), 2);
    Variant result;
    int modalResult = mrNone;
    DriveModal(
        [&] {
            modalResult = ExecuteWithResult<TdlgSelectPcUsrTal>({-1, candidates, date(2026, 3, 10)}, result);
        },
        [](QWidget* window) { return qobject_cast<TdlgSelectPcUsrTal*>(window) != nullptr; },
        [&](QWidget* window) {
            auto& picker = *qobject_cast<TdlgSelectPcUsrTal*>(window);
            EXPECT_EQ(picker.windowTitle(), u"Talonarios"_qs);
            const QMap<int, QString> next = columnByPointOfSale(picker, u"Próximo Nro."_qs);
            EXPECT_EQ(next.value(5), u"1"_qs);
            EXPECT_EQ(next.value(6), u"42"_qs) << "the server's number of the period";
            EXPECT_EQ(columnByPointOfSale(picker, u"Predet."_qs).value(5), u"Si"_qs);
            TFBClientDataSet& books = *picker.tbTalonarios;
            ASSERT_TRUE(books.Locate(u"PTO_VTA"_qs, 5));
            EXPECT_EQ(books.FieldByName(u"Numeracion"_qs)->AsString(), u"-"_qs);
            // This last Locate also decides the outcome: acSelect takes the current record, which
            // is why result[2] must be 6 below.
            ASSERT_TRUE(books.Locate(u"PTO_VTA"_qs, 6));
            EXPECT_EQ(books.FieldByName(u"Numeracion"_qs)->AsString(), u"Por año"_qs);
            picker.acSelect()->Execute();
        });
    ASSERT_EQ(modalResult, mrOk);
    // The size is asserted before the elements are read, since the highest index used below is 6.
    ASSERT_EQ(result.count(), 7);
    EXPECT_EQ(result[2].toInt(), 6);
    EXPECT_EQ(result[4].toString(), u"A"_qs);
    EXPECT_EQ(result[5].toString(), u"N"_qs);
    EXPECT_EQ(result[6].toString(), u"Facturas MiPyME A - Punto de venta 6"_qs);
}

// Cancels first and accepts second on the same object, so the second half also shows that a
// cancelled choice does not hinder a later one.
TEST_F(SelectPcUsrTalFixture, ChoosingAnotherBookLoadsItAndACancelChangesNothing)
{
    TTalonario book(107, u"A"_qs, 0, 0);
    ASSERT_EQ(book.PtoVta, 5);
    // A high bound, not a count: two candidates give 1.
    EXPECT_EQ(book.GetCandidatosHighBound(), 1);
    // The date selects the numbering period: with 2026 the yearly book continues from 41, and
    // GetNextNro gives 42 below.
    book.FecEmision = date(2026, 3, 10);
    const auto isPicker = [](QWidget* window) { return qobject_cast<TdlgSelectPcUsrTal*>(window) != nullptr; };
    // Starts as true so that the false expected after the cancel can come only from
    // SelectTalonario.
    bool chosen = true;
    DriveModal([&] { chosen = book.SelectTalonario(); }, isPicker,
               [](QWidget* window) { qobject_cast<TdlgSelectPcUsrTal*>(window)->acClose()->Execute(); });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(book.PtoVta, 5);

    DriveModal([&] { chosen = book.SelectTalonario(); }, isPicker, [](QWidget* window) {
        auto& picker = *qobject_cast<TdlgSelectPcUsrTal*>(window);
        ASSERT_TRUE(picker.tbTalonarios->Locate(u"PTO_VTA"_qs, 6));
        picker.acSelect()->Execute();
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(book.PtoVta, 6);
    EXPECT_EQ(book.ResetNroBy, 1);
    EXPECT_EQ(book.GetNextNro(), 42);
    // Choosing a book must not leave the data module's own dataset open.
    EXPECT_FALSE(mdc->tbTalonario->Active());
}

// The candidates are listed on opening: the arrows pick one and Enter takes
// it, with no search typed first.
TEST_F(SelectPcUsrTalFixture, EnterTakesTheBookTheArrowsPicked)
{
    const Variant candidates = GetCbteService().GetPcUsrTalIds(107, u"A"_qs);
    ASSERT_EQ(candidates.count(), 2);
    Variant result;
    int modalResult = mrNone;
    int picked = 0;
    DriveModal(
        [&] {
            modalResult = ExecuteWithResult<TdlgSelectPcUsrTal>({-1, candidates, date(2026, 3, 10)}, result);
        },
        [](QWidget* window) { return qobject_cast<TdlgSelectPcUsrTal*>(window) != nullptr; },
        [&](QWidget* window) {
            auto& picker = *qobject_cast<TdlgSelectPcUsrTal*>(window);
            QWidget* focused = QApplication::focusWidget();
            // Sending a key to a null widget would crash the run, so a missing focus ends the
            // callback here.
            ASSERT_NE(focused, nullptr);
            picker.tbTalonarios->First();
            QTest::keyClick(focused, Qt::Key_Down);
            // Read after the arrow and before Enter, while the dialog is still open, to compare it
            // later with the id the dialog returns in result[0].
            picked = picker.tbTalonarios->FieldByName(u"PC_USR_TAL_ID"_qs)->AsInteger();
            EXPECT_EQ(picker.tbTalonarios->RecNo(), 2) << "the arrow moved off the first book";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    ASSERT_EQ(modalResult, mrOk) << "Enter left the picker open";
    EXPECT_EQ(result[0].toInt(), picked);
}

} // namespace SelectPcUsrTalTest
