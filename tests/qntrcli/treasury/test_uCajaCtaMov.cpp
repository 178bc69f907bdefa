#include "CashVoucherFixture.h"

#include "qntrcli/treasury/uCajaCtaMov.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace CajaCtaMovTests {

constexpr int Transfer = 8;

class CajaCtaMovTest : public CashVoucherFixture
{
protected:
    void SetUp() override
    {
        CashVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        origin = newCashBox(u"8101"_qs);
        cashIn(origin, 100);
        first = heldCheque(origin, "00810001", 20);
        second = heldCheque(origin, "00810002", 30);
    }

public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    void open()
    {
        if (dialog)
            dialog->finish();
        dialog = CreateUnownedForm<OpenDialog<TdlgCajaCtaMov>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0}));
        dialog->frmCtaOrg->SetCtaID(origin);
    }

    // Both boxes, the concept, the cash to move and the values ticked.
    void prepare(const char* cash, std::initializer_list<int> values)
    {
        dialog->frmCtaDst->SetCtaID(treasuryBox());
        dialog->frmArticulo().SetArtID(conceptId("TRFCAJA"));
        TFBClientDataSet& efectivo = *dialog->Lists.tbEfvoDisp;
        efectivo.First();
        efectivo.Edit();
        efectivo.FieldByName(u"IMP_MOV"_qs)->SetAsCurrency(money(cash));
        efectivo.Post();
        dialog->pcValores->SetActivePage(dialog->tsOtrosValores);
        for (int value : values)
            tick(*dialog->Lists.tbValCtasMov, "VAL_ID", value, u"S"_qs, "SELEC");
    }

    int overdrawWarnings() const
    {
        int count = 0;
        for (const auto& shown : boxes.boxes)
            count += shown.text == u"El total de efectivo a mover es mayor que el disponible.\r\n"
                                   "Esto generará incosistencia en la caja."_qs;
        return count;
    }

    OpenDialogPtr<TdlgCajaCtaMov> dialog;
    int origin = 0;
    int first = 0;
    int second = 0;
};

// The footer's three rows and the voucher's amount, from the cash to move and
// the values ticked; an origin without cash shows one empty row of the base currency.
TEST_F(CajaCtaMovTest, TheFooterAddsCashAndTickedValues)
{
    open();
    ASSERT_EQ(dialog->Lists.tbEfvoDisp->RecordCount(), 1);
    EXPECT_EQ(dialog->Lists.tbEfvoDisp->FieldByName(u"IMPORTE"_qs)->AsCurrency(), money("100"));
    prepare("10", {first, second});
    EXPECT_EQ(footer(*MDC().tbCbteCajaPie), (QList<Currency>{money("10"), money("50"), money("60")}));
    EXPECT_EQ(MDC().tbCbteCajaPie->Locate(u"TEXTO"_qs, u"Total Val."_qs), true);
    EXPECT_EQ(MDC().tbCbteCaja->FieldByName(u"IMPORTE"_qs)->AsCurrency(), money("60"));

    dialog->frmCtaOrg->SetCtaID(newCashBox(u"8102"_qs));
    ASSERT_EQ(dialog->Lists.tbEfvoDisp->RecordCount(), 1);
    EXPECT_EQ(dialog->Lists.tbEfvoDisp->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency());
    EXPECT_EQ(dialog->Lists.tbEfvoDisp->FieldByName(u"MDA_ID"_qs)->AsInteger(), 1);
}

// Enter takes the clerk from the concept to the destination box (the origin,
// the clerk's own box, is passed over) and on to the cash to move, though the
// boxes are made after the pages below them; what he types there is the amount.
TEST_F(CajaCtaMovTest, EnterGoesFromTheConceptThroughTheBoxesToTheCash)
{
    const int destination = treasuryBox();
    open();
    QWidget* conceptCode = dialog->frmArticulo().Widget()->findChild<QWidget*>(u"edCodArt"_qs);
    ASSERT_NE(conceptCode, nullptr);
    conceptCode->setFocus();
    QTest::keyClicks(conceptCode, u"TRFCAJA"_qs);
    QTest::keyClick(conceptCode, Qt::Key_Return);
    EXPECT_EQ(dialog->frmArticulo().ArtID(), conceptId("TRFCAJA"));
    ASSERT_EQ(QApplication::focusWidget(), dialog->frmCtaDst->edCodCta());
    QTest::keyClicks(QApplication::focusWidget(), u"68"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog->frmCtaDst->CtaID(), destination);
    EXPECT_EQ(QApplication::focusWidget(), dialog->tvEfvoDisp);
    // The figure typed there is the cash to move, not the currency's name.
    for (const QChar digit : u"40"_qs)
        QTest::keyClick(QApplication::focusWidget(), digit.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->Lists.tbEfvoDisp->FieldByName(u"IMP_MOV"_qs)->AsCurrency(), money("40"));
    EXPECT_EQ(footer(*MDC().tbCbteCajaPie), (QList<Currency>{money("40"), money("0"), money("40")}));
    // Saved from there, with the amount's row still in edit, the voucher moves it.
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Transfer), 1);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {lastCbte()}).toDouble(), 40);
    EXPECT_EQ(balance(origin, 1), 60);
    EXPECT_EQ(balance(destination, 1), 40);
}

