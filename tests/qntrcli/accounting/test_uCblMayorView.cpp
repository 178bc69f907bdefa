/*
 * Covers the reports a bookkeeper reads: an account's ledger, the journal book, the view of one
 * entry and the simulated grouping entries. The suite first books three entries on the sales
 * account, and the tests find them by account, period or entry number. The ledger tests go through
 * viewLedger, which opens the dialog, lets the test work it and closes it again; the book tests
 * type a period and press F9. From the book a test goes on to the entry's view, the entry's dialog
 * or the ledger of a line's account. Refused actions throw, and refusal turns the exception into a
 * text to compare.
 */
#include "qntrcli/accounting/uCblMayorView.h"

#include "AccountingFixture.h"
#include "DemoInvoice.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "common/Exceptions.h"
#include "qntrcli/accounting/uCblAsiView.h"
#include "qntrcli/accounting/uCblAsiento.h"
#include "qntrcli/accounting/uCblLibroDiario.h"
#include "qntrcli/accounting/CblYearPicker.h"
#include "server/CoreSchema.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <QTest>

#include <gtest/gtest.h>

namespace CblMayorViewTests {

// The demo administrator made a bookkeeper, with entries on the sales
// account: a credit of 100 in July, then a debit of 30 and a credit of 200
// in August 2026.
class CblMayorViewTest : public AccountingReportsFixture
{
protected:
    // Runs once before the tests of this class. It writes to the template file after the base has
    // set it up, so the entries are there for each test without being booked again.
    static void SetUpTestSuite()
    {
        AccountingFixture::SetUpTestSuite();
        Database database(DatabaseSettings::sqlite(templateFile()));
        // GRUPOS is overwritten and not added to, so the set has to name each group the user is to
        // have.
        database.exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 7})});
        const QVariant sales = database.scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_CODCTA = '4.1.01.001'"_qs);
        const QVariant cash = database.scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_CODCTA = '1.1.01.001'"_qs);
        // The number is raised before use, so the entries get 701, 702 and 703 in the order of
        // their dates. Tests below look up 702 and 703 by number, so a new entry belongs at the
        // end of the list.
        int number = 700;
        for (const auto& [date, debit, credit] : std::initializer_list<std::tuple<const char*, int, int>>{
                 {"2026-07-15", 0, 100}, {"2026-08-03", 30, 0}, {"2026-08-05", 0, 200}}) {
            // The new entry's id is returned by the insert because both of its lines need it.
            const QVariant entry = database.insertReturning(
                u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID, "
                "CBL_ASIENTO_DSCR) VALUES (?, ?, 2, 1, 2, 'Venta')"_qs,
                {++number, QString::fromLatin1(date)}, u"CBL_ASI_ID"_qs);
            database.exec(u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs,
                          {entry, sales, debit, credit});
            // The cash line takes the same amounts with the sides swapped, which balances the
            // entry: 30 on the debit of sales is 30 on the credit of cash.
            database.exec(u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs,
                          {entry, cash, credit, debit});
        }
    }


    // The text an action refused with; empty when it ran.
    static QString refusal(TAction* action)
    {
        // Only Exception is turned into a text. An exception of another type passes through and
        // fails the test instead of being read as a refusal.
        try {
            action->Execute();
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }

    // Shared by viewLedger and the grouping test, which reaches the ledger by a double click.
    static bool isLedger(QWidget* widget) { return qobject_cast<TdlgCblMayorView*>(widget) != nullptr; }

    // Opens the ledger of the account with this code for a year and a range, and rejects it after
    // drive has run, so drive must not close it itself. An ASSERT that fails inside drive returns
    // from drive alone; the reject still follows and the modal call can end.
    void viewLedger(const QString& code, int year, TDateTime from, TDateTime to,
                    const std::function<void(TdlgCblMayorView&)>& drive)
    {
        const int id = account(code);
        DriveModal([&] { TdlgCblMayorView::ViewMayor(id, year, from, to); }, isLedger, [&](QWidget* widget) {
            auto* ledger = qobject_cast<TdlgCblMayorView*>(widget);
            drive(*ledger);
            ledger->reject();
        });
    }

};

