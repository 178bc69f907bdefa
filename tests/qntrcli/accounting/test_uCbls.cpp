/*
 * Exercises the tree of accounts and its dialog: how a new code is proposed, which fields lock,
 * and when an account is refused. Each test first locates an account, because the insert action
 * takes the current row as parent and the edit action opens that same row. Refusals take two
 * forms: an account that takes entries makes the insert action throw ECliError, while a failed
 * save shows a message box and keeps the dialog open. Results are then read back from the CBLS
 * table.
 */
#include "qntrcli/accounting/uCbls.h"

#include "AccountingFixture.h"
#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/uCbl.h"
#include "qntrcli/accounting/uFrameCblCod.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PopupEdit.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/DataSetTreeModel.h"
#include "vcl/grid/GridTreeListView.h"

#include <QFont>
#include <QTest>

#include <gtest/gtest.h>

namespace CblsTests {

using CblsTest = AccountingFixture;

// Picks out the account dialog for DriveModal; widgets of other classes give null and are passed
// over.
bool isAccountDialog(QWidget* widget) { return qobject_cast<TdlgCbl*>(widget) != nullptr; }

// A new account under "Caja y bancos" is proposed after its last child and
// takes entries, as the deepest level does.
TEST_F(CblsTest, ANewAccountTakesTheNextCodeUnderTheCurrentOne)
{
    TwndCbls* tree = ShowMDIChild<TwndCbls>();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->cbCblPlan->currentText(), u"Plan de cuentas general");
    EXPECT_FALSE(tree->cbCblPlan->isEnabled());
    // This row becomes the parent of the account inserted below.
    ASSERT_TRUE(tree->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.1.01.000"_qs));
    EXPECT_EQ(tree->tbCbls->FieldByName(u"Descripcion"_qs)->AsString(), u"1.1.01.000  Caja y bancos");
    DriveModal([&] { tree->acInsert()->Execute(); }, isAccountDialog, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCbl*>(widget);
        EXPECT_EQ(dialog->cbParent->text(), u"Caja y bancos");
        // The children already there end at 003, so the proposal keeps the parent's first three
        // parts and raises the last to 004.
        EXPECT_EQ(dialog->frmCblCod->GetCodCta(), u"1.1.01.004");
        // The parts are indexed from 0, so this is the third one, "01". It comes from the parent
        // and is therefore locked.
        EXPECT_TRUE(dialog->frmCblCod->Edits()[2]->isReadOnly());
        dialog->edCblDscr->setFocus();
        QTest::keyClicks(dialog->edCblDscr, u"Caja chica"_qs);
        EXPECT_TRUE(dialog->chkActiva->isChecked()) << "a new account starts active";
        QTest::keyClick(dialog, Qt::Key_F10);
        EXPECT_FALSE(dialog->isVisible());
    });
    // The three columns are joined into one text: level 4, then S for taking entries and S for
    // active.
    EXPECT_EQ(stored(u"SELECT NRO_NIVEL || RECIBE_ASIENTO || ACTIVA FROM CBLS WHERE CBL_CODCTA = '1.1.01.004'"_qs)
                  .toString(),
              u"4SS");
    // The new account must be found in the tree already open, without another search from the
    // test.
    EXPECT_TRUE(tree->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.1.01.004"_qs));
    EXPECT_FALSE(mdb->tbCbl->Active());

    // Caja takes entries: no account hangs from it.
    ASSERT_TRUE(tree->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.1.01.001"_qs));
    try {
        // Here the refusal is thrown by the action itself, before a dialog opens, so no DriveModal
        // is needed.
        tree->acInsert()->Execute();
        ADD_FAILURE() << "an account was added under one that takes entries";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"La Cuenta [Caja] recibe asientos. Por lo tanto, no puede tener cuentas descendientes.");
    }
}

// A title with accounts below it keeps its code and its parent.
TEST_F(CblsTest, AnAccountWithChildrenKeepsItsCodeAndParent)
{
    TwndCbls* tree = ShowMDIChild<TwndCbls>();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.1.01.000"_qs));
    DriveModal([&] { tree->acEdit()->Execute(); }, isAccountDialog, [](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCbl*>(widget);
        EXPECT_EQ(dialog->frmCblCod->GetCodCta(), u"1.1.01.000");
        // Moving the account or changing its code would leave the codes of its children out of
        // step with it, so the parent and each part of the code are locked while the description
        // stays editable.
        EXPECT_FALSE(dialog->cbParent->isEnabled());
        for (TTextEdit* edit : dialog->frmCblCod->Edits())
            EXPECT_TRUE(edit->isReadOnly());
        // Replaces the old description; without the selection the typed text could be joined to
        // it.
        dialog->edCblDscr->selectAll();
        QTest::keyClicks(dialog->edCblDscr, u"Caja y bancos en pesos"_qs);
        QTest::keyClick(dialog, Qt::Key_F10);
    });
    EXPECT_EQ(stored(u"SELECT CBL_DSCR FROM CBLS WHERE CBL_CODCTA = '1.1.01.000'"_qs).toString(),
              u"Caja y bancos en pesos");
}

// A new account, active as every new one starts, under an inactive parent is
// refused with the dialog still open; unticking "Activa" saves it.
TEST_F(CblsTest, AnActiveAccountUnderAnInactiveParentIsRefused)
{
    // Changed before the window opens, so the tree's first load already sees the account as
    // inactive.
    exec(u"UPDATE CBLS SET ACTIVA = 'N' WHERE CBL_CODCTA = '1.1.02.000' AND CBL_PLAN_ID = 1"_qs);
    TwndCbls* tree = ShowMDIChild<TwndCbls>();
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.1.02.000"_qs)) << "inactive accounts show on request";
    // Ticking the box brings the inactive accounts into the tree, and the same search now
    // succeeds.
    QTest::mouseClick(tree->chkInactivas, Qt::LeftButton);
    ASSERT_TRUE(tree->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.1.02.000"_qs));
    // Tells whether the current account is drawn in italics. RecNo counts from 1 and tree
    // positions from 0, so record 5 is position 4. It reads whichever row is current, so a Locate
    // has to come before each call.
    const auto italic = [tree] {
        DataSetTreeModel& model = *tree->trlBrowser()->DataController();
        return model.data(model.IndexOfPosition(tree->tbCbls->RecNo() - 1), Qt::FontRole).value<QFont>().italic();
    };
    EXPECT_TRUE(italic());
    ASSERT_TRUE(tree->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.1.01.000"_qs));
    // An active account in the same tree serves as contrast, showing that the italics depend on
    // the row.
    EXPECT_FALSE(italic());
    // Returns to the inactive account, as the check above moved the cursor and the insert would
    // otherwise use "Caja y bancos" as parent.
    ASSERT_TRUE(tree->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.1.02.000"_qs));
    DriveModal([&] { tree->acInsert()->Execute(); }, isAccountDialog, [this](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCbl*>(widget);
        dialog->edCblDscr->setFocus();
        QTest::keyClicks(dialog->edCblDscr, u"Deudores varios"_qs);
        // The account is still ticked as active at this point, which its inactive parent does not
        // allow.
        QTest::keyClick(dialog, Qt::Key_F10);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"La cuenta no puede marcarse como Activa. La cuenta padre está Inactiva.");
        EXPECT_EQ(dialog->edCblDscr->text(), u"Deudores varios");
        dialog->chkActiva->setFocus();
        // Space toggles a focused check box, so the value changes the way a clerk would change it
        // from the keyboard.
        QTest::keyClick(dialog->chkActiva, Qt::Key_Space);
        EXPECT_FALSE(dialog->chkActiva->isChecked());
        QTest::keyClick(dialog, Qt::Key_F10);
        EXPECT_FALSE(dialog->isVisible());
    });
    // N shows that the account was stored with the corrected mark, not with the active one it
    // started with.
    EXPECT_EQ(stored(u"SELECT ACTIVA FROM CBLS WHERE CBL_DSCR = 'Deudores varios' AND CBL_PLAN_ID = 1"_qs).toString(),
              u"N");
}

} // namespace CblsTests

namespace CblsTests {

// Esc on a new account the clerk has not touched closes it without asking.
TEST_F(CblsTest, EscapeLeavesAnUntouchedNewAccount)
{
    TwndCbls* tree = ShowMDIChild<TwndCbls>();
    ASSERT_NE(tree, nullptr);
    // The dialog is closed with nothing typed, so the values it proposes by itself must not count
    // as changes.
    DriveModal([&] { tree->acInsert()->Execute(); }, isAccountDialog, [](QWidget* widget) {
        QTest::keyClick(widget, Qt::Key_Escape);
    });
    // A loop rather than a check for an empty list, so that a failure reports the text of each box
    // that appeared.
    for (const auto& box : boxes.boxes)
        ADD_FAILURE() << box.text.toStdString();
}

} // namespace CblsTests
