/*
 * Drives the dialog that transfers money between two bank accounts, from opening it in insert mode
 * to the rows and balances it leaves in the database. Accounts are chosen through the dialog's
 * frames, while the amount is written to the voucher dataset of the shared data module. The result
 * is then read back from the voucher, its detail, its footer and both balances, or from the
 * refusal text that ok() returns.
 */
#include "CashVoucherFixture.h"

#include "qntrcli/treasury/uBcoTransfInterCtas.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace BcoTransfInterCtasTests {

// The process number: the dialog is opened with it, and saved vouchers are found by it through
// CBTE_DEF.PRC_ID.
constexpr int Transfer = 79;

class BcoTransfInterCtasTest : public CashVoucherFixture
{
public:
    void TearDown() override
    {
        // A test may stop before it makes its dialog, hence the null check. The dialog is finished
        // and released while the fixture is still up.
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    void setImporte(const char* amount)
    {
        setField(*MDC().tbCbteCaja, "IMPORTE", money(amount));
    }

    OpenDialogPtr<TdlgBcoTransfInterCtas> dialog;
};

// However often the amount is edited the footer keeps one "Total" row; the
// number typed by hand is asked for; saved, one concept line of 1500.00
// moves the money from one bank account to the other.
TEST_F(BcoTransfInterCtasTest, ATransferMovesTheAmountBetweenOwnAccounts)
{
    // Read before the dialog opens, so the final checks compare differences of 1500 and don't
    // depend on what the accounts held.
    const double origin = balance(bank);
    const double destination = balance(secondBank);
    dialog = CreateUnownedForm<OpenDialog<TdlgBcoTransfInterCtas>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 1, Transfer}));
    dialog->frmCtaOrg->SetCtaID(bank);
    EXPECT_EQ(dialog->SaldoOrigen, Currency::fromDouble(origin));
    dialog->frmCtaDst->SetCtaID(secondBank);
    // Each edit recalculates the footer; a row added per edit would make the list below longer
    // than its single 1500.
    for (const char* amount : {"100", "1200", "1500"})
        setImporte(amount);
    EXPECT_EQ(footer(*MDC().tbCbteCajaPie), QList<Currency>{money("1500")});

    // The No goes to the last question, the one about the missing number. ok() returns an empty
    // text here too, so only the count of saved vouchers tells that nothing was stored.
    boxes.answers = {mrYes, mrNo};
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_EQ(boxes.boxes.last().text, u"No se ha ingresado el número del comprobante\r\n¿Continúa?"_qs);
    EXPECT_EQ(saved(Transfer), 0);

    dialog->edCbteNro->setText(u"7901"_qs);
    boxes.answers = {mrYes};
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Transfer), 1);
    // With exactly one voucher saved for this process, the highest id is the one just made.
    const int cbte = scalar(u"SELECT MAX(c.CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                            "WHERE d.PRC_ID = ?"_qs,
                            {Transfer})
                         .toInt();
    EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 7901);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND CANT = 1 AND PR_NETO = 1500 "
                     "AND PR_FINAL = 1500 AND IMPORTE = 1500"_qs,
                     {cbte})
                  .toInt(),
              1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 1);
    EXPECT_DOUBLE_EQ(balance(bank), origin - 1500);
    EXPECT_DOUBLE_EQ(balance(secondBank), destination + 1500);
}

// The checks run in order: origin, destination, then that the two differ. Each step mends only the
// previous refusal, so the next one comes to light.
TEST_F(BcoTransfInterCtasTest, TheAccountsAreChecked)
{
    dialog = CreateUnownedForm<OpenDialog<TdlgBcoTransfInterCtas>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 1, Transfer}));
    dialog->frmCtaOrg->Clear();
    EXPECT_EQ(dialog->ok(), u"Debe seleccionar la cuenta origen."_qs);
    dialog->frmCtaOrg->SetCtaID(bank);
    EXPECT_EQ(dialog->ok(), u"Debe seleccionar la cuenta destino."_qs);
    dialog->frmCtaDst->SetCtaID(bank);
    EXPECT_EQ(dialog->ok(), u"La cuenta destino no puede ser igual a la origen."_qs);
    EXPECT_EQ(saved(Transfer), 0);
}

} // namespace BcoTransfInterCtasTests
