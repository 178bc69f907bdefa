/*
 * Checks how accounts are assigned to business objects by working the real window and dialogs and
 * then reading CBL_BZO with SQL. DriveModal takes the code that opens a dialog, a predicate that
 * recognises it and the code that works it while it is open. Two tests go through the window,
 * where the selected or current rows decide what the dialog works on; the other two open the
 * assignment dialog directly with a kind, its ids and their descriptions. Message boxes go through
 * the fixture's boxes record: answers are put in before the question comes up, and the texts shown
 * are read afterwards.
 */
#include "qntrcli/accounting/uCblBzo.h"

#include "AccountingFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/CblBzoControls.h"
#include "qntrcli/accounting/uCblBzoAsign.h"
#include "qntrcli/accounting/uCblBzos.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "server/accounting/AccountingDemo.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace CblBzoTests {

// Recognises a dialog by its run-time type and is handed to DriveModal as its predicate. A widget
// of another class, or a null pointer, gives false because qobject_cast then returns null.
template <class Dialog>
bool is(QWidget* widget)
{
    return qobject_cast<Dialog*>(widget) != nullptr;
}

// Adds to the accounting fixture a query that lists the value types as instances, a way to pick an
// account as a clerk does, and a count of the stored assignments.
class CblBzoTest : public AccountingFixture
{
protected:
    void SetUp() override
    {
        AccountingFixture::SetUp();
        // A failed ASSERT returns just from the function it stands in, so a fatal failure of the
        // base set-up has to be looked for here. Without this check the insert below would run on
        // a set-up that never finished.
        if (HasFatalFailure())
            return;
        // Value types list their instances too.
        exec(u"INSERT INTO CBL_BZO_SQL (BZO_ID, SQL_TEXT) VALUES (9, "
             "'SELECT VAL_TIPO_ID AS ID, VAL_TIPO AS DESCRIPCION FROM VAL_TIPOS ORDER BY VAL_TIPO_ID')"_qs);
    }

    // Types the account's internal code in the frame and presses Enter.
    static void pickAccount(TCblBzoControls& controls, const QString& code)
    {
        // Setting the text does not finish the choice: the Enter sent last is what makes the frame
        // take the account, so code that reads the chosen account must come after this call.
        controls.frmCbl->edCodCbl()->setFocus();
        controls.frmCbl->edCodCbl()->setText(code);
        QTest::keyClick(controls.frmCbl->edCodCbl(), Qt::Key_Return);
    }

    // Counts rows in the database, not in the window's datasets, so it sees only what was saved.
    // The text in more is appended to the WHERE clause: it must start with AND and carry its own
    // values, since only kind and account are bound.
    int assignments(int kind, int account, const QString& more = {}) const
    {
        return stored(u"SELECT COUNT(*) FROM CBL_BZO WHERE BZO_ID = ? AND CBL_ID = ? "_qs + more, {kind, account})
            .toInt();
    }
};

