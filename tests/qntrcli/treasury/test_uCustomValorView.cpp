/*
 * Checks the viewers that show one stored value with its movements and vouchers. A viewer is
 * reached either from the values frame, which opens the current row of tbFPValores, or through
 * ShowValor with an id and a type. The type decides the dialog: 2 and 3 open the cheque viewer, 1
 * the general one. The stored rows are written by SQL beforehand, because the viewer reports a
 * value that has no movement. The last test calls a static function and needs neither data nor a
 * window.
 */
#include "qntrcli/treasury/uCustomValorView.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uValChqView.h"
#include "qntrcli/treasury/uValGenView.h"
#include "qntrcli/treasury/uValRetView.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"

#include <QFormLayout>

namespace CustomValorViewTest {

class CustomValorViewTest : public ValuesFixture
{
protected:
    // A cheque of the type moved into the clerk's box by a receipt; its VAL_ID.
    int storedCheque(int type, const QString& drawer, const QString& payee)
    {
        // The value goes in first, since the cheque and the movement both refer to its VAL_ID,
        // read back as the highest one.
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, 500, 1)"_qs, {type});
        const int valId = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
        // Drawer and payee are both stored whatever the type, so a viewer that picked the wrong
        // one would show the wrong name.
        exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, LIBRADOR_CHQ, BENEF_CHQ) VALUES (?, '777', ?, ?)"_qs,
             {valId, drawer, payee});
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, USR_ID) "
             "SELECT 4, 1, 1, '2026-03-02', 500, MIN(USR_ID) FROM USUARIOS"_qs);
        // The movement ties the box, the voucher just inserted and the value together; without it
        // the viewer would open with the integrity warning.
        exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "VALUES (?, (SELECT MAX(CBTE_ID) FROM CBTES), ?, 1, 1, '2026-03-02', 500)"_qs,
             {userBox, valId});
        return valId;
    }

};

// The frame opens a stored cheque in the cheque viewer: a received cheque
// names its drawer, an own one its payee; its movement and voucher are listed.
TEST_F(CustomValorViewTest, AStoredChequeOpensInTheChequeViewerWithItsDrawerOrPayee)
{
    const struct
    {
        int type;
        QString label;
        QString shown;
    } cases[] = {{2, u"Librador :"_qs, u"Juan Librador"_qs}, {3, u"Beneficiario :"_qs, u"Pedro Beneficiario"_qs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const int cheque = storedCheque(c.type, u"Juan Librador"_qs, u"Pedro Beneficiario"_qs);
        // ViewValor takes no argument, so the cheque has to be the current row, which it is after
        // Append and Post.
        mdc->tbFPValores->Append();
        mdc->tbFPValores->FieldByName(u"VAL_ID"_qs)->SetAsInteger(cheque);
        mdc->tbFPValores->FieldByName(u"VAL_TIPO_ID"_qs)->SetAsInteger(c.type);
        mdc->tbFPValores->FieldByName(u"CTA_ID"_qs)->SetAsInteger(userBox);
        mdc->tbFPValores->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(500));
        mdc->tbFPValores->Post();
        driveModal<TdlgValChqView>([this] { frame->ViewValor(); },
                                   [&](TdlgValChqView& viewer) {
                                       EXPECT_TRUE(viewer.Caption().endsWith(u" [%1]"_qs.arg(cheque)))
                                           << viewer.Caption().toStdString();
                                       EXPECT_EQ(viewer.HeaderText(u"NRO_CHQ"_qs), u"777"_qs);
                                       // One header field serves both types: for type 2 it shows
                                       // the drawer, Juan Librador, for type 3 the payee, Pedro
                                       // Beneficiario.
                                       EXPECT_EQ(viewer.HeaderText(u"BENEF_CHQ"_qs), c.shown);
                                       EXPECT_EQ(viewer.tbValCbte->RecordCount(), 1);
                                       viewer.pcCtasMovVal->setCurrentWidget(viewer.tsComprobantes);
                                       EXPECT_EQ(viewer.tbVal_Cbte->RecordCount(), 1);
                                       // No warning is due here, because storedCheque wrote a
                                       // movement.
                                       EXPECT_TRUE(boxTexts().isEmpty());
                                       viewer.acCancel()->Execute();
                                   });
        // Removes the row so that the next case starts without it.
        mdc->tbFPValores->Delete();
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u";"_qs).toStdString();
    }
}

// A value without movements opens with the integrity warning.
TEST_F(CustomValorViewTest, AValueWithoutMovementsWarns)
{
    // Only VALORES gets a row; with nothing in CTASMOV the value has no movement.
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 10)"_qs);
    const int cash = scalar(u"SELECT MAX(VAL_ID) FROM VALORES"_qs).toInt();
    driveModal<TdlgValGenView>([&] { ShowValor(cash, 1); },
                               [&](TdlgValGenView& viewer) {
                                   EXPECT_EQ(viewer.Caption(), u"Efectivo [%1]"_qs.arg(cash));
                                   // value(0) gives an empty text when no message was shown, so
                                   // the check fails instead of reading past the list.
                                   EXPECT_TRUE(boxTexts().value(0).startsWith(u"CONTROL DE INTEGRIDAD.\r\n"_qs)) << boxTexts().join(u";"_qs).toStdString();
                                   viewer.acCancel()->Execute();
                               });
}

TEST(ValRetView, TheOperationTypeIsTheTaxAgencysCode)
{
    // The number is padded to three digits, 7 becoming 007, and a null last part is dropped
    // together with its dash.
    EXPECT_EQ(TdlgValRetView::TipoOperacion(7, u"IB"_qs, u"A"_qs, Variant::null()), u"007-IB-A"_qs);
    EXPECT_EQ(TdlgValRetView::TipoOperacion(7, u"IB"_qs, u"A"_qs, u"X"_qs), u"007-IB-A-X"_qs);
}

} // namespace CustomValorViewTest