// Credits count positive: from an opening credit balance of 100, a debit of
// 30 leaves 70.00 and a credit of 200 makes 270.00, each on the credit side.
TEST_F(CblMayorViewTest, TheRunningBalanceStartsFromThePeriodsOpeningBalance)
{
    // The July credit lies before the first of August, so it enters as the opening 100 and not as
    // a movement. The list holds the two August movements alone.
    viewLedger(u"4.1.01.001"_qs, 2, TDateTime::encodeDate(2026, 8, 1), TDateTime::encodeDate(2026, 8, 31),
               [](TdlgCblMayorView& ledger) {
                   EXPECT_EQ(ledger.SaldoAnterior(), Currency::parse(u"100"));
                   EXPECT_EQ(ledger.SaldoFinal(), Currency::parse(u"270"));
                   TFBClientDataSet& movements = *ledger.tbMayorDet;
                   QList<Currency> credit;
                   // The loop moves the ledger's own dataset. A balance goes into one of two
                   // fields according to its side, and the other one is null rather than zero.
                   for (movements.First(); !movements.Eof(); movements.Next()) {
                       credit.append(movements.FieldByName(u"SALDO_ACREEDOR"_qs)->AsCurrency());
                       EXPECT_TRUE(movements.FieldByName(u"SALDO_DEUDOR"_qs)->IsNull());
                   }
                   EXPECT_EQ(credit, (QList<Currency>{Currency::parse(u"70"), Currency::parse(u"270")}));
                   EXPECT_EQ(ledger.lbSaldoFinal->text(), u"$ 270,00");
                   // The movements' amounts read as money, both balances in sight.
                   QApplication::processEvents();
                   const GridTableView& grid = *ledger.grdMayor;
                   const int balance = grid.ColumnByFieldName(u"SALDO_ACREEDOR"_qs);
                   // Rows count from 0, so row 1 is the second movement. The model returns the
                   // text as it is shown, with symbol, thousands and decimals as formatted there.
                   EXPECT_EQ(grid.model()->index(1, balance).data().toString(), u"$ 270,00");
                   EXPECT_LE(grid.columnViewportPosition(balance) + grid.columnWidth(balance), grid.viewport()->width());
                   // No inventory query: one page, no tabs.
                   EXPECT_FALSE(ledger.tsCbtes->TabVisible());
                   // The period typed and Enter in a date list it again: July's credit alone.
                   ledger.edDesde->setText(u"01/07/2026"_qs);
                   ledger.edHasta->setText(u"31/07/2026"_qs);
                   QTest::keyClick(ledger.edHasta, Qt::Key_Return);
                   // movements refers to the ledger's own dataset, so it shows the new list
                   // without being fetched again.
                   EXPECT_EQ(movements.RecordCount(), 1);
                   // July starts with no earlier entry on the account, so the 100 is the movement
                   // itself and no opening balance is left over from the August query.
                   EXPECT_EQ(ledger.SaldoFinal(), Currency::parse(u"100"));
               });
}

// A range one day past the year's end is refused naming the year; the
// movements stay as they were.
TEST_F(CblMayorViewTest, ARangePastTheYearsEndIsRefusedNamingTheYear)
{
    viewLedger(u"4.1.01.001"_qs, 2, TDateTime::encodeDate(2026, 8, 1), TDateTime::encodeDate(2026, 8, 31),
               [&](TdlgCblMayorView& ledger) {
                   ledger.edHasta->setText(u"01/01/2027"_qs);
                   EXPECT_EQ(refusal(ledger.acConsultar),
                             u"Las Fechas seleccionadas están fuera del rango de fechas del Ejercicio [Ejercicio 2026]");
                   // The two August movements are still there: the range is checked before the
                   // list is read again.
                   EXPECT_EQ(ledger.tbMayorDet->RecordCount(), 2);
               });
}

