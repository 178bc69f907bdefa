/*
 * Tests the dialog that spreads an imputation over the single lines of a voucher, automatically or
 * line by line from the keyboard. Balances must be loaded for a voucher and date first; run() then
 * opens the dialog for that date and passes it to the test's callback while it is open. The dialog
 * works directly on the detail rows in mdc, so tests read them both during the run and after it.
 * OK carries the totals to the balance row, and Cancel has to put the rows back.
 */
#include "qntrcli/vouchers/uCbteImputDet.h"

#include "ImputDialogFixture.h"
#include "common/Format.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QTabBar>

namespace CbteImputDetTest {

// The first instalment on 03-30: past its second due date, so its lines are
// capital 900.00, interest 100.00 and the engine's surcharge 50.00,
// compensatory 10.36 and punitive 3.45 (1063.81 in all).
class CbteImputDetFixture : public ImputDialogFixture
{
protected:
    void SetUp() override
    {
        ImputDialogFixture::SetUp();
        loadBalances(TDateTime::encodeDate(2024, 3, 30), instalment(1));
    }

    // Opens the dialog for the date that SetUp loaded the balances for. The parent is fetched
    // first and captured by value, so the opening lambda depends on nothing but its own copies.
    int run(const std::function<void(TdlgCbteImputDet&)>& act, bool view = false)
    {
        const int parent = loan();
        return drive<TdlgCbteImputDet>(
            [parent, view] {
                const TDateTime fecha = TDateTime::encodeDate(2024, 3, 30);
                return view ? TdlgCbteImputDet::ExecuteView(3, fecha, parent)
                            : TdlgCbteImputDet::ExecuteEdit(3, fecha, parent);
            },
            act);
    }

    // Types the amount and presses Ctrl+I.
    static void imputAuto(TdlgCbteImputDet& dialog, const char* amount)
    {
        typeInto(dialog.edMontoImput, typed(amount));
        // The shortcut is sent to the grid, not to the edit that holds the amount.
        press(dialog.grdImputDet, Qt::Key_I, Qt::ControlModifier);
    }

