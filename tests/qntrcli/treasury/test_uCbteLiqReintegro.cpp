#include "CashVoucherFixture.h"

#include "qntrcli/treasury/uCajaCbtesFF.h"
#include "qntrcli/treasury/uCbteLiqReintegro.h"
#include "qntrcli/treasury/uCbteLiqReintegroDet.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFramePerBanco.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace CbteLiqReintegroTests {

constexpr int Liquidation = 117;

// The demo's two refunds: 15,000.00 to a member with a bank account with a
// CBU, 8,500.00 to one without; paid from the bank account "1234/5".
class CbteLiqReintegroTest : public CashVoucherFixture
{
protected:
    void SetUp() override
    {
        CashVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        withAccount = refund(15000);
        withoutAccount = refund(8500);
        dialog = CreateUnownedForm<OpenDialog<TdlgCbteLiqReintegro>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0, Liquidation}));
    }

public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    int refund(double amount) const
    {
        return scalar(u"SELECT MIN(c.CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                      "WHERE d.PRC_ID = 116 AND c.IMPORTE = ?"_qs,
                      {amount})
            .toInt();
    }

    double saldo(int cbte) const { return scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(); }

    // The source account chosen and the refunds loaded.
    void load()
    {
        dialog->frmCtaOrg->SetCtaID(bank);
        dialog->edFecTrfs->setText(u"05/12/2026"_qs);
        dialog->acObtener->Execute();
    }

    RecordingMessageBoxes& recorder() { return *dynamic_cast<RecordingMessageBoxes*>(&MessageBoxes()); }

    // How many times the issue was put to the clerk.
    qsizetype confirmations()
    {
        return std::count_if(recorder().boxes.begin(), recorder().boxes.end(), [](const auto& box) {
            return box.text.startsWith(u"Confirma la emisión"_qs);
        });
    }

    OpenDialogPtr<TdlgCbteLiqReintegro> dialog;
    int withAccount = 0;
    int withoutAccount = 0;
};

// Only the refund with a CBU is paid: by a transfer out of the bank account
// into the member's account, after the question about the red rows.
// Annulled, the liquidation owes the refund again and its transfer is annulled.
TEST_F(CbteLiqReintegroTest, TheRefundsWithABankAccountArePaidByTransfer)
{
    load();
    ASSERT_EQ(dialog->InvalidCount(), 1);
    EXPECT_EQ(dialog->ValidTotal(), Currency::parse(u"15000"));
    EXPECT_EQ(footer(*MDC().tbCbtePie), QList<Currency>{money("15000")});
    const double bankBefore = balance(bank);
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_TRUE(std::any_of(recorder().boxes.begin(), recorder().boxes.end(), [](const auto& box) {
        return box.text.startsWith(u"Los registros marcados en rojo"_qs);
    }));
    ASSERT_EQ(saved(Liquidation), 1);
    const int cbte = lastCbte();
    EXPECT_EQ(saldo(withAccount), 0);
    EXPECT_EQ(saldo(withoutAccount), 8500);
    const int transfer = scalar(u"SELECT VAL_ID FROM CBTE_LIQ WHERE CBTE_ID = ? AND CBTE_CANCEL_ID = ?"_qs,
                                {cbte, withAccount})
                             .toInt();
    ASSERT_GT(transfer, 0);
    EXPECT_EQ(scalar(u"SELECT CBU_NRO FROM VAL_TRANSFERENCIAS WHERE VAL_ID = ?"_qs, {transfer}).toString(),
              u"0110213230021345678907"_qs);
    EXPECT_EQ(scalar(u"SELECT VAL_TIPO_ID FROM VALORES WHERE VAL_ID = ?"_qs, {transfer}).toInt(), 7);
    EXPECT_DOUBLE_EQ(balance(bank), bankBefore - 15000);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE VAL_ID = ? AND CTA_ID = ? AND FEC_MOV = '2026-12-05'"_qs,
                     {transfer, bank})
                  .toInt(),
              1);

    dialog->finish();
    dialog.reset();
    annulFromBrowser<TwndCbtesLiqReintegros>(cbte);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 0);
    EXPECT_EQ(saldo(withAccount), 15000);
    EXPECT_EQ(scalar(u"SELECT VAL_EST_ID FROM VALORES WHERE VAL_ID = ?"_qs, {transfer}).toInt(), 0);
    EXPECT_DOUBLE_EQ(balance(bank), bankBefore);
}

