#include "qntrcli/treasury/uFPEfectivo.h"

#include "ValuesFixture.h"
#include "vcl/Actions.h"

namespace FPEfectivoTest {

class FPEfectivoTest : public ValuesFixture
{
protected:
    // Inserts cash through the frame; OK is pressed once, then the dialog is
    // cancelled when it stayed open. Returns the messages shown.
    QStringList insertCash(bool& stayedOpen)
    {
        frame->OpenData(3);
        selectType(1);
        driveModal<TdlgFPEfectivo>([this] { frame->InsertValor(); },
                                   [&stayedOpen](TdlgFPEfectivo& dialog) {
                                       dialog.acOk()->Execute();
                                       stayedOpen = dialog.isVisible();
                                       if (stayedOpen)
                                           dialog.acCancel()->Execute();
                                   });
        return boxTexts();
    }
};

// A refused cash value keeps the dialog open and, cancelled, leaves no value.
TEST_F(FPEfectivoTest, ABadCashValueIsRefusedAndLeavesNothing)
{
    const struct
    {
        const char* label;
        Currency owed;
        bool userHasBox;
        QString message;
    } cases[] = {
        {"nothing owed", Currency(), true, u"El importe ingresado no es válido."_qs},
        {"no cash box", Currency::fromInt(50), false, u"Debe ingresar la cuenta."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.userHasBox)
            exec(u"DELETE FROM PC_USR_CTA WHERE USR_ID = ?"_qs, {UserSession().UsrID});
        boxes.boxes.clear();
        frame->ImporteCbte = c.owed;
        bool stayedOpen = false;
        const QStringList shown = insertCash(stayedOpen);
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), c.message);
        EXPECT_TRUE(frame->IsEmpty());
    }
}

} // namespace FPEfectivoTest
