#include "qntrcli/treasury/uFPCheque.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"

namespace FPChequeTest {

using FPChequeTest = ValuesFixture;

// A received cheque is typed in on the clerk's box: its bank brings the
// branch number, each missing datum is refused in turn with the data kept,
// and the cheque posts with its crediting worked out.
TEST_F(FPChequeTest, AReceivedChequeNeedsItsDataAndIsCreditedAfterClearing)
{
    const int bank = scalar(u"SELECT MIN(BCO_ID) FROM BANCOS"_qs).toInt();
    ASSERT_GT(bank, 0);
    const QString branch = scalar(u"SELECT NRO_SUC FROM BANCOS WHERE BCO_ID = ?"_qs, {bank}).toString();
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(10000);
    selectType(2);
    QStringList refusals;
    driveModal<TdlgFPCheque>([this] { EXPECT_TRUE(frame->InsertValor()); },
                             [&](TdlgFPCheque& dialog) {
                                 EXPECT_EQ(dialog.Caption(), u"Cheque"_qs);
                                 EXPECT_EQ(dialog.frmCta->CtaID(), userBox);
                                 TFBClientDataSet& value = *dialog.DataSet();
                                 EXPECT_EQ(value.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(10000));
                                 const auto ok = [&] {
                                     boxes.boxes.clear();
                                     dialog.acOk()->Execute();
                                     refusals.append(boxTexts().value(0));
                                 };
                                 value.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 2, 28));
                                 value.FieldByName(u"FEC_CD"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 3, 8));
                                 ok();
                                 dialog.frmBanco->SetBcoID(bank);
                                 EXPECT_EQ(value.FieldByName(u"BCO_NRO_SUC"_qs)->AsString(), branch);
                                 value.FieldByName(u"CP"_qs)->SetAsString(u"2000"_qs);
                                 ok();
                                 typeInto(dialog.edNroChq, u"12345678"_qs);
                                 ok();
                                 typeInto(dialog.edNroCta, u"555"_qs);
                                 typeInto(dialog.edHsClering, u"48"_qs);
                                 ok();
                             });
    EXPECT_EQ(refusals, (QStringList{u"Debe ingresar el banco."_qs, u"Debe ingresar el Nº de cheque."_qs,
                                     u"Debe ingresar el Nº de cuenta."_qs, QString()}));
    TFBClientDataSet& value = *mdc->tbFPValores;
    ASSERT_EQ(value.RecordCount(), 1);
    EXPECT_EQ(value.FieldByName(u"BCO_ID"_qs)->AsInteger(), bank);
    EXPECT_EQ(value.FieldByName(u"VAL_TIPO_ID"_qs)->AsInteger(), 2);
    EXPECT_EQ(value.FieldByName(u"DIAS_CLEARING"_qs)->AsInteger(), 2);
    EXPECT_GT(value.FieldByName(u"DIAS_ACRED"_qs)->AsInteger(), 0);
    EXPECT_TRUE(value.FieldByName(u"Valor"_qs)->AsString().contains(u"Nº 12345678"_qs));
}

} // namespace FPChequeTest
