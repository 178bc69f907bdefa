#include "BankFixture.h"

#include "qntrcli/treasury/uBcoCbteGesVal.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/ComboBoxes.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace BcoCbteGesValTests {

constexpr int Management = 32;

// The demo's main bank account holds 00733001 (4,200) and 00733002 (1,750),
// deposited without a voucher; the test adds 00990001 (1,000), deposited by a
// voucher from the main cash box, and an own cheque already issued.
class BcoCbteGesValTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        deposit = scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 30"_qs).toInt();
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, IMPORTE, USR_ID, CBTE_NRO) "
             "SELECT ?, 1, 1, ?, '2026-11-26', 1000, MIN(USR_ID), 6701 FROM USUARIOS"_qs,
             {deposit, bank});
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (2, 1000, 2)"_qs);
        exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, FEC_EMISION, FEC_CD) "
             "SELECT MAX(VAL_ID), '00990001', '2026-11-20', '2026-11-27' FROM VALORES"_qs);
        for (const auto& [account, direction, state] : {std::tuple{box, 2, 1}, std::tuple{bank, 1, 4}})
            exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                 "SELECT ?, MAX(c.CBTE_ID), MAX(v.VAL_ID), ?, ?, '2026-11-26', 1000 FROM CBTES c, VALORES v"_qs,
                 {account, direction, state});
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (3, 300, 6)"_qs);
        exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ) SELECT MAX(VAL_ID), '10007' FROM VALORES"_qs);
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "SELECT ?, MAX(VAL_ID), 1, 4, '2026-11-26', 300 FROM VALORES"_qs,
             {bank});
        returnedBox = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE CTA_TIPO_ID = 106"_qs).toInt();
    }

public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        BankFixture::TearDown();
    }

    void open()
    {
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteGesVal>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 1, Management}));
        dialog->frmCta->SetCtaID(bank);
    }

    TFBClientDataSet& values() const { return *MDC().tbFPValores; }

    int cheque(const char* number) const
    {
        return scalar(u"SELECT VAL_ID FROM VAL_CHEQUES WHERE NRO_CHQ = ?"_qs, {QString::fromLatin1(number)}).toInt();
    }

    // The clerk clicks the row's tick box.
    void tick(const char* number, bool on)
    {
        ASSERT_TRUE(values().Locate(u"NRO_CHQ"_qs, QString::fromLatin1(number)));
        QAbstractItemModel* model = dialog->tvValores->model();
        ASSERT_TRUE(model->setData(model->index(values().RecNo() - 1, 0), on ? Qt::Checked : Qt::Unchecked,
                                   Qt::CheckStateRole));
    }

    // The clerk chooses the row's action in "Acción :".
    void choose(const char* number, const QString& action)
    {
        ASSERT_TRUE(values().Locate(u"NRO_CHQ"_qs, QString::fromLatin1(number)));
        const int index = dialog->cbAccion->findText(action);
        ASSERT_GE(index, 0);
        dialog->cbAccion->setCurrentIndex(index);
        emit dialog->cbAccion->activated(index);
        values().Post();
    }

    Currency footerTotal() const
    {
        TFBClientDataSet& footer = *MDC().tbCbtePie;
        return footer.Locate(u"NRO_ORDEN"_qs, 0) ? footer.FieldByName(u"IMPORTE"_qs)->AsCurrency() : Currency::fromInt(-1);
    }

    int valueState(const char* number) const
    {
        return scalar(u"SELECT VAL_EST_ID FROM VALORES WHERE VAL_ID = ?"_qs, {cheque(number)}).toInt();
    }

    OpenDialogPtr<TdlgBcoCbteGesVal> dialog;
    int deposit = 0;
    int returnedBox = 0;
};