// A box is found by the number typed, as other pickers find codes: «2» is
// the own cheques' box, whatever its type under the cash boxes.
TEST_F(CajaCtaMovTest, ADestinationBoxIsFoundByItsNumber)
{
    const int ownCheques = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = '2' AND CTA_TIPO_ID = 102"_qs).toInt();
    ASSERT_GT(ownCheques, 0);
    open();
    dialog->frmCtaDst->edCodCta()->setFocus();
    QTest::keyClicks(dialog->frmCtaDst->edCodCta(), u"2"_qs);
    QTest::keyClick(dialog->frmCtaDst->edCodCta(), Qt::Key_Return);
    EXPECT_EQ(dialog->frmCtaDst->CtaID(), ownCheques);
}

// Moving 150 of the 100 available warns and still saves:
// both boxes' cash and holdings move by the amounts, in one voucher.
TEST_F(CajaCtaMovTest, ATransferMovesCashAndValuesBetweenTheBoxes)
{
    const double originCash = balance(origin, 1);
    const double destinationCash = balance(treasuryBox(), 1);
    open();
    prepare("150", {second});
    EXPECT_GE(overdrawWarnings(), 1);
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Transfer), 1);
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 180);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 1);
    EXPECT_DOUBLE_EQ(balance(origin, 1), originCash - 150);
    EXPECT_DOUBLE_EQ(balance(treasuryBox(), 1), destinationCash + 150);
    EXPECT_FALSE(holds(origin, second));
    EXPECT_TRUE(holds(treasuryBox(), second));
    EXPECT_TRUE(holds(origin, first));
}

// The saved transfer prints with the templates of its book at this computer.
TEST_F(CajaCtaMovTest, ASavedTransferPrintsFromItsBook)
{
    exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, MAIL_OPC_ID) "
         "SELECT r.REP_SYS_ID, b.PC_USR_TAL_ID, r.NRO_ORDEN, r.OPC_IMP_ID, r.CANT_COPIAS, r.MAIL_OPC_ID "
         "FROM PC_USR_TAL b JOIN PCS pb ON pb.PC_ID = b.PC_ID AND pb.PC_NOMBRE = 'PC' "
         "JOIN PC_USR_TAL a ON a.USR_ID = b.USR_ID AND a.TAL_ID = b.TAL_ID AND a.CBTEDEF_ID = b.CBTEDEF_ID "
         "JOIN PCS pa ON pa.PC_ID = a.PC_ID AND pa.PC_NOMBRE = 'PC-CAJA-1' "
         "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID WHERE b.TAL_ID IN (SELECT tc.TAL_ID "
         "FROM TALONARIO_CBTEDEF tc JOIN CBTE_DEF d ON d.CBTEDEF_ID = tc.CBTEDEF_ID WHERE d.PRC_ID = ?)"_qs,
         {Transfer});
    int printed = 0;
    mdr->TemplateOutput = [&printed](TDBReport&, int, bool) { ++printed; };
    open();
    prepare("10", {});
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Transfer), 1);
    EXPECT_EQ(printed, 1);
}

TEST_F(CajaCtaMovTest, TheBoxesAndTheConceptAreChecked)
{
    open();
    const struct
    {
        int origin;
        int destination;
        const char* article;
        QString refusal;
    } cases[] = {
        {origin, treasuryBox(), nullptr, u"Debe seleccionar un concepto."_qs},
        {origin, 0, "TRFCAJA", u"Debe seleccionar la cuenta destino."_qs},
        {origin, origin, "TRFCAJA", u"La cuenta destino no puede ser igual a la origen."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        dialog->frmCtaOrg->SetCtaID(c.origin);
        if (c.destination > 0)
            dialog->frmCtaDst->SetCtaID(c.destination);
        else
            dialog->frmCtaDst->Clear();
        if (c.article)
            dialog->frmArticulo().SetArtID(conceptId(c.article));
        else
            dialog->frmArticulo().Clear();
        EXPECT_EQ(dialog->ok(), c.refusal);
        EXPECT_EQ(saved(Transfer), 0);
    }
}

// A cheque another clerk's voucher moved after the list was read is refused
// by name; nothing is saved and the dialog keeps its ticks.
TEST_F(CajaCtaMovTest, AChequeMovedMeanwhileIsRefused)
{
    open();
    prepare("0", {first});
    // Another clerk's transfer took it to the treasury meanwhile.
    exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
         "VALUES (?, ?, 2, 1, '2026-12-01', 20), (?, ?, 1, 1, '2026-12-01', 20)"_qs,
         {origin, first, treasuryBox(), first});
    EXPECT_TRUE(dialog->ok().contains(u"El cheque Nº 00810001 ya no está en la caja origen: otro comprobante lo movió."_qs));
    EXPECT_EQ(saved(Transfer), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE VAL_ID = ?"_qs, {first}).toInt(), 3);
    EXPECT_EQ(dialog->Lists.tbValCtasMov->FieldByName(u"SELEC"_qs)->AsString(), u"S"_qs) << "the ticks stay";
}

} // namespace CajaCtaMovTests
