/*
 * Enters values of type 5 through the generic payment dialog, whose caption and virtual account
 * picker depend on how the type is set up. Each test calls offerGenericValue before opening the
 * frame, then sets an amount of 70 and inserts. One value is accepted with the proposed data,
 * while the other two are refused, for a missing date and for a missing virtual account, and then
 * cancelled.
 */
#include "qntrcli/treasury/uFPGenerico.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"

namespace FPGenericoTest {

using FPGenericoTest = ValuesFixture;

// Accepts the dialog as it opens, so the caption, account and date checked here are all proposed
// ones.
TEST_F(FPGenericoTest, AGenericValueTakesTheTypesNameAndTheWorkingDate)
{
    offerGenericValue();
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(70);
    selectType(5);
    driveModal<TdlgFPGenerico>([this] { EXPECT_TRUE(frame->InsertValor()); },
                               [this](TdlgFPGenerico& dialog) {
                                   EXPECT_EQ(dialog.Caption(), u"Tarjeta de débito"_qs);
                                   EXPECT_FALSE(dialog.frmCtaVirtual->isVisibleTo(&dialog));
                                   EXPECT_EQ(dialog.frmCta->CtaID(), userBox);
                                   dialog.acOk()->Execute();
                               });
    EXPECT_EQ(valueRows(), QStringList{u"5 %1 %2"_qs.arg(Currency::fromInt(70).toString()).arg(userBox)});
    // The test never enters a date; the working date is filled in by the insertion itself.
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"FECHA"_qs)->AsDateTime(), UserSession().GetWorkDate());
}

TEST_F(FPGenericoTest, APaymentWithoutDateIsRefused)
{
    offerGenericValue();
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(70);
    selectType(5);
    bool stayedOpen = false;
    driveModal<TdlgFPGenerico>([this] { EXPECT_FALSE(frame->InsertValor()); },
                               [&stayedOpen](TdlgFPGenerico& dialog) {
                                   // Clearing removes the proposed date, leaving the amount and
                                   // account as they were.
                                   dialog.DataSet()->FieldByName(u"FECHA"_qs)->Clear();
                                   dialog.acOk()->Execute();
                                   stayedOpen = dialog.isVisible();
                                   dialog.acCancel()->Execute();
                               });
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().first(), u"Debe ingresar la fecha de pago."_qs);
    EXPECT_TRUE(frame->IsEmpty());
}

// The virtual account's picker is labelled by its type, "Cuenta :" when the
// type has no name, and must hold an account.
TEST_F(FPGenericoTest, TheVirtualAccountIsLabelledByItsType)
{
    // The type's name is a single blank, which counts as no name, so the label falls back to
    // "Cuenta :".
    exec(u"INSERT INTO CTAS_TIPOS (CTA_TIPO_ID, CTA_TIPO, PARENT_ID) VALUES (109, ' ', 1)"_qs);
    offerGenericValue(109);
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(70);
    selectType(5);
    QString label;
    bool stayedOpen = false;
    driveModal<TdlgFPGenerico>([this] { frame->InsertValor(); },
                               [&](TdlgFPGenerico& dialog) {
                                   label = dialog.frmCtaVirtual->lbCuenta()->text();
                                   // No virtual account has been chosen, so this OK must be
                                   // refused and the dialog cancelled afterwards.
                                   dialog.acOk()->Execute();
                                   stayedOpen = dialog.isVisible();
                                   dialog.acCancel()->Execute();
                               });
    EXPECT_EQ(label, u"Cuenta :"_qs);
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().first(), u"Debe seleccionar una cuenta ."_qs);
}

} // namespace FPGenericoTest
