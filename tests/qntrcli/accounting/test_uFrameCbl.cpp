/*
 * Tries the account box on a real focused window and on a stored database: a typed code either
 * finds its account or opens the selector dialog, and the outcome shows in the frame's texts, its
 * held id and its OnChange calls. The fixture puts the frame beside a plain line edit, so that
 * leaving the box has somewhere to go. Modal dialogs are handled inside DriveModal, whose first
 * callback opens the dialog, whose second recognises it and whose third works it until it closes.
 * The last test follows one account from the fiscal year's dialog into the database and out again.
 */
#include "qntrcli/accounting/uFrameCbl.h"

#include "AccountingFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/uCblEjercicio.h"
#include "qntrcli/accounting/uCblEjercicios.h"
#include "qntrcli/accounting/uSelectCbl.h"
#include "server/accounting/AccountingDemo.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace FrameCblTests {

// Recognises the dialog DriveModal waits for; a widget of another class, or none, gives false.
template <class Dialog>
bool is(QWidget* widget)
{
    return qobject_cast<Dialog*>(widget) != nullptr;
}

// The host owns both child widgets through Qt's parent link, so frame and next are plain pointers
// that die with it.
class FrameCblTest : public AccountingFixture
{
protected:
    void SetUp() override
    {
        AccountingFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // asked for here before building on a half-made fixture.
        if (HasFatalFailure())
            return;
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        frame = new TfrmCbl(host.get());
        next = new QLineEdit(host.get());
        layout->addWidget(frame);
        layout->addWidget(next);
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
        host->show();
        // A widget takes keyboard focus only in the active window; without this the hasFocus and
        // focus-leaving checks would fail.
        QApplication::setActiveWindow(host.get());
    }
    void TearDown() override
    {
        // The frame goes while the accounting fixture still stands; after an early return from
        // SetUp the host is null and this does nothing.
        host.reset();
        AccountingFixture::TearDown();
    }

    // Return is what starts the lookup: text that is set and then left without it is dropped, as
    // the second test shows.
    void enter(const QString& code)
    {
        frame->edCodCbl()->setFocus();
        frame->edCodCbl()->setText(code);
        QTest::keyClick(frame->edCodCbl(), Qt::Key_Return);
    }

    std::unique_ptr<QWidget> host;
    TfrmCbl* frame = nullptr;
    QLineEdit* next = nullptr;
    // One entry for each OnChange call, true when an account was found. SetCblID adds none, so the
    // lists expected below count only typed or picked accounts.
    QList<bool> changes;
};

