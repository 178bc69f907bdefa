/*
 * Drives the own-cheque dialog through the values frame against a seeded database and reads the
 * outcome from the client datasets. The fixture adds the user's bank account, two cheque books and
 * one written cheque before each test. A test then opens the frame for process 3, sets the amount
 * due, selects value type 3 and lets driveModal run InsertValor while a callback works on the open
 * dialog. The checks run when the OK action executes, so refusals are read from the recorded
 * message boxes and an accepted value from tbFPValores.
 */
#include "qntrcli/treasury/uFPChqPropio.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"

namespace FPChqPropioTest {

// The demo receipt process made to pay with own cheques out of the clerk's
// bank account, which holds a deferred book 1001-1050 and an expired one
// 3001-3050; cheque 1001 was already written.
class FPChqPropioTest : public ValuesFixture
{
protected:
    void SetUp() override
    {
        ValuesFixture::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it is tested
        // here before anything is built on a half-made fixture.
        if (HasFatalFailure())
            return;
        bank = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 201"_qs).toInt();
        ASSERT_GT(bank, 0);
        // DEFECTO 'S' makes this the user's default account under root type 2, which is why the
        // dialog is expected to open on it without a choice.
        exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) VALUES (NULL, ?, ?, 'S', 2)"_qs,
             {UserSession().UsrID, bank});
        exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
             "CTAMOV_OPER_ID, CTAMOV_EST_ID) SELECT MAX(VALESTEVOL_ID) + 1, 3, NULL, 1, 201, 2, 1 FROM VAL_EST_EVOL"_qs);
        // MAX picks the evolution row inserted by the statement above, so no other insert into
        // VAL_EST_EVOL may come between the two.
        exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) SELECT 3, 3, MAX(VALESTEVOL_ID) FROM VAL_EST_EVOL"_qs);
        // Both books are marked deferred. They differ in number, range and FEC_ACTIVA: the 2020
        // date makes 3001 belong to an inactive book, the 2099 date keeps 1001-1050 usable.
        exec(u"INSERT INTO CHEQUERAS (CTA_ID, NRO_CHEQUERA, NRO_CHQ_INI, NRO_CHQ_FIN, CHQ_DIF, FEC_ACTIVA) "
             "VALUES (?, 1, 1001, 1050, 'S', '2099-12-31'), (?, 2, 3001, 3050, 'S', '2020-01-31')"_qs,
             {bank, bank});
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (3, 50)"_qs);
        // The cheque hangs on the value inserted just before, found again by MAX(VAL_ID), and on
        // the first book, so typing 1001 later meets a number already used.
        exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, CHEQUERA_ID) SELECT MAX(VAL_ID), '1001', "
             "(SELECT CHEQUERA_ID FROM CHEQUERAS WHERE NRO_CHQ_INI = 1001) FROM VALORES"_qs);
    }

    int bank = 0;
};

