#include "qntrcli/fiscal/uCbtesRet.h"

#include "GovernmentReportsFixture.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace WithholdingsReturnFileTests {

using WithholdingsReturnFileTest = GovernmentReportsFixture;

// The demo's two certificates of November and December 2026 written through
// the browser's "Generar" in the demo's return format: the VAT one is a line
// of the tax agency's layout, typed here field by field; the gross income
// one is provincial and stays out of this national return.
TEST_F(WithholdingsReturnFileTest, TheDemoCertificatesMakeTheReturnTypedByHand)
{
    TwndCbtesRet* window = ShowMDIChild<TwndCbtesRet>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->tbArchivos->Locate(u"ARCH_DSCR"_qs, u"SICORE - Retenciones practicadas"_qs));
    window->cbArchivo->SetEditValue(window->tbArchivos->FieldByName(u"ARCH_ID"_qs)->Value());
    window->cbCbteDef->SetEditValue(Variant::null());
    window->edFileDesde->setText(u"01/11/2026"_qs);
    window->edFileHasta->setText(u"31/12/2026"_qs);
    const QByteArray bytes = saveThrough([&] {
        window->UpdateActions();
        window->acGenerar->trigger();
    });
    const QByteArray typed = QByteArray("06")   // voucher code, 2: payment order
                             + "20/11/2026"        // order's date, 10: dd/mm/yyyy
                             + "0000000000003401"  // order's number, 16: zeros on the left
                             + "0000000002500,00"  // order's amount, 16: zeros on the left, 2 decimals after a comma
                             + "767"               // tax, 3: VAT
                             + "831"               // regime, 3: zeros on the left
                             + "1"                 // operation, 1: withholding
                             + "00000002500,00"    // base, 14: zeros on the left, 2 decimals after a comma
                             + "20/11/2026"        // withholding's date, 10: dd/mm/yyyy
                             + "01"                // condition, 2: registered
                             + "0"                 // withheld from a suspended party, 1: no
                             + "00000000262,50"    // amount withheld, 14: zeros on the left, 2 decimals after a comma
                             + "000,00"            // exclusion percentage, 6: zeros on the left, 2 decimals
                             + "          "        // bulletin's date, 10: blank
                             + "80"                // document type, 2: CUIT
                             + "30712345671         " // document number, 20: spaces on the right
                             + "00000000000000"    // original certificate, 14: zeros
                             + "\r\n";
    EXPECT_EQ(bytes, typed);
}

} // namespace WithholdingsReturnFileTests
