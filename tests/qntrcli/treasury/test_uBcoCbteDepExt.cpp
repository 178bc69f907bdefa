#include "BankFixture.h"

#include "qntrcli/treasury/uBcoCbteDepExt.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace BcoCbteDepExtTests {

constexpr int Deposit = 30;
constexpr int Extraction = 31;

class BcoCbteDepExtTest : public BankFixture
{
protected:
    // Two received cheques in the main cash box's portfolio.
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        portfolioCheque("00451201", "2026-11-30", 12500);
        portfolioCheque("00451202", "2026-12-30", 8300);
    }

    void portfolioCheque(const char* number, const char* due, double amount)
    {
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (2, ?, 1)"_qs, {amount});
        exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, BCO_NRO_SUC, BCO_NRO_CTA, CP, FEC_EMISION, FEC_CD) "
             "SELECT MAX(VAL_ID), ?, (SELECT MIN(BCO_ID) FROM BANCOS), '001', '0012345', '5000', '2026-11-20', ? "
             "FROM VALORES"_qs,
             {QString::fromLatin1(number), QString::fromLatin1(due)});
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "SELECT ?, MAX(VAL_ID), 1, 1, '2026-11-20', ? FROM VALORES"_qs,
             {box, amount});
    }

public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        BankFixture::TearDown();
    }

    void open(int process)
    {
        if (dialog)
            dialog->finish();
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteDepExt>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 1, process}));
    }

    int cheque(const char* number) const
    {
        return scalar(u"SELECT VAL_ID FROM VAL_CHEQUES WHERE NRO_CHQ = ?"_qs, {QString::fromLatin1(number)}).toInt();
    }

    // The cheques picked from the main cash box's portfolio.
    void takeCheques(std::initializer_list<const char*> numbers)
    {
        VariantArray ids;
        for (const char* number : numbers)
            ids.append(cheque(number));
        ASSERT_TRUE(MDC().tbValTipos->Locate(u"VAL_TIPO_ID"_qs, 2));
        dialog->frmValores->AddChequesSelec(Variant::arrayOf({box, u"Caja principal"_qs, Variant(ids)}));
    }

    OpenDialogPtr<TdlgBcoCbteDepExt> dialog;
};

// No value goes in before the bank account is picked.
TEST_F(BcoCbteDepExtTest, ValuesWaitForTheBankAccount)
{
    open(Deposit);
    try {
        dialog->ValoresActions.acValInsert->Execute();
        FAIL() << "a value was added without an account";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"Debe seleccionar una cuenta banco antes de agregar valores."_qs);
    }
    EXPECT_TRUE(dialog->frmValores->IsEmpty());
}

// Enter on the date goes on to the imputation date, which starts as the
// date, and from there to the values' types, as the form reads, where Enter
// adds a value; it never jumps to the issue question.
TEST_F(BcoCbteDepExtTest, EnterOnTheDateGoesOnToTheValues)
{
    open(Deposit);
    dialog->frmCta->SetCtaID(bank);
    dialog->edFecEmision->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edFecImput);
    EXPECT_EQ(dialog->edFecImput->text(), dialog->edFecEmision->text());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"04122026"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"FEC_IMPUT"_qs)->AsDateTime(), TDateTime::encodeDate(2026, 12, 4));
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog->frmValores->tvValTipos);
    EXPECT_EQ(saved(Deposit), 0);
}

// The bank account's name and its bank with the branch read whole, from
// their first letter.
TEST_F(BcoCbteDepExtTest, TheAccountAndItsBankReadWhole)
{
    open(Deposit);
    dialog->frmCta->edCodCta()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), u"1234/5"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(dialog->frmCta->CtaID(), bank);
    const QLineEdit* const name = dialog->frmCta->edCuenta();
    const QLineEdit* const bankAndBranch = dialog->edDatos;
    for (const QLineEdit* shown : {name, bankAndBranch}) {
        SCOPED_TRACE(shown->text().toStdString());
        ASSERT_FALSE(shown->text().isEmpty());
        EXPECT_LT(shown->fontMetrics().horizontalAdvance(shown->text()), shown->contentsRect().width() - 8);
    }
    EXPECT_EQ(dialog->edDatos->cursorPosition(), 0);
}

