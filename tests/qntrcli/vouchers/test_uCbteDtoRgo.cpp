/*
 * Checks a voucher's global discount or surcharge at three levels: the plain conversion of an
 * amount into a percentage, the factor the data module derives from the stored rows, and the frame
 * and dialog through which a row is entered, recalculated and deleted. The fixture tests share the
 * tables of mdc: setSubtotal() writes the footer row the frame takes its subtotal from, addRow()
 * or the dialog fills tbCbteDtoRgo, and porc() reads the resulting percentage back. InsertDtoRgo
 * does not return while its dialog is open, so enter() passes the test's steps as a callback that
 * runs in the meantime.
 */
#include "qntrcli/vouchers/uCbteDtoRgo.h"

#include "SmartSearchHostFixture.h"
#include "common/FormatStrings.h"
#include "qntrcli/vouchers/uFrameDtoRgo.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace CbteDtoRgoTests {

Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

TEST(DtoRgoPorcOfAmount, AnAmountBecomesAPercentageOfTheSubtotalRoundedOnce)
{
    struct Case
    {
        const char* amount;
        const char* subtotal;
        int decimals;
        const char* expected;
    };
    // Worked cases: -50 on 800 is -6.25 %, 1 on 3 is 33.33 with two decimals, and 2 on 3 is 67
    // with none. A subtotal of 0 must give 0, since there is nothing to divide by.
    const Case cases[] = {
        {"-50", "1000", 2, "-5"},  {"-50", "800", 2, "-6.25"}, {"10", "0", 2, "0"},
        {"1", "3", 2, "33.33"},    {"2", "3", 0, "67"},        {"-0.125", "100", 2, "-0.13"},
        {"0.125", "100", 2, "0.13"}, // half away from zero, both signs
    };
    for (const Case& c : cases)
        EXPECT_EQ(DtoRgoPorcOfAmount(money(c.amount), money(c.subtotal), c.decimals), money(c.expected))
            << c.amount << " / " << c.subtotal;
}

// A voucher being entered with a footer whose subtotal row the server computed.
class GlobalDiscount : public SmartSearchHostFixture
{
protected:
    // A fatal failure in the base SetUp only ends that function, so it is checked here before mdc
    // is touched.
    void SetUp() override
    {
        SmartSearchHostFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdc->CreateEmpty(*mdc->tbCbteDtoRgo);
        setSubtotal("1000");
    }
    // Edits the row whose NRO_ORDEN is -100 when it exists and appends it otherwise, so repeated
    // calls in a test move one subtotal instead of adding a second row.
    void setSubtotal(const char* amount)
    {
        TClientDataSet& footer = *mdc->tbCbtePie;
        if (!footer.Locate(u"NRO_ORDEN"_qs, Variant(-100))) {
            footer.Append();
            set(&footer, "NRO_ORDEN", -100);
        } else {
            footer.Edit();
        }
        set(&footer, "BASE_IMPONIBLE", money(amount));
        footer.Post();
    }
    // With no amount the row is percentage-based: addRow("10") stores 10 in both PORC and
    // PORC_DTO_RGO and 0 in IMP_DTO_RGO. A nonzero amount leaves PORC_DTO_RGO at 0, because a row
    // holds one or the other.
    void addRow(const char* porc, const char* amount = "0")
    {
        mdc->tbCbteDtoRgo->Append();
        set(mdc->tbCbteDtoRgo, "DTO_RGO_CLASIF_ID", 2);
        set(mdc->tbCbteDtoRgo, "PORC", money(porc));
        set(mdc->tbCbteDtoRgo, "PORC_DTO_RGO", money(amount) == Currency() ? money(porc) : Currency());
        set(mdc->tbCbteDtoRgo, "IMP_DTO_RGO", money(amount));
        mdc->tbCbteDtoRgo->Post();
    }
    // Reads the row the cursor stands on, so a row must have been posted or entered first.
    Currency porc() { return get(mdc->tbCbteDtoRgo, "PORC").toCurrency(); }