// Every tax holds the VAT account under "Venta" but the first, which holds
// the cash account: assigning the cash account to all of them adds a row to
// every tax but the first.
TEST_F(CblBzoTest, InstancesThatAlreadyHoldTheAccountAreSkipped)
{
    const int cash = account(QString::fromUtf16(DemoAccounting::CashAccount));
    const int firstTax = stored(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS"_qs).toInt();
    const int taxes = stored(u"SELECT COUNT(*) FROM IMPUESTOS"_qs).toInt();
    // With a single tax no instance would be left to receive the account, and skipping one could
    // not be told from adding nothing.
    ASSERT_GE(taxes, 2);
    // Moves the rows the first tax already has to the cash account. No row is added, so this tax
    // starts the test with the assignment that the dialog must not repeat.
    exec(u"UPDATE CBL_BZO SET CBL_ID = ? WHERE BZO_ID = ? AND ID = ?"_qs, {cash, DemoAccounting::TaxesKind, firstTax});

    TwndCblBzo* window = ShowMDIChild<TwndCblBzo>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Cuentas contables - Objetos de negocio");
    EXPECT_EQ(window->tsCuentas->Caption(), u"&3. Cuentas contables");
    // The action of a kind is found by its object name, acBzo followed by the kind's number.
    auto* link = window->findChild<TAction*>(u"acBzo%1"_qs.arg(DemoAccounting::TaxesKind));
    ASSERT_NE(link, nullptr);
    link->Execute();
    EXPECT_EQ(window->tbItems->RecordCount(), taxes);
    // The selected rows become the instances the dialog assigns to, so the whole list is selected
    // before the insert. UpdateActions is called by hand to bring the actions in line with that
    // selection.
    window->grdBrowser()->SelectAllRows();
    window->UpdateActions();
    DriveModal([&] { window->acInsert()->Execute(); }, is<TdlgCblBzoAsign>, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblBzoAsign*>(widget);
        // Operation and chart are already chosen when the dialog opens, which leaves the account
        // as the one thing to pick.
        EXPECT_EQ(dialog->Controls().cbOperacion->currentText(), u"Venta");
        EXPECT_EQ(dialog->Controls().cbPlan->currentText(), u"Plan de cuentas general");
        pickAccount(dialog->Controls(), u"1101001"_qs);
        EXPECT_EQ(dialog->Controls().edCodCta->text(), u"1.1.01.001");
        dialog->UpdateActions();
        ASSERT_TRUE(dialog->acInsertar->isEnabled());
        // Insert moves the account into the dialog's rows and empties the frame; F10 then saves
        // and closes. An account still in the frame at F10 would bring up a question first, as the
        // last test shows.
        QTest::keyClick(dialog, Qt::Key_Insert);
        EXPECT_TRUE(dialog->Controls().frmCbl->IsEmpty());
        QTest::keyClick(dialog, Qt::Key_F10);
        EXPECT_FALSE(dialog->isVisible());
    });
    // With n taxes the dialog adds n - 1 rows, and the row changed at the start makes up the n.
    EXPECT_EQ(assignments(DemoAccounting::TaxesKind, cash), taxes);
    // The kind's page names each instance as its query does.
    window->pcData()->SetActivePage(window->tsCuentas);
    ASSERT_TRUE(window->tbVwCblBzo->Locate(u"ID"_qs, firstTax));
    EXPECT_EQ(window->tbVwCblBzo->FieldByName(u"OBJ_DESCRIPCION"_qs)->AsString(),
              stored(u"SELECT IMPUESTO FROM IMPUESTOS WHERE IMPTO_ID = ?"_qs, {firstTax}).toString());
    EXPECT_EQ(window->tbVwCblBzo->FieldByName(u"OBJ_NAME"_qs)->AsString(),
              stored(u"SELECT BZO_DSCR FROM BIZ_OBJ WHERE BZO_ID = ?"_qs, {DemoAccounting::TaxesKind}).toString());
    // The total alone could hide a double row here made up for by a tax that got none, so the
    // first tax is counted by itself.
    EXPECT_EQ(assignments(DemoAccounting::TaxesKind, cash, u"AND ID = %1"_qs.arg(firstTax)), 1);
}

