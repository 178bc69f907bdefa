/*
 * Covers card coupons from the surcharge arithmetic to their storage. The first test calls the
 * static calculation alone, without fixture or dialog. The second types amounts and card data into
 * the dialog and checks the final amount after each change, then the finished row. The last writes
 * a coupon straight into the database and reopens tbFPValores for its voucher, to see that the
 * card's fields and the descriptive text come back.
 */
#include "qntrcli/treasury/uFPTarjeta.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

namespace FPTarjetaTest {

using FPTarjetaTest = ValuesFixture;

// The final amount is the card amount plus its percentage, so 100 at 10 gives 110. A card amount
// of zero or less gives zero, whatever the surcharge.
TEST(FPTarjetaAmounts, TheFinalAmountIsTheCardsWithItsSurcharge)
{
    // 3 percent of 33.33 is 0.9999, and the expected 34.3299 keeps all four decimals instead of
    // rounding to cents. For -5 at 10 the result is 0, not -5.5.
    const struct
    {
        const char* card;
        const char* percent;
        const char* final;
    } cases[] = {
        {"100", "10", "110"},
        {"100", "0", "100"},
        {"33.33", "3", "34.3299"},
        {"0", "10", "0"},
        {"-5", "10", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdlgFPTarjeta::ImporteFinal(Currency::parse(QString::fromLatin1(c.card)),
                                              Currency::parse(QString::fromLatin1(c.percent))),
                  Currency::parse(QString::fromLatin1(c.final)))
            << c.card << " at " << c.percent;
}

// The pending amount becomes the card's amount; the final amount follows the
// card's amount and the surcharge as the clerk types either; OK names the
// missing number and keeps the dialog, then takes the card's names.
TEST_F(FPTarjetaTest, ACouponFollowsItsAmountsAndTakesTheCardsNames)
{
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(100);
    frame->Titular = u"PEREZ JUAN"_qs;
    selectType(4);
    QStringList finals;
    bool stayedOpen = false;
    driveModal<TdlgFPTarjeta>([this] { EXPECT_TRUE(frame->InsertValor()); },
                              [&](TdlgFPTarjeta& dialog) {
                                  EXPECT_EQ(dialog.Caption(), u"Cupón tarjeta"_qs);
                                  EXPECT_EQ(dialog.frmCta->CtaID(), userBox);
                                  TFBClientDataSet& value = *dialog.DataSet();
                                  // Reads IMPORTE anew at each call, so the list records 100 on
                                  // opening, 110 after the surcharge and 220 after the new card
                                  // amount.
                                  const auto final = [&] { return value.FieldByName(u"IMPORTE"_qs)->AsCurrency().toString(); };
                                  finals.append(final());
                                  EXPECT_EQ(value.FieldByName(u"IMP_TRJ"_qs)->AsCurrency(), Currency::fromInt(100));
                                  EXPECT_EQ(value.FieldByName(u"TITULAR"_qs)->AsString(), u"PEREZ JUAN"_qs);
                                  EXPECT_EQ(dialog.cbTarjeta->currentText().left(4), u"Visa"_qs) << "the default card";
                                  typeInto(dialog.edPorcInt, u"10"_qs);
                                  // Focus leaves the editor before the final amount is read, here
                                  // and after the card amount below.
                                  dialog.edPorcInt->clearFocus();
                                  finals.append(final());
                                  typeInto(dialog.edImpTrj, u"200"_qs);
                                  dialog.edImpTrj->clearFocus();
                                  finals.append(final());
                                  // Card number, batch and coupon are all blank at this point, and
                                  // the number is the first one asked for. The amounts typed
                                  // before must survive the refusal, as 220 is still expected in
                                  // the stored row.
                                  dialog.acOk()->Execute();
                                  stayedOpen = dialog.isVisible();
                                  typeInto(dialog.edNroTrj, u"4509"_qs);
                                  typeInto(dialog.edLote, u"12"_qs);
                                  typeInto(dialog.edCupon, u"345"_qs);
                                  dialog.acOk()->Execute();
                              });
    EXPECT_EQ(finals, (QStringList{Currency::fromInt(100).toString(), Currency::fromInt(110).toString(),
                                   Currency::fromInt(220).toString()}));
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().first(), u"Debe ingresar el Nº de tarjeta."_qs);
    TFBClientDataSet& value = *mdc->tbFPValores;
    ASSERT_EQ(value.RecordCount(), 1);
    EXPECT_EQ(value.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(220));
    EXPECT_EQ(value.FieldByName(u"FEC_CD"_qs)->AsDateTime(), value.FieldByName(u"FECHA"_qs)->AsDateTime());
    // The description joins the type's name, the card, its number, the batch and the coupon. The
    // two blanks before "Cupón" belong to the text.
    EXPECT_EQ(value.FieldByName(u"Valor"_qs)->AsString(),
              u"%1 Visa (Crédito) Nº 4509 - Lote: 12  Cupón: 345"_qs.arg(value.FieldByName(u"VAL_TIPO"_qs)->AsString()));
}

} // namespace FPTarjetaTest

namespace FPTarjetaTest {

// A saved coupon comes back to the voucher entry with its card's data.
TEST_F(FPTarjetaTest, ASavedCouponLoadsBackWithItsCard)
{
    const int voucher = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
    ASSERT_GT(voucher, 0);
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (4, '110', 1)"_qs);
    // The new id is read straight after the insert, because the card row and the movement below
    // both need it.
    const int value = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
    // The stored amounts agree with the surcharge rule: 100 at 10 percent makes the 110 held in
    // VALORES.
    exec(u"INSERT INTO VAL_TARJETAS (VAL_ID, TRJ_ID, NRO_TRJ, LOTE, CUPON, CANT_CUOTAS, IMP_TRJ, PORC_INT) "
         "SELECT ?, TRJ_ID, '4509', '12', '345', 3, '100', '10' FROM TARJETAS WHERE TRJ_DESCRIPCION = 'Visa'"_qs,
         {value});
    // The movement is what ties the value to the voucher; neither of the two rows above names one.
    exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
         "VALUES (?, ?, ?, 1, 1, '2026-05-04', '110')"_qs,
         {userBox, voucher, value});
    TFBClientDataSet& values = *mdc->tbFPValores;
    // The dataset is closed before its parameter changes, and opening it again runs the query for
    // the chosen voucher.
    values.Close();
    values.Params().ParamByName(u"CBTE_ID"_qs).SetValue(voucher);
    values.Open();
    // The voucher may hold other values, so the cursor is placed on the seeded one before its
    // fields are read.
    ASSERT_TRUE(values.Locate(u"VAL_ID"_qs, value));
    EXPECT_EQ(values.FieldByName(u"IMP_TRJ"_qs)->AsCurrency(), Currency::fromInt(100));
    EXPECT_EQ(values.FieldByName(u"PORC_INT"_qs)->AsCurrency(), Currency::fromInt(10));
    EXPECT_EQ(values.FieldByName(u"CANT_CUOTAS"_qs)->AsInteger(), 3);
    EXPECT_EQ(values.FieldByName(u"VAL_ESTADO"_qs)->AsString(), u"En cartera"_qs);
    EXPECT_EQ(values.FieldByName(u"Valor"_qs)->AsString(),
              u"%1 Visa (Crédito) Nº 4509 - Lote: 12  Cupón: 345"_qs.arg(values.FieldByName(u"VAL_TIPO"_qs)->AsString()));
}

} // namespace FPTarjetaTest