// An entry of a year that is neither current nor open is not edited from
// the ledger.
TEST_F(CblMayorViewTest, AnEntryOfAClosedYearIsNotEditedFromTheLedger)
{
    exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID) "
         "VALUES (5, '2024-03-01', 2, 1, 3)"_qs);
    // MAX(CBL_ASI_ID) stands for the entry inserted just above, which relies on the newest entry
    // having the highest id.
    exec(u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) "
         "SELECT MAX(CBL_ASI_ID), ?, 10, 0 FROM CBL_ASIENTOS"_qs,
         {account(u"4.1.01.001"_qs)});
    viewLedger(u"4.1.01.001"_qs, 3, TDateTime::encodeDate(2024, 1, 1), TDateTime::encodeDate(2024, 12, 31),
               [&](TdlgCblMayorView& ledger) {
                   ASSERT_EQ(ledger.tbMayorDet->RecordCount(), 1);
                   ledger.UpdateActions();
                   // The action is enabled although this entry cannot be edited: the year is
                   // checked when the action runs, and the clerk gets a message rather than a
                   // greyed command.
                   ASSERT_TRUE(ledger.acEditCblAsi->isEnabled());
                   EXPECT_EQ(refusal(ledger.acEditCblAsi),
                             u"No es posible editarlo.\r\nEl asiento no se encuentra en un período vigente o abierto.");
               });
}

// The journal book lists the period's lines of the chosen state; a credit
// line of an entry shows indented in the entry's view.
TEST_F(CblMayorViewTest, TheJournalBookListsThePeriodAndAnEntryShowsItsCreditsIndented)
{
    auto* book = ShowMDIChild<TwndCblLibroDiario>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->windowTitle(), u"Libro Diario");
    // The period typed as digits alone, still in its boxes when F9 runs.
    for (const auto& [box, typed] : {std::pair{book->frEjercicio->edDesde, u"010826"_qs},
                                     std::pair{book->frEjercicio->edHasta, u"310826"_qs}}) {
        // Keys typed into a box are added to what it holds, so it is emptied first. The digits are
        // day, month and two-digit year: 010826 is 1 August 2026 and 310826 is the 31st, the dates
        // the SQL count below uses.
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, typed);
    }
    QTest::keyClick(book, Qt::Key_F9);
    // The book lists lines and not entries, so 702 and 703 give two rows each. The expected number
    // is counted in the database, which allows for other entries of August in the demo data.
    EXPECT_EQ(book->tbCblAsientos->RecordCount(),
              stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS_DET d JOIN CBL_ASIENTOS e ON e.CBL_ASI_ID = d.CBL_ASI_ID "
                     "WHERE e.CBL_EJER_ID = 2 AND e.CBL_ASI_EST_ID = 1 AND e.FECHA BETWEEN '2026-08-01' AND '2026-08-31'"_qs)
                  .toInt());
    EXPECT_TRUE(book->tbCblAsientos->Locate(u"NRO_ASIENTO"_qs, 703));
    book->frEjercicio->edHasta->setText(u"01/01/2027"_qs);
    EXPECT_EQ(refusal(book->acConsultar),
              u"Las fechas seleccionadas están fuera del rango de fechas del ejercicio [Ejercicio 2026]");

    // The refused range left the August list in place, so entry 702 can still be found. It becomes
    // the current row, the one acView opens.
    ASSERT_TRUE(book->tbCblAsientos->Locate(u"NRO_ASIENTO"_qs, 702));
    // The predicate returns the cast pointer itself, which counts as true when it is not null.
    DriveModal([&] { book->acView()->Execute(); }, [](QWidget* w) { return qobject_cast<TdlgCustomCblAsiView*>(w); },
               [](QWidget* widget) {
                   auto* view = qobject_cast<TdlgCustomCblAsiView*>(widget);
                   EXPECT_TRUE(view->windowTitle().startsWith(u"Definitivo ["));
                   QStringList accounts;
                   // Entry 702 debits sales and credits cash with 30, so it has two lines and the
                   // cash account, Caja, is the one shown indented.
                   for (view->tbLines->First(); !view->tbLines->Eof(); view->tbLines->Next())
                       accounts.append(view->tbLines->FieldByName(u"CblDscrFull"_qs)->AsString());
                   EXPECT_EQ(accounts.size(), 2);
                   EXPECT_TRUE(accounts.contains(u"    a Caja"_qs)) << accounts.join(u"|").toStdString();
                   EXPECT_EQ(view->tsCbtes->Caption(), u"&1. Comprobante");
                   view->reject();
               });
}

