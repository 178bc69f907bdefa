/*
 * Drives the savings withdrawal dialog twice through the frame's InsertValor, once to store a
 * value and once to be refused. Both runs share the frame and its values dataset, so the second
 * depends on the record left by the first.
 */
#include "qntrcli/treasury/uFPAhorroMutual.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

namespace FPAhorroMutualTest {

using FPAhorroMutualTest = ValuesFixture;

// The member's savings account is proposed with its balance; the value is the
// member's; a second withdrawal from the same account is refused.
TEST_F(FPAhorroMutualTest, OneWithdrawalPerAccountAndVoucher)
{
    const int savings = savingsAccount(7, u"500"_qs);
    frame->OpenData(3);
    frame->BzoID = 1;
    frame->ID = 7;
    frame->ImporteCbte = Currency::fromInt(300);
    // Type 16 is the choice for which InsertValor opens the dialog driven below, so it has to be
    // made before either insert.
    selectType(16);
    const auto insert = [&](const std::function<void(TdlgFPAhorroMutual&)>& drive) {
        driveModal<TdlgFPAhorroMutual>([this] { frame->InsertValor(); }, drive);
    };
    insert([&](TdlgFPAhorroMutual& dialog) {
        EXPECT_EQ(dialog.Caption(), frame->GetValTipo());
        EXPECT_EQ(dialog.frmCta->CtaID(), savings);
        EXPECT_TRUE(dialog.lbSaldoConfirm->text().startsWith(u"Saldo disponible en cuenta al "_qs));
        EXPECT_FALSE(dialog.edSaldoConfirm->text().isEmpty());
        dialog.acOk()->Execute();
    });
    TFBClientDataSet& value = *mdc->tbFPValores;
    ASSERT_EQ(value.RecordCount(), 1);
    EXPECT_EQ(value.FieldByName(u"ENTIDAD_ID"_qs)->AsInteger(), 7);
    EXPECT_EQ(value.FieldByName(u"CTAMOV_OPER_ID"_qs)->AsInteger(), 2);
    EXPECT_EQ(value.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(300));

    QString account;
    bool stayedOpen = false;
    // 400 alone is within the 500 of the account, and the message checked below is the one for a
    // repeated account.
    frame->ImporteCbte = Currency::fromInt(400);
    insert([&](TdlgFPAhorroMutual& dialog) {
        account = dialog.frmCta->Cuenta();
        dialog.acOk()->Execute();
        stayedOpen = dialog.isVisible();
        // Cancel ends the modal that the refused OK left open; the count below stays at 1.
        dialog.acCancel()->Execute();
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().first(), u"Ya ha cargado un movimiento de egreso en esta cuenta [%1]"_qs.arg(account));
    EXPECT_EQ(value.RecordCount(), 1);
}

} // namespace FPAhorroMutualTest
