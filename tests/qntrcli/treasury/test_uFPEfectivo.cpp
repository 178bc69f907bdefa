#include "qntrcli/treasury/uFPEfectivo.h"

#include "ValuesFixture.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QTest>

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

// A cash box number typed over the user's box and saved with F10, without
// its Enter, is the value's account; one that matches no box opens the
// picker, and with the picker cancelled the save is refused, the dialog open.
TEST_F(FPEfectivoTest, ABoxNumberTypedAndSavedWithF10IsLookedUp)
{
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
         "VALUES (5, 1, 101, 'Caja chica', 1, '2026-01-01', '7', 'N')"_qs);
    const int pettyCash = cashBox(u"7"_qs);
    exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) VALUES (?, ?, 'N', 1)"_qs,
         {UserSession().UsrID, pettyCash});
    frame->ImporteCbte = Currency::fromInt(50);
    frame->OpenData(3);
    selectType(1);
    bool pickerOpened = false;
    driveModal<TdlgFPEfectivo>([this] { frame->InsertValor(); }, [&](TdlgFPEfectivo& dialog) {
        ASSERT_EQ(dialog.frmCta->CtaID(), userBox);
        typeInto(dialog.frmCta->edCodCta(), u"99"_qs);
        driveModal<TdlgSelectCta>([&] { QTest::keyClick(dialog.frmCta->edCodCta(), Qt::Key_F10); },
                                  [&](TdlgSelectCta& picker) {
                                      pickerOpened = true;
                                      picker.close();
                                  });
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxTexts().value(0), u"Debe ingresar la cuenta."_qs);
        typeInto(dialog.frmCta->edCodCta(), u"7"_qs);
        QTest::keyClick(dialog.frmCta->edCodCta(), Qt::Key_F10);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(pickerOpened);
    EXPECT_EQ(valueRows(), QStringList{u"1 %1 %2"_qs.arg(Currency::fromInt(50).toString()).arg(pettyCash)});
}

// Enter walks the cash dialog as every edit dialog: from the amount through
// the currency and the note, and on the note, the last field, it accepts.
TEST_F(FPEfectivoTest, EnterFromTheAmountThroughTheNoteAcceptsTheValue)
{
    frame->ImporteCbte = Currency::fromInt(50);
    frame->OpenData(3);
    selectType(1);
    driveModal<TdlgFPEfectivo>([this] { frame->InsertValor(); }, [&](TdlgFPEfectivo& dialog) {
        dialog.edImporte->setFocus();
        dialog.edImporte->selectAll();
        QTest::keyClicks(dialog.edImporte, u"80"_qs);
        QTest::keyClick(dialog.edImporte, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog.cbMoneda->focusProxy() ? dialog.cbMoneda->focusProxy()
                                                                             : dialog.cbMoneda);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog.mmNota);
        QTest::keyClicks(dialog.mmNota, u"Vuelto"_qs);
        QTest::keyClick(dialog.mmNota, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(valueRows(), QStringList{u"1 %1 %2"_qs.arg(Currency::fromInt(80).toString()).arg(userBox)});
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"NOTA"_qs)->AsString(), u"Vuelto"_qs);
}

} // namespace FPEfectivoTest
