/*
 * Drives the account-selection dialog modally: it clears every tick, provokes the refusal, then
 * ticks all and accepts. The answered ids are compared with a count taken straight from the
 * database view.
 */
#include "qntrcli/treasury/uSelectCtas.h"

#include "TreasuryFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

namespace SelectCtasTest {

using SelectCtasTest = TreasuryFixture;

// Select-all never ticks the cheque account; OK needs at least one tick and
// answers the ticked accounts.
TEST_F(SelectCtasTest, SelectAllSkipsTheChequeAccountAndOkNeedsATick)
{
    const int chequeBox = cashBox(u"2"_qs);
    ParamSys().CtaChqID = chequeBox;
    const int boxes_ = scalar(u"SELECT COUNT(*) FROM VW_CTAS WHERE CTA_TIPO_RAIZ = 1 AND CTA_EST_ID <> 2"_qs).toInt();
    // With one account only, select-all could leave nothing ticked and the OK below would be
    // refused.
    ASSERT_GT(boxes_, 1);
    Variant chosen;
    bool refusedStayedOpen = false;
    int result = mrNone;
    driveModal<TdlgSelectCtas>(
        [&] { result = ExecuteWithResult<TdlgSelectCtas>({0, 1}, chosen); },
        [&](TdlgSelectCtas& dialog) {
            EXPECT_EQ(dialog.Caption(), u"Selección de Cuentas"_qs);
            EXPECT_EQ(dialog.tbCtas->RecordCount(), boxes_);
            dialog.acUnSelecAll->Execute();
            // As a clerk's click: the refusal is shown.
            dialog.acOk()->trigger();
            // Read inside the callback, while the dialog is still open and the reference valid.
            refusedStayedOpen = dialog.isVisible();
            dialog.acSelectAll->Execute();
            dialog.acOk()->Execute();
        });
    EXPECT_TRUE(refusedStayedOpen);
    EXPECT_TRUE(boxTexts().contains(u"Debe seleccionar al menos una cuenta."_qs));
    ASSERT_EQ(result, mrOk);
    ASSERT_TRUE(chosen.isArray());
    // One less than the rows listed: with five accounts, four ids come back and none is the cheque
    // box.
    EXPECT_EQ(int(chosen.array().size()), boxes_ - 1);
    for (const Variant& id : chosen.array())
        EXPECT_NE(id.toInt(), chequeBox);
}

} // namespace SelectCtasTest