// The account's waiting values are listed unticked, issued own cheques left
// out; the footer follows the ticks; saved, the accepted cheque is credited,
// the rejected one goes to the returned-cheques box and the unticked one
// keeps waiting.
TEST_F(BcoCbteGesValTest, TickedValuesAreAcceptedOrRejectedAndTheRestKeepWaiting)
{
    open();
    ASSERT_EQ(values().RecordCount(), 3) << "the issued own cheque never appears";
    EXPECT_FALSE(values().Locate(u"NRO_CHQ"_qs, u"10007"_qs));
    ASSERT_TRUE(values().Locate(u"NRO_CHQ"_qs, u"00733001"_qs));
    EXPECT_EQ(values().FieldByName(u"SELEC"_qs)->AsString(), u"N"_qs);
    EXPECT_EQ(values().FieldByName(u"VAL_ESTADO"_qs)->AsString(), u"Depositado"_qs);
    EXPECT_EQ(values().FieldByName(u"VAL_EST_ID"_qs)->AsInteger(), 5) << "the rule's final state";
    EXPECT_EQ(dialog->cbCtaChqsRech->EditValue().toInt(), returnedBox);

    tick("00990001", true);
    EXPECT_EQ(dialog->edOrigenCbte->text(), u"Depósito bancario"_qs) << "the voucher it came by";
    EXPECT_EQ(footerTotal(), Currency::fromInt(1000)) << "the first tick makes the footer row";
    tick("00733001", true);
    EXPECT_EQ(values().FieldByName(u"ACCION_ID"_qs)->AsInteger(), 1) << "a tick accepts";
    EXPECT_EQ(footerTotal(), Currency::fromInt(5200));
    tick("00990001", false);
    EXPECT_EQ(footerTotal(), Currency::fromInt(4200)) << "unticking takes it back";
    tick("00733002", true);
    choose("00733002", u"Rechazar"_qs);
    EXPECT_EQ(values().FieldByName(u"ACCION_ID"_qs)->AsInteger(), 0);

    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Management), 1);
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 5950);
    EXPECT_EQ(valueState("00733001"), 5);
    EXPECT_EQ(valueState("00733002"), 17);
    EXPECT_EQ(valueState("00990001"), 2);
    EXPECT_EQ(scalar(u"SELECT CTA_ID FROM CTASMOV WHERE CBTE_ID = ? AND VAL_ID = ?"_qs, {cbte, cheque("00733002")})
                  .toInt(),
              returnedBox);
    EXPECT_EQ(scalar(u"SELECT CTAMOV_EST_ID FROM CTASMOV WHERE CBTE_ID = ? AND VAL_ID = ?"_qs,
                     {cbte, cheque("00733001")})
                  .toInt(),
              1);
    EXPECT_EQ(scalar(u"SELECT CTAMOV_EST_ID FROM CTASMOV WHERE VAL_ID = ? AND CTA_ID = ?"_qs,
                     {cheque("00990001"), bank})
                  .toInt(),
              4);
}

// Once a voucher is saved the next one starts with no account and no
// values: Esc closes it without asking to discard anything.
TEST_F(BcoCbteGesValTest, AfterASaveEscClosesTheFreshVoucherWithoutAsking)
{
    open();
    tick("00733001", true);
    ASSERT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Management), 1);
    ASSERT_TRUE(dialog->isVisible()) << "the dialog goes on with a fresh voucher";
    EXPECT_TRUE(values().IsEmpty());
    const qsizetype asked = boxes.boxes.size();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->ModalResult(), mrCancel);
    EXPECT_EQ(boxes.boxes.size(), asked);
}

// Nothing ticked is refused; declining a question keeps every row; a cheque
// rejected without a returned-cheques box goes back to the box it came from.
TEST_F(BcoCbteGesValTest, TheQuestionsComeBeforeAnythingChanges)
{
    open();
    EXPECT_EQ(dialog->ok(), u"No se ha seleccionado ningún valor para procesar"_qs);
    EXPECT_EQ(values().RecordCount(), 3);

    tick("00990001", true);
    choose("00990001", u"Rechazar"_qs);
    dialog->cbCtaChqsRech->SetEditValue(Variant());
    boxes.boxes.clear();
    // Confirmed, the date's warning, then No to the missing box.
    boxes.answers = {mrYes, mrYes, mrNo};
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(boxes.boxes.size(), 3);
    EXPECT_EQ(boxes.boxes[1].text, u"Los valores seleccionados afectarán al saldo del banco con fecha = 01/12/2026.\r\r\n"
                                   "¿Desea continuar?"_qs);
    EXPECT_TRUE(boxes.boxes[2].text.startsWith(u"ADVERTENCIA!!!\r\nHa seleccionado cheques a rechazar"_qs));
    EXPECT_EQ(saved(Management), 0);
    EXPECT_EQ(values().RecordCount(), 3);

    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Management), 1);
    EXPECT_EQ(valueState("00990001"), 17);
    EXPECT_EQ(scalar(u"SELECT CTA_ID FROM CTASMOV WHERE CBTE_ID = ? AND VAL_ID = ?"_qs,
                     {lastCbte(), cheque("00990001")})
                  .toInt(),
              box);
}

} // namespace BcoCbteGesValTests

namespace BcoCbteGesValTests {

// On a laptop's screen the values to accept or reject take the height, not
// the origin's page and the footer: several are in sight at once.
TEST_F(BcoCbteGesValTest, TheValuesTakeTheScreensHeight)
{
    open();
    dialog->resize(1366, 748);
    QApplication::processEvents();
    const GridTableView& values = *dialog->tvValores;
    EXPECT_GE(values.viewport()->height() / values.verticalHeader()->defaultSectionSize(), 6);
}

} // namespace BcoCbteGesValTests