// The internal code finds its account within the frame's filters and the
// focus moves on; outside them the selector opens on the same filters.
TEST_F(FrameCblTest, AnInternalCodeFindsItsAccountWithinTheFilters)
{
    frame->FilterRecibeAsiento = u"S"_qs;
    frame->FilterActiva = u"S"_qs;
    enter(u"1101001"_qs);
    EXPECT_EQ(frame->CblID(), account(u"1.1.01.001"_qs));
    EXPECT_EQ(frame->CblCodCta(), u"1.1.01.001");
    EXPECT_EQ(frame->edCblDscr()->text(), u"Caja");
    EXPECT_EQ(frame->CblPlan(), u"Plan de cuentas general");
    EXPECT_TRUE(next->hasFocus());

    // "Caja y bancos" takes no entries: the selector opens, on the frame's
    // filters, and the account picked there is held.
    frame->FilterCblPlanID = 2;
    DriveModal([&] { enter(u"11010"_qs); }, is<TdlgSelectCbl>, [&](QWidget* widget) {
        auto* picker = qobject_cast<TdlgSelectCbl*>(widget);
        EXPECT_EQ(picker->windowTitle(), u"Selección de cuentas contables");
        picker->DoSearch(true);
        QStringList codes;
        for (picker->tbCbls->First(); !picker->tbCbls->Eof(); picker->tbCbls->Next())
            codes.append(picker->tbCbls->FieldByName(u"CBL_CODCTA"_qs)->AsString());
        EXPECT_EQ(codes.size(), 3) << codes.join(u' ').toStdString();
        // Lets pending layout and resize events run, so that the columns are measured at their
        // final widths.
        QApplication::processEvents();
        const GridTableView& list = *picker->grdBrowser();
        const int chart = list.ColumnByFieldName(u"CBL_PLAN"_qs);
        // The column's left position plus its width is its right edge, which must not pass the
        // visible width of the grid.
        EXPECT_LE(list.columnViewportPosition(chart) + list.columnWidth(chart), list.viewport()->width())
            << "every column in sight";
        ASSERT_TRUE(picker->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.01.002"_qs));
        QTest::keyClick(picker->grdBrowser(), Qt::Key_Return);
    });
    EXPECT_EQ(frame->CblID(), account(u"1.01.002"_qs, 2));
    // In this chart the internal code also carries a letter: 1.01.002 becomes S101002.
    EXPECT_EQ(frame->edCodCbl()->text(), u"S101002");
    EXPECT_EQ(frame->CblPlanID(), 2);
    // One call for the code found directly and one for the account picked in the selector.
    EXPECT_EQ(changes, (QList<bool>{true, true}));
}

// A code nobody has, with the selector cancelled, holds no account; leaving
// the box puts back the code held, and an unknown id leaves the texts.
TEST_F(FrameCblTest, NothingFoundHoldsNoAccountAndLeavingPutsTheHeldCodeBack)
{
    frame->SetCblID(account(u"1.1.01.002"_qs));
    EXPECT_EQ(frame->edCodCbl()->text(), u"1101002");
    frame->edCodCbl()->setFocus();
    frame->edCodCbl()->setText(u"999"_qs);
    next->setFocus();
    EXPECT_EQ(frame->edCodCbl()->text(), u"1101002");
    EXPECT_TRUE(changes.isEmpty());

    // An unknown id drops the held account, giving -1, but the description of the previous one
    // stays on show.
    frame->SetCblID(987654);
    EXPECT_EQ(frame->CblID(), -1);
    EXPECT_EQ(frame->edCblDscr()->text(), u"Banco de la Nación Argentina cuenta corriente");

    // An account is held again first, so that the failed search below has something to clear.
    frame->SetCblID(account(u"1.1.01.002"_qs));
    DriveModal([&] { enter(u"999"_qs); }, is<TdlgSelectCbl>,
               [](QWidget* widget) { qobject_cast<TdlgSelectCbl*>(widget)->acClose()->Execute(); });
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_TRUE(frame->edCblDscr()->text().isEmpty());
    EXPECT_EQ(changes, (QList<bool>{false}));
    // The rejected text stays while the user is still in the box; it is cleared on leaving, as
    // there is no held code to put back.
    EXPECT_EQ(frame->edCodCbl()->text(), u"999");
    // The modal dialog took the activation; the host needs it back for the next two focus changes
    // to reach the box.
    QApplication::setActiveWindow(host.get());
    frame->edCodCbl()->setFocus();
    next->setFocus();
    EXPECT_TRUE(frame->edCodCbl()->text().isEmpty());

    frame->SetReadOnly(true);
    EXPECT_FALSE(frame->lbCbl()->isEnabled());
    EXPECT_FALSE(frame->edCodCbl()->isEnabled());
    // Enabled directly, so that a repeated SetReadOnly(true) that did any work would show by
    // disabling the label again.
    frame->lbCbl()->setEnabled(true);
    frame->SetReadOnly(true);
    EXPECT_TRUE(frame->lbCbl()->isEnabled()) << "setting the same value again does nothing";
    frame->SetReadOnly(false);
    EXPECT_TRUE(frame->edCodCbl()->isEnabled());
}

// The ellipsis opens the selector; without a chart it asks for every chart.
TEST_F(FrameCblTest, TheSelectorWithoutAChartListsEveryChart)
{
    DriveModal([] { Execute<TdlgSelectCbl>({}); }, is<TdlgSelectCbl>, [](QWidget* widget) {
        auto* picker = qobject_cast<TdlgSelectCbl*>(widget);
        // Opened without arguments the selector has chart -1; opened from a frame with no chart
        // filter it has 0, and then lists all rows of CBLS.
        EXPECT_EQ(picker->CblPlanID(), -1);
        picker->acClose()->Execute();
    });
    DriveModal([&] { frame->edCodCbl()->OnButtonClick(*frame->edCodCbl(), 0); }, is<TdlgSelectCbl>,
               [&](QWidget* widget) {
                   auto* picker = qobject_cast<TdlgSelectCbl*>(widget);
                   EXPECT_EQ(picker->CblPlanID(), 0);
                   picker->DoSearch(true);
                   EXPECT_EQ(picker->tbCbls->RecordCount(),
                             stored(u"SELECT COUNT(*) FROM CBLS"_qs).toInt());
                   // With no filter on RecibeAsiento, an account that takes no entries can be
                   // picked too.
                   ASSERT_TRUE(picker->tbCbls->Locate(u"CBL_CODCTA"_qs, u"1.02.000"_qs));
                   picker->acSelect()->Execute();
               });
    EXPECT_EQ(frame->CblDscr(), u"Créditos");
    EXPECT_EQ(frame->RecibeAsiento(), u"N");
    EXPECT_EQ(changes, (QList<bool>{true}));
}

// The fiscal year's rounding account is typed in its frame, restricted to
// the year's chart, and saved with the year; the year's frame clears with
// Shift+Ctrl+Del.
TEST_F(FrameCblTest, TheRoundingAccountOfAFiscalYearIsPickedInItsFrame)
{
    TwndCblEjercicios* years = ShowMDIChild<TwndCblEjercicios>();
    ASSERT_NE(years, nullptr);
    years->DoSearch(true);
    // The edit action works on the current row, so the year has to be located first.
    ASSERT_TRUE(years->tbList->Locate(u"CBL_EJER_ID"_qs, DemoAccounting::Ejercicio2024));
    DriveModal([&] { years->acEdit()->Execute(); }, is<TdlgCblEjercicio>, [&](QWidget* widget) {
        auto* year = qobject_cast<TdlgCblEjercicio*>(widget);
        TfrmCbl* rounding = year->frmCblAjuste;
        EXPECT_EQ(rounding->lbCbl()->text(), u"Cuenta :");
        EXPECT_EQ(rounding->CblDscr(), u"Diferencias de redondeo");
        EXPECT_EQ(rounding->FilterCblPlanID, 1);
        // The held code reads whole: with the cursor at its end, its first
        // digit is still in sight.
        TButtonEdit* code = rounding->edCodCbl();
        // Moving the cursor to the end scrolls a text that is too long for the box, which is what
        // the next check detects.
        code->end(false);
        const QRect text = code->contentsRect().marginsRemoved(code->textMargins());
        // Two pixels inside the left edge must be position 0; if leading digits had scrolled out,
        // the position there would be higher.
        EXPECT_EQ(code->cursorPositionAt(QPoint(text.left() + 2, text.center().y())), 0) << code->text().toStdString();
        year->UpdateActions();
        EXPECT_TRUE(year->acClearCuenta->isEnabled());
        rounding->edCodCbl()->setFocus();
        // Selected text is replaced by the first key; otherwise the new digits would be added to
        // the held code.
        rounding->edCodCbl()->selectAll();
        QTest::keyClicks(rounding->edCodCbl(), u"1101001"_qs);
        QTest::keyClick(rounding->edCodCbl(), Qt::Key_Return);
        EXPECT_EQ(rounding->CblDscr(), u"Caja");
        QTest::keyClick(year, Qt::Key_F10);
        EXPECT_FALSE(year->isVisible());
    });
    // Read from the database, so it proves that F10 saved the year and did not merely close the
    // dialog.
    EXPECT_EQ(stored(u"SELECT CBL_ROUND_ID FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs, {DemoAccounting::Ejercicio2024})
                  .toInt(),
              account(u"1.1.01.001"_qs));

    // The list still stands on the same year, so the dialog opens with the account just saved.
    DriveModal([&] { years->acEdit()->Execute(); }, is<TdlgCblEjercicio>, [&](QWidget* widget) {
        auto* year = qobject_cast<TdlgCblEjercicio*>(widget);
        year->UpdateActions();
        QTest::keyClick(year, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_TRUE(year->frmCblAjuste->IsEmpty());
        QTest::keyClick(year, Qt::Key_F10);
        EXPECT_FALSE(year->isVisible());
    });
    // A cleared account is stored as NULL, not as 0 or -1.
    EXPECT_TRUE(stored(u"SELECT CBL_ROUND_ID FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs, {DemoAccounting::Ejercicio2024})
                    .isNull());
}

} // namespace FrameCblTests
