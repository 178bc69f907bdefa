/*
 * Drives the tax dialog and the tax list as a clerk would, against the test database. One test
 * types a name, a rate, an amount and both classes, presses OK and looks in IMPUESTOS to see
 * whether the row was stored. The other opens the list, edits a tax through its dialog and expects
 * the list to show the new class.
 */
#include "qntrcli/fiscal/uImpuesto.h"
#include "qntrcli/fiscal/uImpuestos.h"
#include "qntrcli/fiscal/uFrameAfipImptoClasif.h"
#include "qntrcli/fiscal/uFrameImptoClasif.h"

#include "WithholdingsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PopupEdit.h"

#include <gtest/gtest.h>

namespace ImpuestosTests {

using ImpuestosTest = WithholdingsFixture;

// A tax is a rate or an amount, never both; a negative value is refused
// before that, and a tax needs its name.
TEST_F(ImpuestosTest, ATaxIsARateOrAnAmountNeverBoth)
{
    const struct
    {
        const char* name;
        const char* rate;
        const char* amount;
        // No refusal text means the tax must be saved. The negative case breaks two rules, with -1
        // and 10, so its message shows which one is checked first.
        QString refusal;
    } cases[] = {
        {"Tasa 21", "21", "0", {}},
        {"Monto 10", "0", "10", {}},
        {"Sin valor", "0", "0", {}},
        {"Ambos", "21", "10", u"No puede ingresar una alícuota y un monto a la vez."_qs},
        {"Negativo", "-1", "10", u"Debe ingresar valores mayores o iguales a 0."_qs},
        // A missing name is told by the caption the clerk sees.
        {"", "21", "0", u"El campo 'Impuesto' debe tener un valor"_qs},
    };
    for (const auto& test : cases) {
        // Messages of earlier cases are dropped, so the first one found below belongs to this
        // case.
        boxes.boxes.clear();
        driveModal<TdlgImpuesto>([] { InsertImpuesto(); }, [&](TdlgImpuesto& dialog) {
            typeInto(dialog.edImpuesto, QString::fromUtf8(test.name));
            typeInto(dialog.edAlicuota, QString::fromLatin1(test.rate));
            typeInto(dialog.edMonto, QString::fromLatin1(test.amount));
            // The tree in the popup and the box that shows it are set separately: the key selects
            // the node, then the box receives the node's text.
            dialog.frmImptoClasif->SetKeyValue(
                stored(u"SELECT IMPTOCLASIF_ID FROM IMPTO_CLASIF WHERE IMPTO_CLASIF = 'IVA tasa general'"_qs).toInt());
            dialog.cbImptoClasif->SetEditValue(dialog.frmImptoClasif->GetNodeText());
            dialog.frmAfipImptoClasif->SetKeyValue(3);
            dialog.cbAfipImptoClasif->SetEditValue(dialog.frmAfipImptoClasif->GetNodeText());
            dialog.acOk()->Execute();
            // After an accepted OK the dialog has closed, so its contents are examined only in the
            // refused cases.
            if (!test.refusal.isEmpty()) {
                EXPECT_TRUE(dialog.isVisible()) << test.name;
                EXPECT_EQ(boxTexts().value(0), test.refusal) << test.name;
                EXPECT_EQ(dialog.edImpuesto->text(), QString::fromUtf8(test.name));
                // Ends the modal dialog, which a refusal leaves open with what was typed still in
                // it.
                dialog.acCancel()->Execute();
            }
        });
        const QVariant saved = stored(u"SELECT AFIP_IMPTOCLASIF_ID FROM IMPUESTOS WHERE IMPUESTO = ?"_qs,
                                      {QString::fromUtf8(test.name)});
        // The query finds no row for a refused tax and gives an invalid value, so validity alone
        // tells whether it was stored.
        EXPECT_EQ(saved.isValid(), test.refusal.isEmpty()) << test.name;
        if (saved.isValid()) {
            EXPECT_EQ(saved.toInt(), 3) << test.name;
        }
    }
}

// The list names each tax's class in both trees, and editing shows them.
TEST_F(ImpuestosTest, TheListAndTheDialogShowBothClassesOfATax)
{
    TwndImpuestos* window = ShowMDIChild<TwndImpuestos>();
    ASSERT_NE(window, nullptr);
    // The search fills the list; until then there is no tax to locate.
    window->DoSearch(true);
    ASSERT_TRUE(window->tbImpuestos->Locate(u"IMPUESTO"_qs, u"IVA 10,5%"_qs));
    EXPECT_EQ(window->tbImpuestos->FieldByName(u"IMPTO_CLASIF"_qs)->AsString(), u"IVA tasa reducida"_qs);
    EXPECT_EQ(window->tbImpuestos->FieldByName(u"AFIP_IMPTO_CLASIF"_qs)->AsString(), u"IVA 10,5%"_qs);
    // Editing works on the list's current record, so the Locate above decides which tax the dialog
    // opens.
    driveModal<TdlgImpuesto>([&] { window->acEdit()->Execute(); }, [&](TdlgImpuesto& dialog) {
        EXPECT_EQ(dialog.cbImptoClasif->text(), u"IVA tasa reducida"_qs);
        EXPECT_EQ(dialog.cbAfipImptoClasif->text(), u"IVA 10,5%"_qs);
        dialog.frmAfipImptoClasif->SetKeyValue(9);
        dialog.cbAfipImptoClasif->SetEditValue(dialog.frmAfipImptoClasif->GetNodeText());
        dialog.acOk()->Execute();
    });
    // Read without another search: after saving, the list stays on the same tax and already
    // carries the name of class 9.
    EXPECT_EQ(window->tbImpuestos->FieldByName(u"AFIP_IMPTO_CLASIF"_qs)->AsString(), u"Otros tributos"_qs);
}

} // namespace ImpuestosTests