// Value type 1 holds the cash account with value type 1. Alone, it takes no
// more rows of that account under the operation, whatever the value type;
// chosen with value type 5, a value type of its own adds a row to each.
TEST_F(CblBzoTest, OneInstanceTakesTheAccountOnceWhileSeveralAreToldApartByValueType)
{
    const int cash = account(QString::fromUtf16(DemoAccounting::CashAccount));
    const struct
    {
        // One instance is passed as a plain value, several as an array; the descriptions follow
        // the same form and order.
        Variant ids;
        Variant descriptions;
        int added;
    } cases[] = {
        {1, u"Efectivo"_qs, 0},
        {Variant(VariantArray{1, 5}), Variant(VariantArray{u"Efectivo"_qs, u"Tarjeta"_qs}), 2},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.ids.debugText().toStdString());
        // Both cases run on the same database, so the count is taken anew each time and only the
        // difference is compared. Otherwise rows added by one case would be counted in the next.
        const int before = assignments(DemoAccounting::ValueTypesKind, cash);
        DriveModal([&] { Execute<TdlgCblBzoAsign>({0, 0, DemoAccounting::ValueTypesKind, item.ids, item.descriptions}); },
                   is<TdlgCblBzoAsign>, [&](QWidget* widget) {
                       auto* dialog = qobject_cast<TdlgCblBzoAsign*>(widget);
                       TCblBzoControls& controls = dialog->Controls();
                       EXPECT_TRUE(controls.cbValTipo->isEnabled());
                       EXPECT_FALSE(controls.cbImpField->isEnabled());
                       // Value type 6 differs from the 1 of the stored row. For id 1 alone that
                       // difference does not count and nothing is added; for ids 1 and 5 it does,
                       // and each gets a row with value type 6, two in all.
                       controls.cbValTipo->SetEditValue(6);
                       pickAccount(controls, u"1101001"_qs);
                       dialog->UpdateActions();
                       dialog->acInsertar->Execute();
                       EXPECT_TRUE(controls.cbValTipo->EditValue().isEmptyOrNull());
                       // Pending layout events are run first, so the column is measured as it is
                       // finally laid out.
                       QApplication::processEvents();
                       const GridTableView& rows = *dialog->grdCblBzo;
                       const int entity = rows.ColumnByFieldName(u"OBJ_DESCRIPCION"_qs);
                       // The column's left position plus its width is its right edge; at or below
                       // the viewport's width, the column is seen whole without scrolling.
                       EXPECT_LE(rows.columnViewportPosition(entity) + rows.columnWidth(entity),
                                 rows.viewport()->width());
                       QTest::keyClick(dialog, Qt::Key_F10);
                       EXPECT_FALSE(dialog->isVisible());
                   });
        EXPECT_EQ(assignments(DemoAccounting::ValueTypesKind, cash) - before, item.added);
    }
    EXPECT_EQ(assignments(DemoAccounting::ValueTypesKind, cash, u"AND ID = 5 AND VAL_TIPO_ID = 6"_qs), 1);
}

// An assignment saved as it is stays; given the values of another row of
// its instance and operation it is refused with the dialog open.
TEST_F(CblBzoTest, AnAssignmentIsNotEditedIntoAnotherOfItsInstance)
{
    const int cash = account(QString::fromUtf16(DemoAccounting::CashAccount));
    const int sales = account(QString::fromUtf16(DemoAccounting::SalesAccount));
    // Gives an instance of kind 3 that already has an assignment, so the row inserted next becomes
    // its second one.
    const int article = stored(u"SELECT MIN(ID) FROM CBL_BZO WHERE BZO_ID = 3"_qs).toInt();
    exec(u"INSERT INTO CBL_BZO (BZO_ID, ID, CBL_OPER_ID, CBL_ID) VALUES (3, ?, 1, ?)"_qs, {article, cash});

    TwndCblBzo* window = ShowMDIChild<TwndCblBzo>();
    ASSERT_NE(window, nullptr);
    window->findChild<TAction*>(u"acBzo3"_qs)->Execute();
    // The assignments page shows the rows of the current item, so the article must be located
    // before the page is changed.
    ASSERT_TRUE(window->tbItems->Locate(u"ID"_qs, article));
    window->pcData()->SetActivePage(window->tsAsignaciones);
    ASSERT_EQ(window->tbAsignaciones->RecordCount(), 2);
    EXPECT_EQ(window->lbInstancia->text(), window->tbItems->FieldByName(u"DESCRIPCION"_qs)->AsString());
    ASSERT_TRUE(window->tbAsignaciones->Locate(u"CBL_ID"_qs, sales));
    window->UpdateActions();
    // Saving without a change must not take the row for a duplicate of itself.
    DriveModal([&] { window->acEdit()->Execute(); }, is<TdlgCblBzo>, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblBzo*>(widget);
        EXPECT_EQ(dialog->Controls().edCodCta->text(), QString::fromUtf16(DemoAccounting::SalesAccount));
        EXPECT_FALSE(dialog->Controls().cbPlan->isEnabled());
        QTest::keyClick(dialog, Qt::Key_F10);
        EXPECT_FALSE(dialog->isVisible());
    });
    // With cash in place of sales, this row would equal the one inserted at the start of the test,
    // under the same instance and operation.
    DriveModal([&] { window->acEdit()->Execute(); }, is<TdlgCblBzo>, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblBzo*>(widget);
        pickAccount(dialog->Controls(), u"1101001"_qs);
        QTest::keyClick(dialog, Qt::Key_F10);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"La configuración ya ha sido asignada para este objeto de negocio.");
        EXPECT_EQ(dialog->Controls().frmCbl->CblID(), cash);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape dropped the refused change, so the row still holds the sales account.
    EXPECT_EQ(assignments(3, sales, u"AND ID = %1"_qs.arg(article)), 1);
}

