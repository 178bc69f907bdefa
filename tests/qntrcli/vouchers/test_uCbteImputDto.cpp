/*
 * Drives the discount dialog on an instalment of 1000.00 whose discount may reach 100.00, and
 * checks what it leaves on the balance row and on the lines below it. Each test hands run() a
 * callback that types into the dialog while it is open, and run() returns the modal result. Amount
 * and percentage are two views of one discount, so the tests enter one and read the other.
 */
#include "qntrcli/vouchers/uCbteImputDto.h"

#include "ImputDialogFixture.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

namespace CbteImputDtoTest {

// The second instalment on 02-05, 65 days ahead of its due date: the line
// allows nothing off the capital (900.00) and all of the interest (100.00).
class CbteImputDtoFixture : public ImputDialogFixture
{
protected:
    void SetUp() override
    {
        ImputDialogFixture::SetUp();
        setProperty(34, "IMPUT_DTO_RGO", "S");
        loadBalances(TDateTime::encodeDate(2024, 2, 5), instalment(2));
    }

    int run(const std::function<void(TdlgCbteImputDto&)>& act)
    {
        return drive<TdlgCbteImputDto>([] { return ExecuteEdit<TdlgCbteImputDto>(false); }, act);
    }
};

// The first line allows no discount, so the 40.00 lands whole on the second: 900.00 is paid on the
// capital and 100.00 - 40.00 = 60.00 on the interest, 960.00 together. MONTO_DR carries a discount
// with a minus sign.
TEST_F(CbteImputDtoFixture, TheDiscountIsSpreadUpToEachLineAndTheVoucherPaidWhole)
{
    const int result = run([&](TdlgCbteImputDto& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Descuento"_qs);
        EXPECT_EQ(dialog.MaxDto(), money("100"));
        typeInto(dialog.edImpDto, typed("40"));
        // The percentage is read after focus has left the amount: 40.00 of 1000.00 is 4.
        dialog.edPorcDto->setFocus();
        EXPECT_EQ(StrToCurr(dialog.edPorcDto->text().remove(u'%').trimmed()), money("4"));
        dialog.acOk()->Execute();
    });
    ASSERT_EQ(result, mrOk) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(lines("IMP_DTO_RGO"), (QList<Currency>{Currency(), money("40")}));
    EXPECT_EQ(lines("IMP_IMPUT"), (QList<Currency>{money("900"), money("60")}));
    EXPECT_EQ(balance("MONTO_DR"), money("-40"));
    EXPECT_EQ(balance("SALDO_FINAL"), money("960"));
    EXPECT_EQ(balance("MONTO_IMPUT"), money("960"));
}

TEST_F(CbteImputDtoFixture, RefusedDiscountsLeaveTheRowInEdit)
{
    const struct
    {
        // The upper case is one cent above MaxDto, so it pins the exact limit.
        const char* discount;
        const char* message;
    } cases[] = {
        {"-1", "El importe de descuento no puede ser negativo."},
        {"100.01", "El importe de descuento es mayor que el descuento máximo permitido."},
    };
    for (const auto& c : cases) {
        // Only the first message shown is compared below, so those of the previous case have to
        // go.
        boxes.boxes.clear();
        run([&](TdlgCbteImputDto& dialog) {
            typeInto(dialog.edImpDto, typed(c.discount));
            dialog.acOk()->Execute();
            EXPECT_TRUE(dialog.isVisible()) << c.discount;
            EXPECT_EQ(shownTexts().value(0), QString::fromUtf8(c.message));
            EXPECT_EQ(mdc->tbCbteSaldos->State(), dsEdit);
        });
    }
}

// A percentage out of 0..100 goes back to 0 and so does the discount; Ctrl+A
// gives the maximum.
TEST_F(CbteImputDtoFixture, APercentageOutOfRangeIsResetAndCtrlAGivesTheMaximum)
{
    run([&](TdlgCbteImputDto& dialog) {
        typeInto(dialog.edPorcDto, u"120"_qs);
        dialog.edImpDto->setFocus();
        EXPECT_EQ(StrToCurr(dialog.edPorcDto->text().remove(u'%').trimmed()), Currency());
        EXPECT_EQ(balance("IMP_DTO"), Currency());
        press(dialog.edImpDto, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(balance("IMP_DTO"), money("100"));
        // The maximum of 100.00 is 10 percent of the 1000.00 balance.
        EXPECT_EQ(StrToCurr(dialog.edPorcDto->text().remove(u'%').trimmed()), money("10"));
    });
}

} // namespace CbteImputDtoTest
