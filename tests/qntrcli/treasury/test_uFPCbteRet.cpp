/*
 * Checks the withholding value at two levels: the static amount calculation on its own, and the
 * dialog as the frame's InsertValor opens it. The dialog tests choose type 9 on the frame and then
 * look at the message boxes, the recorded events and the stored value. What the frame is given
 * beforehand, such as the imputed voucher and the taxable base, decides whether the dialog opens
 * and what it proposes.
 */
#include "qntrcli/treasury/uFPCbteRet.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QTest>

namespace FPCbteRetTest {

using FPCbteRetTest = ValuesFixture;

TEST(FPCbteRetAmounts, TheWithholdingIsTheBaseAtTheRateToTheCent)
{
    // Rates are percentages: 100.10 at 10.5 is 10.5105, which rounds to 10.51.
    const struct
    {
        // A Variant, so that a missing base can be passed as null; it yields zero.
        Variant base;
        const char* rate;
        const char* amount;
    } cases[] = {
        {Currency::fromInt(1000), "2.5", "25"},
        {Currency::parse(u"333.33"), "1.5", "5"}, // 4.99995, half away from zero
        {Currency::parse(u"100.10"), "10.5", "10.51"},
        {Variant::null(), "2.5", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdlgFPCbteRet::ImporteRetencion(c.base, Currency::parse(QString::fromLatin1(c.rate))),
                  Currency::parse(QString::fromLatin1(c.amount)))
            << c.rate;
}

// A receipt without an imputed voucher takes no withholding.
TEST_F(FPCbteRetTest, AWithholdingNeedsAnImputedVoucher)
{
    frame->OpenData(3);
    // -1 stands for no imputed voucher; the next test sets 55 and the insert goes ahead.
    frame->CbteImputID = -1;
    selectType(9);
    EXPECT_FALSE(frame->InsertValor());
    EXPECT_EQ(boxTexts(), QStringList{u"Debe seleccionar un comprobante imputado."_qs});
    EXPECT_TRUE(frame->IsEmpty());
    // The refused insert still reports its after event, so listeners get both events even when
    // nothing is stored.
    EXPECT_EQ(events, (QStringList{u"before insert"_qs, u"after insert 9"_qs}));
}

// Choosing the operation type brings its rate and computes the amount on the
// proposed base; OK without a certificate date is refused and keeps the data.
TEST_F(FPCbteRetTest, TheOperationTypeBringsItsRateAndTheAmount)
{
    // The tax class is copied from the rows already there, one new row for each, so the table must
    // not be empty.
    exec(u"INSERT INTO IMPTO_TIPO_OPER (CODIGO, IMPTOCLASIF_ID, MOTIVO, OPERACION, ALICUOTA) "
         "SELECT 217, IMPTOCLASIF_ID, 'Ganancias', 'Honorarios', '2.5000' FROM IMPTO_TIPO_OPER"_qs);
    const int operation = scalar(u"SELECT IMPTO_TIPO_OPER_ID FROM IMPTO_TIPO_OPER WHERE CODIGO = 217"_qs).toInt();
    frame->OpenData(3);
    frame->CbteImputID = 55;
    frame->BzoID = 1;
    frame->ID = 7;
    frame->BaseImponible = Currency::fromInt(1000);
    selectType(9);
    Currency amount;
    bool stayedOpen = false;
    driveModal<TdlgFPCbteRet>([this] { EXPECT_TRUE(frame->InsertValor()); },
                              [&](TdlgFPCbteRet& dialog) {
                                  EXPECT_EQ(dialog.Caption(), u"Comprobante de Retención"_qs);
                                  EXPECT_EQ(dialog.frmCta->CtaID(), userBox);
                                  const int row = dialog.cbImptoTipoOper->findText(u"217"_qs, Qt::MatchStartsWith);
                                  ASSERT_GE(row, 0);
                                  // The clerk moves down the closed list to the type.
                                  dialog.cbImptoTipoOper->setFocus();
                                  // Key presses count as a choice by the user, for which Qt emits
                                  // activated; setting the index from code does not. The limit of
                                  // 20 steps ends the loop if the selection never reaches the row.
                                  for (int step = 0; dialog.cbImptoTipoOper->currentIndex() != row && step < 20; ++step)
                                      QTest::keyClick(dialog.cbImptoTipoOper, Qt::Key_Down);
                                  TFBClientDataSet& value = *dialog.DataSet();
                                  EXPECT_EQ(value.FieldByName(u"IMPTO_TIPO_OPER_ID"_qs)->AsInteger(), operation);
                                  EXPECT_EQ(value.FieldByName(u"ALICUOTA"_qs)->AsCurrency(), Currency::parse(u"2.5"));
                                  // Read before OK and checked once the dialog is gone: 1000 at
                                  // 2.5 % is 25.
                                  amount = value.FieldByName(u"IMPORTE"_qs)->AsCurrency();
                                  // Only the date is taken away, so the first OK has this one
                                  // reason to refuse; with the date back, the second OK must
                                  // accept the same data.
                                  value.FieldByName(u"FECHA"_qs)->Clear();
                                  dialog.acOk()->Execute();
                                  stayedOpen = dialog.isVisible();
                                  value.FieldByName(u"FECHA"_qs)->SetAsDateTime(UserSession().GetWorkDate());
                                  dialog.acOk()->Execute();
                              });
    EXPECT_EQ(amount, Currency::fromInt(25));
    EXPECT_TRUE(stayedOpen);
    // Stops here when no box was shown, since first() must not be called on an empty list.
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().first(), u"Debe ingresar la fecha de retención."_qs);
    TFBClientDataSet& value = *mdc->tbFPValores;
    ASSERT_EQ(value.RecordCount(), 1);
    EXPECT_EQ(value.FieldByName(u"CBTE_RET_ID"_qs)->AsInteger(), 55);
    EXPECT_EQ(value.FieldByName(u"ID"_qs)->AsInteger(), 7);
    EXPECT_EQ(value.FieldByName(u"BASE_IMPONIBLE"_qs)->AsCurrency(), Currency::fromInt(1000));
    EXPECT_EQ(value.FieldByName(u"Valor"_qs)->AsString(), value.FieldByName(u"VAL_TIPO"_qs)->AsString());
}

} // namespace FPCbteRetTest