// The clerk writes an own cheque on his bank account: each mistake is
// refused in turn with what he typed kept, and the cheque posts with its book.
TEST_F(FPChqPropioTest, AnOwnChequeIsNumberedFromAnActiveBookOfItsAccount)
{
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(700);
    selectType(3);
    QStringList refusals;
    driveModal<TdlgFPChqPropio>([this] { EXPECT_TRUE(frame->InsertValor()); },
                                [&](TdlgFPChqPropio& dialog) {
                                    EXPECT_EQ(dialog.Caption(), u"Cheque propio"_qs);
                                    EXPECT_EQ(dialog.frmCta->CtaID(), bank);
                                    EXPECT_EQ(dialog.cbALaOrden->currentText(), u"Si"_qs);
                                    TFBClientDataSet& value = *dialog.DataSet();
                                    EXPECT_EQ(value.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(700));
                                    // Makes one attempt and records its first message. The boxes
                                    // are cleared first so that an earlier refusal cannot be read
                                    // again, and value(0) yields an empty string when no box was
                                    // shown, which is how the accepted attempt appears in the
                                    // list.
                                    const auto ok = [&](const QString& number, int issuedDay, int collectedDay) {
                                        typeInto(dialog.edNroChq, number);
                                        value.FieldByName(u"FEC_EMISION"_qs)
                                            ->SetAsDateTime(TDateTime::encodeDate(2026, 3, issuedDay));
                                        value.FieldByName(u"FECHA"_qs)
                                            ->SetAsDateTime(TDateTime::encodeDate(2026, 3, collectedDay));
                                        boxes.boxes.clear();
                                        dialog.acOk()->Execute();
                                        refusals.append(boxTexts().value(0));
                                    };
                                    // 9999 lies in no book, 3001 in the expired one, and 1001 is
                                    // already written. 1002 is free but would be collected on 1
                                    // March, a day before its issue. The accepted attempt has to
                                    // come last because it closes the dialog.
                                    ok(u"9999"_qs, 2, 2);
                                    ok(u"3001"_qs, 2, 2);
                                    ok(u"1001"_qs, 2, 2);
                                    ok(u"1002"_qs, 2, 1);
                                    dialog.cbALaOrden->setCurrentText(u"No"_qs);
                                    ok(u"1002"_qs, 2, 2);
                                });
    EXPECT_EQ(refusals,
              (QStringList{u"El Nro. de cheque ingresado no corresponde a ninguna chequera registrada."_qs,
                           u"El Nro. de cheque pertenece a una chequera que no está activa."_qs,
                           u"El Nro. de cheque ingresado ya fue cargado"_qs,
                           u"La fecha de cobro debe ser mayor o igual que la fecha de emisión."_qs, QString()}));
    TFBClientDataSet& value = *mdc->tbFPValores;
    ASSERT_EQ(value.RecordCount(), 1);
    EXPECT_EQ(value.FieldByName(u"VAL_TIPO_ID"_qs)->AsInteger(), 3);
    // The clerk never picks a book: 1002 falls within 1001-1050, and that book's id is stored with
    // the value.
    EXPECT_EQ(value.FieldByName(u"CHEQUERA_ID"_qs)->AsInteger(),
              scalar(u"SELECT CHEQUERA_ID FROM CHEQUERAS WHERE NRO_CHQ_INI = 1001"_qs).toInt());
    EXPECT_EQ(value.FieldByName(u"FEC_CD"_qs)->AsDateTime(), TDateTime::encodeDate(2026, 3, 2));
    EXPECT_EQ(value.FieldByName(u"A_LA_ORDEN"_qs)->AsString(), u"N"_qs);
    EXPECT_EQ(value.FieldByName(u"CTA_ID"_qs)->AsInteger(), bank);
}

// A collection date in a reconciled period of the account is refused.
TEST_F(FPChqPropioTest, ACollectionDateInAReconciledPeriodIsRefused)
{
    // March closed by a definitive reconciliation of the account.
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, USR_ID) "
         "SELECT MIN(d.CBTEDEF_ID), 12, 1, ?, '2026-04-02', '2026-03-01', '2026-03-31', "
         "(SELECT MIN(USR_ID) FROM USUARIOS) FROM CBTE_DEF d WHERE d.PRC_ID = 62"_qs,
         {bank});
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(700);
    selectType(3);
    driveModal<TdlgFPChqPropio>([this] { EXPECT_FALSE(frame->InsertValor()); },
                                [&](TdlgFPChqPropio& dialog) {
                                    typeInto(dialog.edNroChq, u"1005"_qs);
                                    TFBClientDataSet& value = *dialog.DataSet();
                                    // The other rules are met, so that only the reconciliation can
                                    // refuse: 1005 is unused and in the active book, and both
                                    // dates are equal. 20 March lies within the seeded period of 1
                                    // to 31 March.
                                    const TDateTime day = TDateTime::encodeDate(2026, 3, 20);
                                    value.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(day);
                                    value.FieldByName(u"FECHA"_qs)->SetAsDateTime(day);
                                    dialog.acOk()->Execute();
                                    EXPECT_EQ(boxTexts(),
                                              QStringList{u"La fecha de cobro del cheque pertenece a un período cuyos "
                                                          "movimientos ya han sido conciliados."_qs});
                                    EXPECT_EQ(dialog.edNroChq->text(), u"1005"_qs);
                                    // The refusal leaves the dialog open, so it must be cancelled
                                    // for the modal call to return. InsertValor then gives false
                                    // and the frame holds no value.
                                    dialog.acCancel()->Execute();
                                });
    EXPECT_TRUE(frame->IsEmpty());
}

} // namespace FPChqPropioTest
