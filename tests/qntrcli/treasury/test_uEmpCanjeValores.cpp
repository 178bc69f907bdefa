/*
 * Tests the voucher that exchanges values held in a box. What comes in is entered through
 * frmValores; what goes out is marked in two lists, tbEfvoDisp for cash and tbValCtasMov for held
 * cheques. BuildCbtePie brings both sides into the footer, and ok() saves only when their totals
 * agree, returning the refusal text otherwise. The box has to be funded before the dialog opens.
 */
#include "CashVoucherFixture.h"

#include "qntrcli/treasury/uEmpCanjeValores.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/Actions.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace EmpCanjeValoresTests {

constexpr int Exchange = 6800;

class EmpCanjeValoresTest : public CashVoucherFixture
{
public:
    void TearDown() override
    {
        // The pointer is null when a test fails before creating its dialog. The dialog goes before
        // the base fixture, whose data it uses.
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    OpenDialogPtr<TdlgEmpCanjeValores> dialog;
};

// 100.00 taken in against 60.00 of cash and a 30.00 cheque given out is
// refused; with 70.00 of cash it saves for 100.00, and the box gives out
// what it gave.
TEST_F(EmpCanjeValoresTest, IncomeAndExpenseMustAgree)
{
    cashIn(box, 500);
    const int cheque = heldCheque(box, "00820001", 30);
    dialog = CreateUnownedForm<OpenDialog<TdlgEmpCanjeValores>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0}));
    EXPECT_EQ(dialog->Lists.tbEfvoDisp->RecordCount(), 1) << "the empty cash row";
    dialog->frmCta->SetCtaID(box);
    dialog->frmArticulo().SetArtID(conceptId("CANJEVAL"));
    // Refreshes the actions' enabled state, which the next line asserts.
    dialog->UpdateActions();
    ASSERT_TRUE(dialog->acGetVal->Enabled());
    dialog->acGetVal->Execute();
    // Cash has to be the current value type, as AddEfectivoPendiente adds the pending ImporteCbte
    // under it.
    ASSERT_TRUE(MDC().tbValTipos->Locate(u"VAL_TIPO_ID"_qs, 1));
    dialog->frmValores->ImporteCbte = money("100");
    dialog->frmValores->AddEfectivoPendiente();
    dialog->BuildCbtePie();
    tick(*dialog->Lists.tbEfvoDisp, "MDA_ID", 1, money("60"), "IMP_MOV");
    tick(*dialog->Lists.tbValCtasMov, "VAL_ID", cheque, u"S"_qs, "SELEC");
    // In order: 100 coming in, 60 of cash out, 30 in cheques out, and 60 + 30 = 90 out in all,
    // which is short of 100.
    EXPECT_EQ(footer(*MDC().tbCbteCajaPie), (QList<Currency>{money("100"), money("60"), money("30"), money("90")}));
    EXPECT_EQ(dialog->ok(), u"El total de ingresos difiere del total de egresos\r\nNo puede emitir el comprobante."_qs);
    EXPECT_EQ(saved(Exchange), 0);

    const double cash = balance(box, 1);
    // Now 70 + 30 = 100 matches the income.
    tick(*dialog->Lists.tbEfvoDisp, "MDA_ID", 1, money("70"), "IMP_MOV");
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Exchange), 1);
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 100);
    // Only cash counts here: 100 in and 70 out leave 30 more, and the cheque is checked apart.
    EXPECT_DOUBLE_EQ(balance(box, 1), cash + 100 - 70);
    EXPECT_FALSE(holds(box, cheque));
}

} // namespace EmpCanjeValoresTests

namespace EmpCanjeValoresTests {

// Enter goes from the concept to the values that come in (the clerk's own
// box is passed over), not to the cash going out below them.
TEST_F(EmpCanjeValoresTest, EnterGoesFromTheConceptToTheValuesComingIn)
{
    dialog = CreateUnownedForm<OpenDialog<TdlgEmpCanjeValores>>();
    dialog->open(Variant::arrayOf({int(dmInsert), 0}));
    QWidget* conceptCode = dialog->frmArticulo().Widget()->findChild<QWidget*>(u"edCodArt"_qs);
    ASSERT_NE(conceptCode, nullptr);
    conceptCode->setFocus();
    QTest::keyClicks(conceptCode, u"CANJEVAL"_qs);
    // Enter has two effects, both checked below: it takes the typed code as the concept and moves
    // the focus on.
    QTest::keyClick(conceptCode, Qt::Key_Return);
    EXPECT_EQ(dialog->frmArticulo().ArtID(), conceptId("CANJEVAL"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->frmValores->tvValTipos);
}

} // namespace EmpCanjeValoresTests
