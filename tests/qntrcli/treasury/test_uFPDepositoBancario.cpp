/*
 * Enters one bank deposit through the frame's dialog, pressing OK first without a date and then
 * with one. The refusal must leave the dialog open, since the second attempt completes the same
 * value. The row and the absence of account rows are checked once the dialog has closed.
 */
#include "qntrcli/treasury/uFPDepositoBancario.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"

namespace FPDepositoBancarioTest {

using FPDepositoBancarioTest = ValuesFixture;

// A deposit needs its date and takes no cashier account.
TEST_F(FPDepositoBancarioTest, ADepositNeedsItsDateAndTakesNoCashier)
{
    const int bank = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 201"_qs).toInt();
    ASSERT_GT(bank, 0);
    // A cashier account is offered on purpose, so that the null CTA_DST_ID at the end shows the
    // deposit ignoring it.
    frame->CtaDstID = userBox;
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(80);
    selectType(6);
    bool stayedOpen = false;
    driveModal<TdlgFPDepositoBancario>([this] { EXPECT_TRUE(frame->InsertValor()); },
                                       [&](TdlgFPDepositoBancario& dialog) {
                                           EXPECT_EQ(dialog.Caption(), u"Depósito Bancario"_qs);
                                           EXPECT_FALSE(dialog.cbMoneda->isVisibleTo(&dialog));
                                           EXPECT_FALSE(dialog.frmCtaVirtual->isVisibleTo(&dialog));
                                           // No PC_USR_CTA row gives the user this bank account
                                           // here, so the permission check is switched off before
                                           // the account is set.
                                           dialog.frmCta->SetCheckPerm(false);
                                           dialog.frmCta->SetCtaID(bank);
                                           // The date is the one datum missing at the first OK.
                                           dialog.DataSet()->FieldByName(u"FECHA"_qs)->Clear();
                                           dialog.acOk()->Execute();
                                           stayedOpen = dialog.isVisible();
                                           dialog.DataSet()->FieldByName(u"FECHA"_qs)->SetAsDateTime(
                                               UserSession().GetWorkDate());
                                           dialog.acOk()->Execute();
                                       });
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().first(), u"Debe ingresar la fecha de Depósito."_qs);
    EXPECT_EQ(valueRows(), QStringList{u"6 %1 %2"_qs.arg(Currency::fromInt(80).toString()).arg(bank)});
    EXPECT_TRUE(mdc->tbFPValores->FieldByName(u"CTA_DST_ID"_qs)->IsNull());
    EXPECT_EQ(mdc->tbFPCtas->RecordCount(), 0);
}

} // namespace FPDepositoBancarioTest