// An operation without accrual empties the accrual type and the side chosen
// for another; OK with an account chosen but not added, answered No, saves
// the rest without it.
TEST_F(CblBzoTest, AnOperationWithoutAccrualLeavesNeitherAccrualNorSide)
{
    const int cash = account(QString::fromUtf16(DemoAccounting::CashAccount));
    const int bank = account(u"1.1.01.002"_qs);
    // The question comes up while F10 is still being handled, so its answer must be queued before
    // the dialog is opened.
    boxes.answers.append(mrNo);
    DriveModal([&] { Execute<TdlgCblBzoAsign>({0, 0, DemoAccounting::TaxesKind, 1, u"IVA"_qs}); },
               is<TdlgCblBzoAsign>, [&](QWidget* widget) {
                   auto* dialog = qobject_cast<TdlgCblBzoAsign*>(widget);
                   TCblBzoControls& controls = dialog->Controls();
                   controls.cbOperacion->SetEditValue(3);
                   // A Qt combo box emits activated for a user's choice but not for a value set in
                   // code, so the signal is sent by hand to make the dialog react to the new
                   // operation.
                   emit controls.cbOperacion->activated(controls.cbOperacion->currentIndex());
                   EXPECT_TRUE(controls.cbDevengTipo->isEnabled());
                   // Accrual type and side are filled in under operation 3, so that the change to
                   // operation 2 has something to empty.
                   controls.cbDevengTipo->SetEditValue(1);
                   controls.cbMovOper->SetEditValue(2);
                   controls.cbOperacion->SetEditValue(2);
                   emit controls.cbOperacion->activated(controls.cbOperacion->currentIndex());
                   EXPECT_FALSE(controls.cbDevengTipo->isEnabled());
                   EXPECT_TRUE(controls.cbDevengTipo->EditValue().isEmptyOrNull());
                   pickAccount(controls, u"1101001"_qs);
                   dialog->acInsertar->Execute();
                   // This second account is picked but not added to the rows, which is what makes
                   // F10 ask.
                   pickAccount(controls, u"1101002"_qs);
                   QTest::keyClick(dialog, Qt::Key_F10);
                   EXPECT_FALSE(dialog->isVisible());
               });
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_BZO WHERE BZO_ID = ? AND ID = 1 AND CBL_OPER_ID = 2 AND CBL_ID = ? "
                     "AND CBL_DEVENG_TIPO_ID IS NULL AND CBL_MOVOPER_ID IS NULL"_qs,
                     {DemoAccounting::TaxesKind, cash})
                  .toInt(),
              1);
    EXPECT_EQ(assignments(DemoAccounting::TaxesKind, bank), 0);
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"Ha seleccionado una cuenta contable y no ha guardado"));
}

} // namespace CblBzoTests