// The journal entries group creates, edits and deletes entries from the
// book with its keys; the book lists them again when asked.
TEST_F(CblMayorViewTest, TheBooksKeysCreateEditAndDeleteEntries)
{
    auto* book = ShowMDIChild<TwndCblLibroDiario>();
    ASSERT_NE(book, nullptr);
    QTest::keyClick(book, Qt::Key_F9);
    // F2 and Shift+Delete work on the current row, so the entry is located before the keys are
    // sent.
    ASSERT_TRUE(book->tbCblAsientos->Locate(u"NRO_ASIENTO"_qs, 702));
    book->UpdateActions();
    const auto isEntry = [](QWidget* w) { return qobject_cast<TdlgCblAsiento*>(w) != nullptr; };
    // The title without a number marks a new entry. Rejecting it stores nothing and leaves 702 as
    // the row the next key works on.
    DriveModal([&] { QTest::keyClick(book->grdBrowser(), Qt::Key_Insert); }, isEntry, [](QWidget* widget) {
        EXPECT_EQ(widget->windowTitle(), u"Asiento Manual");
        qobject_cast<QDialog*>(widget)->reject();
    });
    DriveModal([&] { QTest::keyClick(book->grdBrowser(), Qt::Key_F2); }, isEntry, [](QWidget* widget) {
        // The number in the title proves that the dialog opened the row located above and not a
        // new entry.
        EXPECT_TRUE(widget->windowTitle().startsWith(u"Asiento Manual  [Número: 702"_qs))
            << widget->windowTitle().toStdString();
        qobject_cast<QDialog*>(widget)->reject();
    });
    // The question comes up while the key is being handled, so the Yes has to be waiting before
    // Shift+Delete is sent.
    boxes.answers = {mrYes};
    QTest::keyClick(book->grdBrowser(), Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text,
              u"Esta operación no se puede deshacer.\r\r\n¿Está seguro que desea borrar el asiento seleccionado?");
    // Checked in the table, because the book is not asked to list its entries again here.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE NRO_ASIENTO = 702"_qs).toInt(), 0);
}

// An entry booked for a voucher lists it on the first page as it opens, and
// its lines show their debit and credit as money without scrolling.
TEST_F(CblMayorViewTest, AnEntryShowsItsVoucherAndItsAmountsInSight)
{
    // MIN over an empty table gives NULL, which toInt turns into 0; the assertion below then stops
    // the test before a view is opened for no entry.
    const int entry = stored(u"SELECT MIN(CBL_ASI_ID) FROM CBL_ASI_CBTES"_qs).toInt();
    ASSERT_GT(entry, 0);
    DriveModal([entry] { TdlgCustomCblAsiView::ViewAsiento(entry, TDateTime(), TDateTime()); },
               [](QWidget* w) { return qobject_cast<TdlgCustomCblAsiView*>(w); }, [](QWidget* widget) {
                   auto* view = qobject_cast<TdlgCustomCblAsiView*>(widget);
                   EXPECT_EQ(view->tbCbtes->RecordCount(), 1);
                   // The dataset may hold the voucher while the grid shows nothing, so the grid's
                   // own row count is checked as well.
                   EXPECT_EQ(view->grdCbtes->model()->rowCount(), 1);
                   // Lets the pending layout finish before columns are measured.
                   QApplication::processEvents();
                   const GridTableView& lines = *view->grdLines;
                   const int credit = lines.ColumnByFieldName(u"IMP_HABER"_qs);
                   EXPECT_LE(lines.columnViewportPosition(credit) + lines.columnWidth(credit),
                             lines.viewport()->width());
                   // Reads a cell as the grid displays it. The column is looked up by field name,
                   // so the order of the columns does not matter.
                   const auto shown = [](const GridTableView& grid, int row, const char* field) {
                       return grid.model()
                           ->index(row, grid.ColumnByFieldName(QString::fromLatin1(field)))
                           .data()
                           .toString();
                   };
                   // Both sides of each line are checked, so a side that holds zero must read as
                   // money too and may not be blank.
                   for (int row = 0; row < lines.model()->rowCount(); ++row)
                       for (const char* side : {"IMP_DEBE", "IMP_HABER"})
                           EXPECT_TRUE(shown(lines, row, side).startsWith(u"$ "_qs)) << shown(lines, row, side).toStdString();
                   EXPECT_TRUE(shown(*view->grdCbtes, 0, "IMPORTE").startsWith(u"$ "_qs));
                   view->reject();
               });
}

