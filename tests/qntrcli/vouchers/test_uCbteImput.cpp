/*
 * Tests the dialog that imputes one amount to a voucher, with an optional discount (negative) or
 * surcharge (positive). Each test loads a balance row for a date, drives the dialog with typed
 * keys, and then reads the outcome from the balance row and the voucher's lines. The final balance
 * is the balance plus the adjustment. A surcharge takes its share of the payment first, while a
 * discount adds to what the lines are credited with.
 */
#include "qntrcli/vouchers/uCbteImput.h"

#include "ImputDialogFixture.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"

namespace CbteImputTest {

// The demo invoice cut down to 100.00 on one line, not yet due on 02-20.
class CbteImputFixture : public ImputDialogFixture
{
protected:
    // Header and line are cut to the same 100, so the lines still add up to the voucher. The
    // property lets the adjustment fields be typed into.
    void SetUp() override
    {
        ImputDialogFixture::SetUp();
        exec(u"UPDATE CBTES SET IMPORTE = 100, SALDO = 100 WHERE CBTE_ID = ?"_qs, {invoice()});
        exec(u"UPDATE CBTE_DET SET IMPORTE = 100, SALDO = 100 WHERE CBTE_ID = ?"_qs, {invoice()});
        setProperty(1, "IMPUT_DTO_RGO", "S");
    }

    // What one run of the dialog left behind. The last three members are filled only when OK was
    // refused, so an accepted run keeps their defaults; -1 in result means the dialog has not
    // returned.
    struct Outcome
    {
        int result = -1;
        QStringList shown;
        bool leftInEdit = false;
        bool focusOnFirst = false;
    };