    // Follows the order of the detail rows: capital, interest, surcharge, compensatory, punitive.
    QList<Currency> imputed() const { return lines("IMP_IMPUT"); }
};

TEST_F(CbteImputDetFixture, TheAmountIsSpreadSurchargesFirstThenByTheCreditLine)
{
    // The surcharges take 50 + 10.36 + 3.45 = 63.81 first. From 500 that leaves 436.19 for the
    // capital; from 1000 it leaves 936.19, which is 900 of capital and 36.19 of interest. An
    // amount of 0 means everything. 63.80 is a cent short of the surcharges, so it is refused and
    // the lines end at 0.
    const struct
    {
        const char* amount;
        QList<const char*> imputed; // capital, interest, surcharge, compensatory, punitive
        const char* refusal;
    } cases[] = {
        {"0", {"900", "100", "50", "10.36", "3.45"}, nullptr},
        {"500", {"436.19", "0", "50", "10.36", "3.45"}, nullptr},
        {"1000", {"900", "36.19", "50", "10.36", "3.45"}, nullptr},
        {"63.80", {"0", "0", "0", "0", "0"}, "El importe a imputar debe ser mayor o igual que el saldo final de los recargos."},
    };
    // The balances are not loaded again between cases: the dialog is never confirmed, and a
    // cancelled run restores the lines.
    for (const auto& c : cases) {
        boxes.boxes.clear();
        run([&](TdlgCbteImputDet& dialog) {
            imputAuto(dialog, c.amount);
            QList<Currency> expected;
            for (const char* amount : c.imputed)
                expected.append(money(amount));
            EXPECT_EQ(imputed(), expected) << c.amount;
            EXPECT_EQ(shownTexts(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{}) << c.amount;
        });
    }
}

TEST_F(CbteImputDetFixture, AnAmountAboveTheBalanceImputesEverythingAndReportsTheExcess)
{
    const int result = run([&](TdlgCbteImputDet& dialog) {
        // 1100 - 1063.81 = 36.19 cannot be placed. This is not an error: the total stops at the
        // balance, OK is accepted and a message names the excess.
        imputAuto(dialog, "1100");
        EXPECT_EQ(dialog.edTotal->text(), FormatCurr(u",0.00;-,0.00"_qs, money("1063.81")));
        dialog.acOk()->Execute();
    });
    ASSERT_EQ(result, mrOk);
    const QString report = Format(u"Se realizaron imputaciones por un total de [%m].\n"
                                  "Utilice el monto excedente [%m] para imputar otro comprobante."_qs,
                                  {money("1063.81"), money("36.19")});
    EXPECT_EQ(shownTexts(), QStringList{report});
    EXPECT_EQ(balance("MONTO_IMPUT"), money("1063.81"));
    EXPECT_EQ(balance("SALDO_FINAL"), money("1063.81"));
}

// "-" on a surcharge waives it, "+" then imputes what is left of it (0); an
// overdue voucher is refused while a surcharge is neither paid nor waived.
TEST_F(CbteImputDetFixture, KeyboardMarksPayOrWaiveALine)
{
    const int result = run([&](TdlgCbteImputDet& dialog) {
        TClientDataSet& detail = *mdc->tbCbteImputDet;
        GridTableView* grid = dialog.grdImputDet;
        // The engine imputes its surcharges; the clerk starts from nothing.
        press(grid, Qt::Key_Delete, Qt::ControlModifier);
        // The first "+" needs the cursor on the capital. No move is made before the second one,
        // which still lands on the interest, so the key also steps to the next line.
        detail.First();
        press(grid, Qt::Key_Plus, Qt::KeypadModifier, u"+"_qs); // capital
        press(grid, Qt::Key_Plus, Qt::NoModifier, u"+"_qs);     // interest
        EXPECT_EQ(imputed().mid(0, 2), (QList<Currency>{money("900"), money("100")}));

        // Capital and interest are paid in full, but the 63.81 of surcharges is untouched, so OK
        // must refuse and keep the dialog open.
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(shownTexts().contains(
            u"El importe a imputar debe ser mayor o igual que la suma de saldo final de los recargos."_qs));

        // Finds the line by its class, presses the key and finds it again, because the key may
        // have moved the cursor and the checks that follow read the current row.
        const auto mark = [&](int articleClass, int key, const QString& text) {
            ASSERT_TRUE(detail.Locate(u"ART_CLASIF_ID"_qs, articleClass));
            press(grid, key, Qt::NoModifier, text);
            ASSERT_TRUE(detail.Locate(u"ART_CLASIF_ID"_qs, articleClass));
        };
        // Class 10 is the surcharge of 50. Waiving it is recorded as a discount of 100 %, that is
        // 50, so the "+" pressed next has 50 - 50 = 0 left to impute.
        mark(10, Qt::Key_Minus, u"-"_qs);
        EXPECT_EQ(detail.FieldByName(u"PORC_DTO_RGO"_qs)->AsCurrency(), money("100"));
        EXPECT_EQ(detail.FieldByName(u"IMP_DTO_RGO"_qs)->AsCurrency(), money("50"));
        mark(10, Qt::Key_Plus, u"+"_qs);
        EXPECT_EQ(detail.FieldByName(u"IMP_IMPUT"_qs)->AsCurrency(), Currency());
        // The interests are still owed.
        mark(4, Qt::Key_Plus, u"+"_qs);
        mark(5, Qt::Key_Plus, u"+"_qs);
        dialog.acOk()->Execute();
    });
    ASSERT_EQ(result, mrOk) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(balance("IMP_DTO"), money("50"));
    // The whole 1063.81 less the waived 50. The final balance drops by the same amount.
    EXPECT_EQ(balance("MONTO_IMPUT"), money("1013.81"));
    EXPECT_EQ(balance("SALDO_FINAL"), money("1013.81"));
}

TEST_F(CbteImputDetFixture, CancelRestoresEveryLine)
{
    // Taken before the dialog opens, since it changes these same rows.
    const QList<Currency> before = imputed();
    const QList<Currency> discountsBefore = lines("IMP_DTO_RGO");
    const int result = run([&](TdlgCbteImputDet& dialog) {
        imputAuto(dialog, "0");
        // Waives the last line and then clears all imputations, so both the discounts and the
        // imputed amounts differ from the start when Cancel is pressed.
        mdc->tbCbteImputDet->Last();
        press(dialog.grdImputDet, Qt::Key_Minus, Qt::NoModifier, u"-"_qs);
        press(dialog.grdImputDet, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(imputed(), QList<Currency>(5, Currency()));
        dialog.acCancel()->Execute();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(imputed(), before);
    // The waiver has to be undone too, not just the imputed amounts.
    EXPECT_EQ(lines("IMP_DTO_RGO"), discountsBefore);
    EXPECT_EQ(balance("MONTO_IMPUT"), Currency());
}

TEST_F(CbteImputDetFixture, ANegativeAmountIsResetAndRefused)
{
    const QList<Currency> before = imputed();
    run([&](TdlgCbteImputDet& dialog) {
        // Unlike an amount that is too small for the surcharges, a negative one leaves the lines
        // as they were; only the edit goes back to 0.
        imputAuto(dialog, "-10");
        EXPECT_EQ(shownTexts(), QStringList{u"El monto ingresado no es válido."_qs});
        EXPECT_EQ(StrToCurr(dialog.edMontoImput->text()), Currency());
        EXPECT_EQ(imputed(), before);
    });
}

TEST_F(CbteImputDetFixture, TheWindowShowsTheRowAndItsPaidInstalments)
{
    run([&](TdlgCbteImputDet& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Imputación detallada de Comprobantes"_qs);
        // Days past the due date are positive; a voucher paid ahead of time shows a negative
        // number.
        EXPECT_EQ(dialog.lbDiasVenc->text(), u"20"_qs);
        EXPECT_TRUE(dialog.Vencido());
        // The credit line's discounts are not on offer for an overdue voucher.
        EXPECT_FALSE(dialog.cbAplicDtosLinea->isEnabled());
        EXPECT_TRUE(dialog.pcImput->tabBar()->isVisible());
        EXPECT_TRUE(dialog.tsCuotas->Caption().endsWith(u"Cuotas Pagas"_qs));
        // isVisibleTo asks whether the label would show with the dialog, whatever the state of the
        // window itself.
        EXPECT_TRUE(dialog.lbEditHint->isVisibleTo(&dialog));
        // F2 switches the edit mode on, and the hint about it disappears.
        press(dialog.grdImputDet, Qt::Key_F2);
        EXPECT_TRUE(dialog.EditMode());
        EXPECT_FALSE(dialog.lbEditHint->isVisibleTo(&dialog));
        dialog.pcImput->SetActivePage(dialog.tsCuotas);
        // The paid instalments must be loaded once their page is the active one.
        EXPECT_TRUE(dialog.tbCbteImputCuotas->Active());
    });
}

TEST_F(CbteImputDetFixture, ViewModeOnlyShows)
{
    // The trailing true makes run() use ExecuteView; the grid, the amount and both actions must
    // then be disabled.
    run(
        [&](TdlgCbteImputDet& dialog) {
            EXPECT_FALSE(dialog.grdImputDet->isEnabled());
            EXPECT_FALSE(dialog.edMontoImput->isEnabled());
            EXPECT_FALSE(dialog.acImputAuto->Enabled());
            EXPECT_FALSE(dialog.acEditMode->Enabled());
            EXPECT_FALSE(dialog.lbEditHint->isVisibleTo(&dialog));
        },
        true);
}

// The second instalment on 02-05 is 65 days ahead of its due date: the
// credit line's discounts apply (nothing off the capital, the whole interest)
// and the check box takes them off and puts them back.
TEST_F(CbteImputDetFixture, TheLineDiscountsFollowTheCheckBox)
{
    // Replaces the instalment that SetUp loaded. Nothing is overdue on this date, so there are two
    // lines, capital and interest, and no surcharges.
    loadBalances(TDateTime::encodeDate(2024, 2, 5), instalment(2));
    ASSERT_EQ(lines("IMP_DTO_RGO"), (QList<Currency>{Currency(), money("100")}));
    const int parent = loan();
    const int result = drive<TdlgCbteImputDet>(
        [parent] { return TdlgCbteImputDet::ExecuteEdit(3, TDateTime::encodeDate(2024, 2, 5), parent); },
        [&](TdlgCbteImputDet& dialog) {
            EXPECT_FALSE(dialog.Vencido());
            EXPECT_EQ(dialog.lbDiasVenc->text(), u"-65"_qs);
            ASSERT_TRUE(dialog.cbAplicDtosLinea->isEnabled());
            EXPECT_FALSE(dialog.grdImputDet->isColumnHidden(dialog.grdImputDet->ColumnByFieldName(u"PORC_MAX_DTO"_qs)));
            // The first click takes the interest discount down to 0 and the second brings back the
            // 100, so the box must be able to work out the discounts again.
            dialog.cbAplicDtosLinea->click();
            EXPECT_EQ(lines("IMP_DTO_RGO"), (QList<Currency>{Currency(), Currency()}));
            dialog.cbAplicDtosLinea->click();
            EXPECT_EQ(lines("IMP_DTO_RGO"), (QList<Currency>{Currency(), money("100")}));
            // An amount of 0 imputes what is left after the discounts: 900 of capital and 100 -
            // 100 = 0 of interest. The 100 reaches the balance row as IMP_DTO, and the final
            // balance is 900.
            imputAuto(dialog, "0");
            dialog.acOk()->Execute();
        });
    ASSERT_EQ(result, mrOk) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(lines("IMP_IMPUT"), (QList<Currency>{money("900"), Currency()}));
    EXPECT_EQ(balance("IMP_DTO"), money("100"));
    EXPECT_EQ(balance("MONTO_IMPUT"), money("900"));
    EXPECT_EQ(balance("SALDO_FINAL"), money("900"));
}

} // namespace CbteImputDetTest