// Each refusal keeps the liquidation open with its rows, and saves nothing.
TEST_F(CbteLiqReintegroTest, RefusedLiquidationsSaveNothing)
{
    load();
    ASSERT_EQ(MDC().tbCbteSaldosReint->RecordCount(), 2);

    recorder().answers = {mrYes, mrNo};
    dialog->ok();
    EXPECT_TRUE(recorder().boxes.last().text.startsWith(u"Los registros marcados en rojo"_qs));
    EXPECT_EQ(saved(Liquidation), 0) << "No to the red rows";

    // The clerk's own omissions are refused before the issue is put to him.
    qsizetype asked = confirmations();
    dialog->edFecTrfs->setText(QString());
    EXPECT_EQ(dialog->ok(), u"Debe ingresar la fecha de las transferencias."_qs);
    EXPECT_EQ(confirmations(), asked);
    dialog->edFecTrfs->setText(u"05/12/2026"_qs);

    // Another clerk paid it meanwhile.
    exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {withAccount});
    EXPECT_TRUE(dialog->ok().contains(u"ya no tiene pendiente ese importe"_qs));
    exec(u"UPDATE CBTES SET SALDO = 15000 WHERE CBTE_ID = ?"_qs, {withAccount});

    ASSERT_TRUE(MDC().tbCbteSaldosReint->Locate(u"CBTE_ID"_qs, withAccount));
    dialog->UpdateActions();
    ASSERT_TRUE(dialog->acDelete->Enabled());
    dialog->acDelete->Execute();
    EXPECT_EQ(MDC().tbCbteSaldosReint->RecordCount(), 1) << "left out of this liquidation only";
    asked = confirmations();
    EXPECT_EQ(dialog->ok(), u"No hay comprobantes válidos para generar las transferencias."_qs);

    dialog->frmCtaOrg->Clear();
    EXPECT_EQ(dialog->ok(), u"Debe seleccionar la cuenta bancaria origen de las transferencias."_qs);
    EXPECT_EQ(confirmations(), asked);
    EXPECT_EQ(saved(Liquidation), 0);
    EXPECT_EQ(saldo(withAccount), 15000);

    dialog->frmCtaOrg->SetCtaID(bank);
    dialog->acObtener->Execute();
    EXPECT_EQ(MDC().tbCbteSaldosReint->RecordCount(), 2) << "brought back";
}

// The liquidation opens on its fields: a Space typed before anything else
// does not put its issue to the clerk.
TEST_F(CbteLiqReintegroTest, ASpaceOnOpeningDoesNotIssueIt)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, dialog->btnOk());
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_EQ(confirmations(), 0);
    EXPECT_TRUE(dialog->isVisible());
}

// Choosing a bank account with a CBU for a red row makes it valid.
TEST_F(CbteLiqReintegroTest, ChoosingABankAccountMakesARefundValid)
{
    exec(u"INSERT INTO PER_BANCOS (PER_ID, BCO_ID, CBU, ALIAS, CTA_TIPO, NRO_CTA, DEFECTO) "
         "SELECT cl.PER_ID, (SELECT MIN(BCO_ID) FROM BANCOS), '0720000788000012345678', NULL, 'CA', '12345', 'N' "
         "FROM CBTES c JOIN CLIENTES cl ON cl.CLI_ID = c.ID WHERE c.CBTE_ID = ?"_qs,
         {withoutAccount});
    const int account = scalar(u"SELECT MAX(PER_BCO_ID) FROM PER_BANCOS"_qs).toInt();
    load();
    ASSERT_TRUE(MDC().tbCbteSaldosReint->Locate(u"CBTE_ID"_qs, withoutAccount));
    auto edit = CreateUnownedForm<OpenDialog<TdlgCbteLiqReintegroDet>>();
    edit->open(Variant::arrayOf({int(dmEdit), 0}));
    edit->frmPerBanco->SetPerBcoID(account);
    EXPECT_EQ(edit->ok(), QString());
    edit->finish();
    EXPECT_EQ(MDC().tbCbteSaldosReint->FieldByName(u"CBU_NRO"_qs)->AsString(), u"0720000788000012345678"_qs);
    dialog->BuildCbtePie();
    EXPECT_EQ(dialog->InvalidCount(), 0);
    EXPECT_EQ(dialog->ValidTotal(), Currency::parse(u"23500"));
}

} // namespace CbteLiqReintegroTests