    // Types the adjustment (when given) and the amount, then OK.
    Outcome imput(const char* montoDR, const char* montoImput)
    {
        // The balance is loaded again and the messages are cleared on each call, so runs in a loop
        // do not see each other's values.
        loadBalances(TDateTime::encodeDate(2024, 2, 20), invoice());
        boxes.boxes.clear();
        Outcome outcome;
        outcome.result = drive<TdlgCbteImput>([] { return ExecuteEdit<TdlgCbteImput>(false); },
                                              [&](TdlgCbteImput& dialog) {
                                                  if (montoDR) {
                                                      typeInto(dialog.edMontoDR, typed(montoDR));
                                                      // Leaving the field makes the dialog work out the
                                                      // percentage and the final balance before the amount
                                                      // is typed.
                                                      dialog.edMontoImput->setFocus();
                                                  }
                                                  typeInto(dialog.edMontoImput, typed(montoImput));
                                                  dialog.acOk()->Execute();
                                                  // A closed dialog was accepted, and there is no
                                                  // refusal to record.
                                                  if (!dialog.isVisible())
                                                      return;
                                                  // Read while the dialog is still open: the run ends
                                                  // in a cancel afterwards, and the edit state and
                                                  // focus would be lost.
                                                  outcome.shown = shownTexts();
                                                  outcome.leftInEdit = mdc->tbCbteSaldos->State() == dsEdit;
                                                  outcome.focusOnFirst = dialog.focusWidget() == dialog.edPorcDR;
                                              });
        return outcome;
    }
};

TEST_F(CbteImputFixture, RefusalsKeepTheRowInEditWithTheFocusOnTheFirstField)
{
    // Each amount is just beyond its rule. 99.99 is a cent short of 100 where part payments are
    // barred; 89.99 + 10 is a cent short with a discount; 10 does not cover a surcharge of 15;
    // -101 on 100 is a discount of more than 100 %; 100.01 is a cent above the final balance.
    const struct
    {
        const char* partial;
        const char* montoDR;
        const char* montoImput;
        const char* message;
    } cases[] = {
        {"N", nullptr, "99.99", "Este cbte. no acepta imputaciones parciales."},
        {"S", "-10", "89.99", "Para realizar descuentos debe imputar el total del comprobante."},
        {"S", "15", "10", "El total a imputar debe ser mayor o igual al monto de recargo."},
        {"S", "-101", "100", "El porcentaje de descuento no es válido."},
        {"S", nullptr, "100.01", "El monto a imputar debe ser menor o igual que el saldo final."},
    };
    for (const auto& c : cases) {
        // Set before imput(), which loads the balance again.
        setProperty(1, "IMPUT_PARCIAL", c.partial);
        const Outcome outcome = imput(c.montoDR, c.montoImput);
        EXPECT_EQ(outcome.result, mrCancel) << c.message;
        ASSERT_FALSE(outcome.shown.isEmpty()) << c.message;
        EXPECT_EQ(outcome.shown.first(), QString::fromUtf8(c.message));
        EXPECT_TRUE(outcome.leftInEdit) << c.message;
        EXPECT_TRUE(outcome.focusOnFirst) << c.message;
        // After the cancel the refused amount must not remain in the row.
        EXPECT_EQ(balance("MONTO_IMPUT"), Currency()) << c.message;
    }
}

// A discount of 10.00 is accepted with 90.00 (90 + 10 covers the balance):
// the line is paid whole, the row keeps the discount.
TEST_F(CbteImputFixture, AWholePaymentTakesTheDiscount)
{
    const Outcome outcome = imput("-10", "90");
    ASSERT_EQ(outcome.result, mrOk) << outcome.shown.join(u'|').toStdString();
    // -10 on a balance of 100 is -10 %. The percentage keeps the sign, whereas IMP_DTO holds the
    // discount as a positive 10.
    EXPECT_EQ(balance("PORC_DR"), money("-10"));
    EXPECT_EQ(balance("SALDO_FINAL"), money("90"));
    EXPECT_EQ(balance("MONTO_IMPUT"), money("90"));
    EXPECT_EQ(balance("IMP_DTO"), money("10"));
    EXPECT_EQ(balance("IMP_RGO"), Currency());
    EXPECT_EQ(lines("IMP_IMPUT"), QList<Currency>{money("100")});
}

// A percentage typed and confirmed with F10 at once still sets the amount.
TEST_F(CbteImputFixture, APercentageConfirmedWithoutLeavingItIsApplied)
{
    loadBalances(TDateTime::encodeDate(2024, 2, 20), invoice());
    const int result = drive<TdlgCbteImput>([] { return ExecuteEdit<TdlgCbteImput>(false); },
                                            [&](TdlgCbteImput& dialog) {
                                                typeInto(dialog.edPorcDR, typed("-5"));
                                                // Both keys go to the percentage edit, so no focus
                                                // change helps: the dialog has to apply the typed
                                                // value on the key itself. -5 % of 100 leaves 95,
                                                // and that is what Ctrl+A imputes.
                                                press(dialog.edPorcDR, Qt::Key_A, Qt::ControlModifier);
                                                press(dialog.edPorcDR, Qt::Key_F10);
                                            });
    ASSERT_EQ(result, mrOk) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(balance("MONTO_DR"), money("-5"));
    EXPECT_EQ(balance("SALDO_FINAL"), money("95"));
    EXPECT_EQ(balance("MONTO_IMPUT"), money("95"));
}

// A row with nothing left has no percentage: the amount gives 0 %.
TEST_F(CbteImputFixture, ABalanceOfZeroGivesNoPercentage)
{
    loadBalances(TDateTime::encodeDate(2024, 2, 20), invoice());
    TClientDataSet& row = *mdc->tbCbteSaldos;
    row.Edit();
    // The balance is zeroed in the loaded row only. A percentage of 10 on 0 cannot be computed and
    // must come out as 0 without a message, while the final balance is still 0 + 10.
    row.FieldByName(u"SALDO"_qs)->SetAsCurrency(Currency());
    row.Post();
    drive<TdlgCbteImput>([] { return ExecuteEdit<TdlgCbteImput>(false); },
                         [&](TdlgCbteImput& dialog) {
                             typeInto(dialog.edMontoDR, typed("10"));
                             dialog.edMontoImput->setFocus();
                             EXPECT_EQ(balance("PORC_DR"), Currency());
                             EXPECT_EQ(balance("SALDO_FINAL"), money("10"));
                             EXPECT_TRUE(shownTexts().isEmpty());
                         });
}

// A surcharge of 15.00 paid with 15.00: the lines get nothing.
TEST_F(CbteImputFixture, ASurchargePaidAloneLeavesTheLinesUnpaid)
{
    // The final balance is 100 + 15 = 115. The payment covers the surcharge exactly, so 15 - 15 =
    // 0 is left for the line.
    const Outcome outcome = imput("15", "15");
    ASSERT_EQ(outcome.result, mrOk) << outcome.shown.join(u'|').toStdString();
    EXPECT_EQ(balance("IMP_RGO"), money("15"));
    EXPECT_EQ(balance("SALDO_FINAL"), money("115"));
    EXPECT_EQ(lines("IMP_IMPUT"), QList<Currency>{Currency()});
}

// Without the definition's leave the adjustment cannot be typed; Ctrl+A
// imputes the final balance and an absent part-payment property allows a
// part payment.
TEST_F(CbteImputFixture, CtrlAImputesTheWholeBalanceAndEditsFollowTheDefinition)
{
    // Deleted before the balance is loaded. This also removes the permission that SetUp gave,
    // which is why both adjustment fields are disabled below.
    exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = 1"_qs);
    loadBalances(TDateTime::encodeDate(2024, 2, 20), invoice());
    const int result = drive<TdlgCbteImput>([] { return ExecuteEdit<TdlgCbteImput>(false); },
                                            [&](TdlgCbteImput& dialog) {
                                                EXPECT_EQ(dialog.windowTitle(), u"Imputación"_qs);
                                                EXPECT_FALSE(dialog.edPorcDR->isEnabled());
                                                EXPECT_FALSE(dialog.edMontoDR->isEnabled());
                                                press(dialog.edMontoImput, Qt::Key_A, Qt::ControlModifier);
                                                EXPECT_EQ(balance("MONTO_IMPUT"), money("100"));
                                                // Replaces the 100 that Ctrl+A had put in; the lower
                                                // amount passes because no property forbids it.
                                                typeInto(dialog.edMontoImput, typed("40"));
                                                dialog.acOk()->Execute();
                                            });
    EXPECT_EQ(result, mrOk) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(balance("MONTO_IMPUT"), money("40"));
    EXPECT_EQ(lines("IMP_IMPUT"), QList<Currency>{money("40")});
}

// On the overdue first instalment (the engine's 63.81 of surcharges), an
// adjustment of 20.00 typed by the clerk replaces the engine's surcharge
// lines and the rest goes to the voucher's own lines.
TEST_F(CbteImputFixture, ATypedSurchargeReplacesTheEnginesLines)
{
    setProperty(34, "IMPUT_DTO_RGO", "S");
    loadBalances(TDateTime::encodeDate(2024, 3, 30), instalment(1));
    // Makes sure that the engine did add its surcharge, or the replacement below would prove
    // nothing.
    ASSERT_EQ(balance("MONTO_DR_AUTOMATIC"), money("63.81"));
    const int result = drive<TdlgCbteImput>([] { return ExecuteEdit<TdlgCbteImput>(false); },
                                            [&](TdlgCbteImput& dialog) {
                                                typeInto(dialog.edMontoDR, typed("20"));
                                                dialog.edMontoImput->setFocus();
                                                // 1000 + 20: the engine's 63.81 is no longer counted
                                                // once an adjustment is typed.
                                                EXPECT_EQ(balance("SALDO_FINAL"), money("1020"));
                                                press(dialog.edMontoImput, Qt::Key_A, Qt::ControlModifier);
                                                dialog.acOk()->Execute();
                                            });
    ASSERT_EQ(result, mrOk) << shownTexts().join(u'|').toStdString();
    // Of the 1020 paid, 20 goes to the surcharge and 1000 to the lines, 900 and 100. Just two
    // lines are left, as the engine's own are gone.
    EXPECT_EQ(lines("IMP_IMPUT"), (QList<Currency>{money("900"), money("100")}));
    EXPECT_EQ(balance("IMP_RGO"), money("20"));
    EXPECT_EQ(balance("MONTO_IMPUT"), money("1020"));
}

} // namespace CbteImputTest
