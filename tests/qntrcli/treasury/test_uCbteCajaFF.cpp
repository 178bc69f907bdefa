/*
 * Drives the petty cash rendition dialog against the test database and checks the rows it leaves
 * there. SetUp looks up the fund's account and opens the dialog for insertion; each test then
 * picks the fund, which loads its pending vouchers into a dataset shared through MDC(), pays in
 * cash and accepts with ok(). The results are read back by SQL, so the checks cover what was
 * stored and not just what the dialog shows.
 */
#include "CashVoucherFixture.h"

#include "qntrcli/treasury/uCajaCbtesFF.h"
#include "qntrcli/treasury/uCbteCajaFF.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace CbteCajaFFTests {

constexpr int Rendition = 115;

class CbteCajaFFTest : public CashVoucherFixture
{
protected:
    void SetUp() override
    {
        CashVoucherFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the dialog would open on a half-built fixture.
        if (HasFatalFailure())
            return;
        fund = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = '6868'"_qs).toInt();
        dialog = CreateUnownedForm<OpenDialog<TdlgCbteCajaFF>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0, Rendition}));
    }

public:
    void TearDown() override
    {
        // The pointer is null when SetUp stopped early or when a test has already closed the
        // dialog itself.
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    // Paid at once, in cash from the user's box.
    void payInCash()
    {
        dialog->cbFormaPago->SetEditValue(1);
        dialog->cbFormaPagoChange();
        dialog->UpdateActions();
        // On failure this ASSERT leaves only the helper; the calling test carries on.
        ASSERT_TRUE(dialog->acInsEfvo->Enabled());
        dialog->acInsEfvo->Execute();
    }

    double saldo(int cbte) const
    {
        return scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble();
    }

    OpenDialogPtr<TdlgCbteCajaFF> dialog;
    int fund = 0;
};

// The fund's vouchers of 120.00 and 80.00 become two liquidation rows, one
// concept line and a "Total" of 200.00; the cash replenishes the fund and
// the vouchers owe nothing more.
TEST_F(CbteCajaFFTest, TheFundsPendingVouchersAreRendered)
{
    // ok() returns the refusal's text, or an empty string on success; after this refusal the same
    // dialog is used for the rest of the test.
    EXPECT_EQ(dialog->ok(), u"Debe seleccionar la cuenta de Fondo Fijo."_qs);
    dialog->frmCtaFF->SetCtaID(fund);
    TFBClientDataSet& pending = *MDC().tbCbteSaldosFF;
    ASSERT_EQ(pending.RecordCount(), 2);
    // The ids are kept now because the balances are checked after the rendition is saved and again
    // after the dialog is gone.
    QList<int> rendered;
    for (pending.First(); !pending.Eof(); pending.Next())
        rendered.append(pending.FieldByName(u"CBTE_ID"_qs)->AsInteger());
    EXPECT_EQ(footer(*MDC().tbCbtePie), QList<Currency>{money("200")});
    payInCash();
    const double fundBefore = balance(fund);
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Rendition), 1);
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 200);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND IMPORTE = 200"_qs, {cbte}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND TEXTO = 'Total' AND IMPORTE = 200"_qs, {cbte})
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(balance(fund), fundBefore + 200);
    for (int voucher : rendered)
        EXPECT_EQ(saldo(voucher), 0);

    // Annulled from its browser, the rendition gives the vouchers back what it took.
    dialog->finish();
    dialog.reset();
    annulFromBrowser<TwndCajaCbtesFF>(cbte);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 0);
    // The sum is compared because the order of the two rows is not assumed: 120 + 80 = 200.
    EXPECT_EQ(saldo(rendered.value(0)) + saldo(rendered.value(1)), 200);
    EXPECT_DOUBLE_EQ(balance(fund), fundBefore);
}

// A voucher taken out of the rendition stays pending in the fund.
TEST_F(CbteCajaFFTest, AVoucherRemovedStaysPending)
{
    dialog->frmCtaFF->SetCtaID(fund);
    TFBClientDataSet& pending = *MDC().tbCbteSaldosFF;
    // Locate makes the 120.00 voucher the current row, the one acDelete then removes; its id must
    // be read before that.
    ASSERT_TRUE(pending.Locate(u"SALDO"_qs, 120));
    const int kept = pending.FieldByName(u"CBTE_ID"_qs)->AsInteger();
    dialog->UpdateActions();
    dialog->acDelete->Execute();
    // 200 less the removed 120 leaves 80.
    EXPECT_EQ(footer(*MDC().tbCbtePie), QList<Currency>{money("80")});
    payInCash();
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Rendition), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, {lastCbte()}).toInt(), 1);
    EXPECT_EQ(saldo(kept), 120);
}

} // namespace CbteCajaFFTests