    // Sends key events to the edit so that its own key handling runs. The old content is selected
    // and deleted first, and the amount is typed as formatted with two decimals. sendEvent is
    // synchronous, so the text is complete on return.
    static void typeInto(QLineEdit* edit, const char* amount)
    {
        edit->setFocus();
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (QChar character : FormatCurr(u"0.00"_qs, money(amount))) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(edit, &press);
        }
    }

    // Runs the frame's entering with the dialog driven by act; cancels what stays open.
    bool enter(TfrmDtoRgo& frame, const std::function<void(TdlgCbteDtoRgo&)>& act)
    {
        bool result = false;
        // The first lambda blocks until the dialog closes, the second picks out the dialog's
        // window and the third acts on it. The result is therefore set only after act has
        // finished.
        DriveModal([&] { result = frame.InsertDtoRgo(); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteDtoRgo*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& dialog = *qobject_cast<TdlgCbteDtoRgo*>(window);
                       dialog.activateWindow();
                       // Focus moves only take effect in an active window, and the tests rely on
                       // an edit reacting when it is left.
                       EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                       act(dialog);
                       // A refused OK leaves the dialog open and InsertDtoRgo waiting. Cancelling
                       // ends the wait and makes enter() return false.
                       if (dialog.isVisible())
                           dialog.acCancel()->Execute();
                   });
        return result;
    }
};

TEST_F(GlobalDiscount, TheFactorMultipliesEachRoundedPercentage)
{
    struct Case
    {
        QList<const char*> rows;
        int decimals;
        const char* factor;
    };
    // Percentages multiply rather than add: -10 and 5 give 0.90 * 1.05 = 0.945. Rounding comes
    // first, so 10.4 with no decimals counts as 10 and gives 1.1, not 1.104. No rows give the
    // neutral factor 1.
    const Case cases[] = {
        {{"-10", "5"}, 2, "0.945"}, {{"-6.25"}, 2, "0.9375"}, {{"10"}, 0, "1.1"}, {{}, 2, "1"}, {{"10.4"}, 0, "1.1"}};
    for (const Case& c : cases) {
        // Empties the table so that the rows of the previous case do not multiply into this one.
        mdc->CreateEmpty(*mdc->tbCbteDtoRgo);
        for (const char* row : c.rows)
            addRow(row);
        EXPECT_EQ(mdc->CalcDtoRgoFactor(c.decimals), money(c.factor)) << c.factor;
    }
}

TEST_F(GlobalDiscount, AnAmountIsKeptAsAPercentageThatFollowsTheSubtotal)
{
    TfrmDtoRgo frame;
    int after = 0;
    frame.OnAfterDtoRgo = [&] { ++after; };
    EXPECT_EQ(frame.GetSubtotal(), money("1000"));
    EXPECT_TRUE(enter(frame, [&](TdlgCbteDtoRgo& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Descuento/Recargo"_qs);
        typeInto(dialog.edImpDtoRgo, "-50");
        dialog.acOk()->Execute();
    }));
    EXPECT_EQ(after, 1);
    ASSERT_TRUE(frame.HasDtoRgoGlobal());
    EXPECT_EQ(porc(), money("-5"));
    // The test typed only the amount, so this class is filled in by the code under test.
    EXPECT_EQ(get(mdc->tbCbteDtoRgo, "DTO_RGO_CLASIF_ID").toInt(), 2);

    // The stored amount stays -50 while its percentage is worked out again: -50 / 800 is -6.25 %,
    // and a subtotal of 0 gives 0 %. RecalcDtoRgoPorc returns true in both cases because the row
    // is amount-based.
    setSubtotal("800");
    EXPECT_TRUE(frame.RecalcDtoRgoPorc());
    EXPECT_EQ(porc(), money("-6.25"));
    setSubtotal("0");
    EXPECT_TRUE(frame.RecalcDtoRgoPorc());
    EXPECT_EQ(porc(), Currency());

    mdc->CreateEmpty(*mdc->tbCbteDtoRgo);
    addRow("10");
    EXPECT_FALSE(frame.RecalcDtoRgoPorc()) << "a percentage-based row is left alone";
    EXPECT_EQ(porc(), money("10"));
}