// The second page simulates the period's grouping entries: the grouping
// type is chosen there only, two invoices of a month make one entry of the
// monthly simulation, the panel names the last simulation, and a line opens
// its account's ledger over the simulated period.
TEST_F(CblMayorViewTest, TheGroupingPageSimulatesThePeriodsGroupingEntries)
{
    {
        // The inner braces end this Database object before the book is opened. Both invoices are
        // for the same article, one day apart in the same month, which is what lets the two
        // groupings give different numbers of entries.
        Database database(DatabaseSettings::sqlite(databaseFile()));
        const int article = database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt();
        InsertDemoInvoice(database, u"2026-09-01"_qs, article);
        InsertDemoInvoice(database, u"2026-09-02"_qs, article);
    }
    auto* book = ShowMDIChild<TwndCblLibroDiario>();
    ASSERT_NE(book, nullptr);
    // State on and grouping off belong to the first page; the click on the second tab must swap
    // them.
    EXPECT_TRUE(book->cbEstado->isEnabled());
    EXPECT_FALSE(book->cbAgrup->isEnabled());
    EXPECT_EQ(book->lbSimTipo->text(), QString());
    QTabBar* tabs = book->pcData()->tabBar();
    ASSERT_EQ(tabs->tabText(1), u"Asiento agrupador");
    // The tab is clicked at its centre and not set from code, so the change of page takes the path
    // a clerk's click takes.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(book->pcData()->ActivePage(), book->tsAsiAgrup);
    EXPECT_FALSE(book->cbEstado->isEnabled());
    ASSERT_TRUE(book->cbAgrup->isEnabled());

    book->frEjercicio->edDesde->setText(u"01/09/2026"_qs);
    book->frEjercicio->edHasta->setText(u"02/09/2026"_qs);
    // Counts the entries of the simulation through their lines. An entry has several lines with
    // the same NRO_ASI, and the set keeps each number once. Debit and credit must agree and come
    // to 242 for the two invoices under either grouping: by day and by month the lines are divided
    // differently but the amounts stay.
    const auto entries = [book] {
        QSet<int> numbers;
        Currency debit, credit;
        TFBClientDataSet& lines = *book->tbCblAsiGrpDet;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            numbers.insert(lines.FieldByName(u"NRO_ASI"_qs)->AsInteger());
            debit += lines.FieldByName(u"IMP_DEBE"_qs)->AsCurrency();
            credit += lines.FieldByName(u"IMP_HABER"_qs)->AsCurrency();
        }
        EXPECT_EQ(debit, credit);
        EXPECT_EQ(debit, Currency::parse(u"242"));
        return numbers.size();
    };
    QTest::keyClick(book, Qt::Key_F9);
    EXPECT_EQ(entries(), 2) << "by day";
    // Index 1 is the monthly grouping, as the label Por mes confirms after F9. The two invoices
    // that made an entry each by day now fall into one.
    book->cbAgrup->setCurrentIndex(1);
    QTest::keyClick(book, Qt::Key_F9);
    EXPECT_EQ(entries(), 1) << "by month";
    // The labels describe the simulation last run with F9, with its grouping and its two dates.
    EXPECT_EQ(book->lbSimTipo->text(), u"Por mes");
    EXPECT_EQ(book->lbSimDesde->text(), u"01/09/2026");
    EXPECT_EQ(book->lbSimHasta->text(), u"02/09/2026");
    // Read at the row where the loop in entries() left the dataset.
    EXPECT_EQ(book->tbCblAsiGrpDet->FieldByName(u"COMPROBANTE"_qs)->AsString(), u"Factura 3-217/A");

    GridTableView* grid = book->grdAsiAgrup;
    // The last row is taken from the current row count, as the number of lines depends on the
    // grouping just simulated.
    const QModelIndex cell = grid->model()->index(grid->model()->rowCount() - 1, 1);
    // An item view gets its mouse events through its viewport, and visualRect gives the cell in
    // viewport coordinates, so the double click is sent there and to that point.
    DriveModal([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center()); },
               isLedger, [&](QWidget* widget) {
                   auto* ledger = qobject_cast<TdlgCblMayorView*>(widget);
                   // The ledger must open over the simulated period, the two days typed in the
                   // book, and not over the whole year.
                   EXPECT_EQ(ledger->edDesde->text(), u"01/09/2026");
                   EXPECT_EQ(ledger->edHasta->text(), u"02/09/2026");
                   ledger->reject();
               });
}

} // namespace CblMayorViewTests