// OK on a deposit or extraction left empty says what is missing and keeps
// the dialog open, instead of failing over the empty list of values; with
// the account typed and still no value, nothing is saved or numbered.
TEST_F(BcoCbteDepExtTest, AnEmptyVoucherIsRefusedInWords)
{
    for (int process : {Deposit, Extraction}) {
        SCOPED_TRACE(process);
        open(process);
        EXPECT_EQ(dialog->ok(), u"Debe ingresar la entidad a la cuál se emite el comprobante."_qs);
        EXPECT_TRUE(dialog->isVisible());
        dialog->frmCta->edCodCta()->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), u"1234/5"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(dialog->frmCta->CtaID(), bank);
        EXPECT_EQ(dialog->ok(),
                  u"El importe total del comprobante no coincide\r\ncon el monto total de la forma de pago."_qs);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(saved(process), 0);
    }
}

// A cheque credited after the voucher's date asks first (No keeps everything
// as it was); saved, both cheques leave the cash box and wait in the bank
// account for their crediting, with the voucher's concept line and footer.
TEST_F(BcoCbteDepExtTest, DepositedChequesWaitForTheBank)
{
    open(Deposit);
    dialog->frmCta->SetCtaID(bank);
    takeCheques({"00451201", "00451202"});
    // Confirmed, then No to the warning.
    boxes.answers = {mrYes, mrNo};
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes.last().text, u"ADVERTENCIA!!!\r\nHay valores procesados antes de la fecha de vencimiento\r\n"
                                         "30/12/2026 - Cheque de terceros   00451202  -  $ 8.300,00\r\r\n¿Continúa?"_qs);
    EXPECT_EQ(saved(Deposit), 0);
    EXPECT_EQ(MDC().tbFPValores->RecordCount(), 2);

    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(saved(Deposit), 1);
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 20800);
    for (const char* number : {"00451201", "00451202"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(scalar(u"SELECT CTAMOV_EST_ID FROM CTASMOV WHERE CBTE_ID = ? AND VAL_ID = ? AND CTA_ID = ?"_qs,
                         {cbte, cheque(number), bank})
                      .toInt(),
                  4);
        EXPECT_EQ(scalar(u"SELECT CTAMOV_OPER_ID FROM CTASMOV WHERE CBTE_ID = ? AND VAL_ID = ? AND CTA_ID = ?"_qs,
                         {cbte, cheque(number), box})
                      .toInt(),
                  2);
    }
    EXPECT_EQ(scalar(u"SELECT d.IMPORTE FROM CBTE_DET d JOIN ARTICULOS a ON a.ART_ID = d.ART_ID "
                     "WHERE d.CBTE_ID = ? AND a.COD_ART = 'BCO30'"_qs,
                     {cbte})
                  .toDouble(),
              20800);
}

// An extraction brings cash to the box; its bank movement is credited at once.
TEST_F(BcoCbteDepExtTest, AnExtractionMovesNoStateToPending)
{
    open(Extraction);
    dialog->frmCta->SetCtaID(bank);
    ASSERT_TRUE(MDC().tbValTipos->Locate(u"VAL_TIPO_ID"_qs, 1));
    dialog->frmValores->ImporteCbte = Currency::fromInt(500);
    dialog->frmValores->AddEfectivoPendiente();
    EXPECT_EQ(dialog->ok(), QString());
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT CTAMOV_OPER_ID || '-' || CTAMOV_EST_ID FROM CTASMOV WHERE CBTE_ID = ? AND CTA_ID = ?"_qs,
                     {cbte, bank})
                  .toString(),
              u"2-1"_qs);
}

} // namespace BcoCbteDepExtTests