TEST_F(GlobalDiscount, APercentageIsRoundedToTheBooksDecimals)
{
    TfrmDtoRgo frame;
    // With no decimals the typed 10.5 is rounded half up to 11 before it is stored.
    frame.CantDec = 0;
    EXPECT_TRUE(enter(frame, [&](TdlgCbteDtoRgo& dialog) {
        typeInto(dialog.edPorcDtoRgo, "10.5");
        dialog.acOk()->Execute();
    }));
    EXPECT_EQ(porc(), money("11"));
    EXPECT_EQ(mdc->tbCbteDtoRgo->RecordCount(), 1);

    EXPECT_TRUE(enter(frame, [&](TdlgCbteDtoRgo& dialog) {
        EXPECT_EQ(dialog.Mode(), int(dmEdit)) << "the global row is changed, not doubled";
        typeInto(dialog.edPorcDtoRgo, "10");
        dialog.acOk()->Execute();
    }));
    EXPECT_EQ(porc(), money("10"));
    EXPECT_EQ(mdc->tbCbteDtoRgo->RecordCount(), 1);
}

TEST_F(GlobalDiscount, BothOrNeitherIsRefusedAndTheRowKeepsWhatWasTyped)
{
    RecordingMessageBoxes boxes;
    TfrmDtoRgo frame;
    int after = 0;
    frame.OnAfterDtoRgo = [&] { ++after; };
    // False is expected because both OKs are refused and enter() then cancels the open dialog.
    EXPECT_FALSE(enter(frame, [&](TdlgCbteDtoRgo& dialog) {
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(mdc->tbCbteDtoRgo->State(), dsInsert);

        typeInto(dialog.edPorcDtoRgo, "5");
        // Each focus change makes the dialog settle the edit being left; once the amount of 30 is
        // left, the percentage typed before it drops to 0.
        dialog.edImpDtoRgo->setFocus();
        typeInto(dialog.edImpDtoRgo, "30");
        dialog.edPorcDtoRgo->setFocus();
        EXPECT_EQ(get(mdc->tbCbteDtoRgo, "PORC_DTO_RGO").toCurrency(), Currency()) << "leaving the amount clears it";
        // Both typed at once, as a program could leave them.
        set(mdc->tbCbteDtoRgo, "PORC_DTO_RGO", money("5"));
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(get(mdc->tbCbteDtoRgo, "IMP_DTO_RGO").toCurrency(), money("30"));
    }));
    QStringList texts;
    for (const auto& box : boxes.boxes)
        texts.append(box.text);
    // The first two messages must come in the order of the two refusals: nothing entered, then
    // both entered.
    EXPECT_EQ(texts.mid(0, 2), (QStringList{u"Debe ingresar un porcentaje o un monto."_qs,
                                  u"No puede ingresar un porcentaje y un monto a la vez."_qs}));
    EXPECT_EQ(after, 0);
}

TEST_F(GlobalDiscount, DeletingRunsTheEventsAroundOnlyWhenARowExists)
{
    TfrmDtoRgo frame;
    QStringList events;
    frame.OnBeforeDelDtoRgo = [&] { events.append(u"before"_qs); };
    frame.OnAfterDelDtoRgo = [&] { events.append(QStringLiteral("after %1").arg(mdc->tbCbteDtoRgo->RecordCount())); };
    // The enabled state is worked out in Update(), so the test calls it by hand after each change
    // to the table.
    frame.acDelDtoRgo->Update();
    EXPECT_FALSE(frame.acDelDtoRgo->isEnabled());
    // Called directly, past the disabled action, it must still do nothing: neither event runs on
    // an empty table.
    frame.DeleteDtoRgo();
    EXPECT_TRUE(events.isEmpty());
    addRow("-5");
    frame.acDelDtoRgo->Update();
    EXPECT_TRUE(frame.acDelDtoRgo->isEnabled());
    frame.acDelDtoRgo->Execute();
    // The count in the second text shows that the row is already gone when OnAfterDelDtoRgo runs.
    EXPECT_EQ(events, (QStringList{u"before"_qs, u"after 0"_qs}));
}

} // namespace CbteDtoRgoTests
